#pragma once
// The main scene's dialog registry and the owner of the main screen's buttons.
//
// Every dialog is a panel of the main scene listed in `dialogList`. Showing a dialog by its type
// first closes every dialog unless the type is a pop-up type (14, 15, 18, 28, 30), then activates
// the first listed dialog of the type and hands it its arguments; closing goes through the list
// too. There is no history: closing a dialog never reopens the one before. A few pop-ups have
// dedicated openers with typed arguments that close nothing. While a full dialog is open the
// banner ad shows. The registry also keeps the inbox and gift-box buttons in step with the saved
// state, binds the main-screen buttons to their dialogs and holds the icons that flying rewards
// aim at.
//
// The dialogs and the feature buttons are the ones features registered (framework/core/Features.h);
// a type that nobody registered opens a plain placeholder panel, built the first time it opens.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/config/GameData.h"
#include "data/config/TalkGameData.h"
#include "data/state/SaveRecords.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/core/Singleton.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Transform;
}  // namespace eng

class PopupDialog;

class UIManager : public Singleton<UIManager> {
  public:
    using E_Activity = GameData::E_Activity;

    // The top bar's own buttons: the level badge (career), the plus of rubies and of coins, settings.
    eng::Ref<eng::Button> careerBtn, rubyBtn, settingBtn, coinBtn;
    // Where flying rewards land: coins, rubies, experience, hearts (the season pass's banner).
    eng::Ref<eng::Transform> MainGoldIcon, MainRubyIcon, MainExpIcon, HeartIcon;
    // The feature buttons that features registered, by the dialog type they open.
    std::map<E_Activity, eng::Ref<eng::Button>> featureButtons;
    // The confirm pop-up, drawn above every other dialog.
    eng::Ref<PopupDialog> popupDialog;
    // Where a placeholder panel of an unregistered type is built.
    eng::Ref<eng::Object> dialogCanvas;
    // Seconds since the inbox button was last brought in step.
    float checkLostRewardVlaue = 0;
    // Every dialog, the dedicated ones included, in registration order.
    std::vector<eng::Ref<BaseUI>> dialogList;

    static constexpr float kLevelBonusWait = 0.75f;
    static constexpr float kInboxCheckSeconds = 2.0f;

    static bool IsPopupType(E_Activity type);

    // Showing and closing through the list.
    void ShowDialogByType(E_Activity dType, const DialogArgs& args = DialogArgs());
    void CloseDialogByType(E_Activity dType);
    void CloseAllDialog();
    bool IsDialogShowed() const;
    // The component T of the LAST listed dialog of the type, shown or not; null when none.
    template <class T>
    T* GetActiveDialogByType(E_Activity dType) const {
        for (auto it = dialogList.rbegin(); it != dialogList.rend(); ++it)
            if (BaseUI* d = it->get(); d && d->dialogType == dType) return d->GetComponent<T>();
        return nullptr;
    }
    // The first listed dialog of the type; for a type nobody registered, a placeholder panel built
    // now (null only without a dialog canvas, or for Default).
    BaseUI* DialogOf(E_Activity dType);
    // The feature button of a type, or null.
    eng::Button* FeatureButton(E_Activity dType) const;
    // Called by every dialog's enable and disable steps: the banner rule.
    void SetActiveDialog(BaseUI* baseUI);
    void UnSetActiveDialog(BaseUI* baseUI);

    // Openers without arguments.
    void ShowBonusDialog() { ShowDialogByType(E_Activity::PopBonus); }
    void ShowConsumerDialog() { ShowDialogByType(E_Activity::Consumer); }
    void ShowCareerDialog() { ShowDialogByType(E_Activity::Career); }
    void ShowSettingDialog() { ShowDialogByType(E_Activity::Setting); }
    void ShowDepotDialog() { ShowDialogByType(E_Activity::FishDepot); }
    void ShowTreasureDialog() { ShowDialogByType(E_Activity::Treasure); }
    void ShowSeaMonsterDialog() { ShowDialogByType(E_Activity::Monster); }
    void ShowSimpleExchangeDialog() { ShowDialogByType(E_Activity::SimpleExchange); }
    void ShowSeasonPassDialog() { ShowDialogByType(E_Activity::SeasonPass); }
    void ShowCraftDialog() { ShowDialogByType(E_Activity::Craft); }
    void ShowWorkShopDialog() { ShowDialogByType(E_Activity::WorkShop); }
    void ShowMysticStoreDialog() { ShowDialogByType(E_Activity::MysticStore); }
    void ShowQuestDialog() { ShowDialogByType(E_Activity::Quest); }
    void ShowSignInDialog() { ShowDialogByType(E_Activity::SignIn); }
    void ShowDailyTruckDialog() { ShowDialogByType(E_Activity::DailyTruck); }
    void ShowTimePotionsDialog() { ShowDialogByType(E_Activity::TimePotions); }
    void ShowRubyShop() { ShowDialogByType(E_Activity::RubyShop); }
    void ShowPlaneShopDialog() { ShowDialogByType(E_Activity::PlaneShop); }
    void ShowTechDialog() { ShowDialogByType(E_Activity::Technology); }
    void ShowBoosterDialog() { ShowDialogByType(E_Activity::Booster); }
    void ShowRouletteDialog() { ShowDialogByType(E_Activity::Roulette); }
    void ShowPointsRewardsDialog() { ShowDialogByType(E_Activity::PointsRewards); }
    void ShowPreciousNormalDialog() { ShowDialogByType(E_Activity::PreciousNormal); }
    void ShowPreciousAdvanceDialog() { ShowDialogByType(E_Activity::PreciousAdvance); }

    // Openers with arguments through the list.
    // The new-ship dialog, with the level of the ships that were merged.
    void ShowMergeNewPlane(int fromIndex) { ShowDialogByType(E_Activity::MergePlane, DialogArgs{fromIndex}); }
    // The level-up bonus, as soon as no dialog is shown (looking again every 0.75 s).
    void ShowLevelBonus(int newLevel);

    // Dedicated pop-up openers: they close nothing.
    // The confirm pop-up, drawn above every other dialog, with an already localised message and
    // the action OK runs (may be empty).
    void ShowConfirmPopupDialog(E_Activity dType, const std::string& message, std::function<void()> okAction);
    // The same pop-up as a notice with nothing to choose: OK alone.
    void ShowNoticePopupDialog(E_Activity dType, const std::string& message);
    void ShowTalkDialog(TalkGameData::E_TalkGroup groupType);
    void CloseTalkDialog();
    void ShowFreeBoxDialog(const ParkingBoxPtr& upBox, GameData::E_GoodsType boxType);
    void ShowPopRewardsDialog(int idx);
    void ShowPopLostRewardsDialog();
    void ShowUserBoxBannerDialog();
    // The rating prompt, unless the player already chose in it; true when it opened.
    bool ShowPopupRateDialog();
    void ShowPopupSpeedUpDialog(int placeId);

    // Start-up: every dialog placed at the world origin and hidden, the tutorial resumed when it
    // is not done, the level bar filled, and the inbox and gift-box buttons brought in step.
    void InitData();
    // The inbox button shows exactly while the reward inbox holds an entry.
    void CheckPopLostRewardBtn();
    // The gift-box button shows exactly while the player holds a common or rare gift box.
    void CheckUserBoxBtn();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    eng::Routine LevelBonusWaiter(int newLevel);
    // Activates a dedicated dialog and shows it.
    static void OpenDirect(BaseUI* dialog, const DialogArgs& args);
    UIBindings bindings_;
};
