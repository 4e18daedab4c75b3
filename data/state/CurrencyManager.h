#pragma once
// The wallet of four currencies (coins, rubies, fish cans, octopus coins), a class-wide service
// that exists before any scene and loads its record before the first scene loads. Every change is
// written at once under "save_user_currency". Earning coins and rubies feeds the quests and the
// achievements; spending beyond a balance shows a toast and, on request, a shop.
#include <string>

#include "data/config/CfgGameData.h"
#include "data/state/GameConfig.h"
#include "data/state/StateEvent.h"
#include "engine/util/BigNumber.h"
#include "engine/util/Json.h"

class CurrencyManager {
  public:
    struct User_Currency {
        eng::BigNumber Coins = eng::BigNumber(GameConfig::DefaultUserCoinCount);
        eng::BigNumber Ruby = eng::BigNumber(GameConfig::DefaultUserRubyCount);
        eng::BigNumber FishCan = eng::BigNumber(GameConfig::DefaultUserFishCanCount);
        eng::BigNumber OctopusCoins = eng::BigNumber(GameConfig::DefaultUserOctopusCoinCount);
        HARBOUR_RECORD(User_Currency, Coins, Ruby, FishCan, OctopusCoins)
    };

    static inline const std::string jsonKey = "save_user_currency";
    static User_Currency saveUserCurrency;
    static inline StateEvent<> onCoinChanged, onRubyChanged, onFishCanChanged, onOctopusCoinChanged;
    static inline StateEvent<const eng::BigNumber&> onCoinIncreased, onRubyIncreased, onFishCanIncreased,
        onOctopusCoinIncreased;
    static inline bool loaded = false;

    // Reads the stored wallet over the defaults. An unreadable one is kept under its backup key;
    // the wallet then starts from the defaults and saves normally.
    static void Load();
    // Writes the wallet at once (only once loaded).
    static void Save();

    // Start-up: tells the balance counters the loaded wallet (coins, rubies, fish cans; each event
    // only when it has listeners; the octopus coins are not raised here).
    static void RaiseBalanceEvents();
    // The event a currency's balance change raises, or null for a currency the wallet does not hold.
    static StateEvent<>* ChangedEvent(CfgGameData::E_Currency currency);

    static void EarnCurrency(CfgGameData::E_Currency currency, const eng::BigNumber& value);
    // True when paid. A currency the wallet does not hold pays nothing and answers false.
    static bool SpendCurrency(CfgGameData::E_Currency currency, const eng::BigNumber& tempValue,
                              bool popupShop);

    static bool IsCoinEnough(const eng::BigNumber& value);
    static bool IsRunbyEnough(const eng::BigNumber& value);
    static bool IsFishCanEnough(const eng::BigNumber& value);
    static bool IsOctopusCoinsEnough(const eng::BigNumber& value);

    static std::string GetCoinString();
    static std::string GetRubyString();
    static std::string GetFishCanString();
    static std::string GetOctopusCoinsString();
    static std::string GetValueAndUnitString(double value, int unit);

    // Keeps at least four integer digits in the coefficient while there is a magnitude; a value
    // below 1 (a remainder, a negative or non-finite result) becomes exactly 0.
    static void FixCurrency(eng::BigNumber& value);

    // A new, unloaded wallet with the defaults and no listeners: run once at process start, and
    // before every further start in the same process (tests boot many times).
    static void ResetStaticsForPlayMode();
};
