#pragma once
// What the state managers show on screen, and what they ask of the harbour. The calls with a
// fallback (the toasts and dialogs) go to their plug point when one is set (tests set them to
// watch; a screen may set one to take the call over), else to the scene's toast manager or dialog
// registry when there is one, else nowhere: the wallet, the depot and the inbox work without any
// screen. The plugs without a fallback are set by the harbour when its managers start (the spend
// effect by its effects manager, the berths, gift boxes and run slots by theirs); without a harbour
// they do nothing. tests/e2e/wiring_test.cpp checks that the running game sets every one.
#include <functional>
#include <string>

#include "data/config/CfgGameData.h"
#include "engine/core/Math.h"
#include "engine/util/BigNumber.h"

// The quests' counting of what the wallet and the depot credit (coins, rubies, fish). The quests set
// them when they register; unset, nothing is counted.
struct QuestOutlets {
    static inline std::function<void(int count)> CountFish;
    static inline std::function<void(double amount)> CountCoins;
    static inline std::function<void(double amount)> CountRubies;
};

struct StateOutlets {
    // A line toast whose text is a localisation key, without a reward icon
    // (ToastManager.CreateToastInfoPanel with the text marked for translation).
    static inline std::function<void(const std::string& key)> ShowToast;
    // The first-catch toast of a fish: its translated name and its icon
    // (ToastManager.CreateToastInfoWithFish).
    static inline std::function<void(const std::string& text, const std::string& icon)> ShowFishToast;
    // UIManager.ShowRubyShop and UIManager.ShowConsumerDialog.
    static inline std::function<void()> ShowRubyShop;
    static inline std::function<void()> ShowConsumerDialog;
    // UIManager.ShowPopRewardsDialog on an inbox index, and UIManager.CheckPopLostRewardBtn.
    static inline std::function<void(int index)> ShowPopRewardsDialog;
    static inline std::function<void()> CheckPopLostRewardBtn;
    // FxManager.FxPopCurrency: icons of a spent amount popping from a world position.
    static inline std::function<void(CfgGameData::E_Currency, const eng::BigNumber&, eng::Vec3)>
        FxPopCurrency;

    // ParkingManager.ReleasLockParkPlace: the harbour frees the berth a level-up unlocks. The
    // harbour sets it when its scene loads.
    static inline std::function<void()> ReleaseLockedBerths;
    // Level-ups that came while the harbour was not loaded (during start-up, or while its scene
    // comes in): each still frees its berth, once the harbour is up.
    static inline int pendingBerthReleases = 0;
    // PlaneBoxManager.SpawnX10PlaceADGiftBox: a level-up to 8 or more places an x10 gift box. The
    // harbour's box manager sets it when it starts.
    static inline std::function<void()> SpawnX10GiftBox;
    // RunSlotManager: a level that grants one more run slot adds its marker. The harbour's run
    // slots set it when they start; without a harbour the markers are made when it loads.
    static inline std::function<void()> GrowRunSlots;

    static void Toast(const std::string& key);
    static void FishToast(const std::string& text, const std::string& icon);
    static void RubyShop();
    static void ConsumerDialog();
    static void PopRewardsDialog(int index);
    static void PopLostRewardButton();
    static void PopCurrency(CfgGameData::E_Currency currency, const eng::BigNumber& amount, eng::Vec3 from);
    // Whether the harbour scene has loaded (its ground manager says so).
    static bool HarbourLoaded();
    // A level-up's berth release: at once while the harbour is loaded, else when it loads.
    static void ReleaseBerths();
    // The harbour's call once it has loaded: the releases that waited for it, in order.
    static void ReleasePendingBerths();

    static void Clear() {
        ShowToast = nullptr;
        ShowFishToast = nullptr;
        ShowRubyShop = nullptr;
        ShowConsumerDialog = nullptr;
        ShowPopRewardsDialog = nullptr;
        CheckPopLostRewardBtn = nullptr;
        FxPopCurrency = nullptr;
        ReleaseLockedBerths = nullptr;
        pendingBerthReleases = 0;
        SpawnX10GiftBox = nullptr;
        GrowRunSlots = nullptr;
    }
};
