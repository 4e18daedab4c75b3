// The wallet (earning, spending, balance fixing, its stored record) and the income rate.
#include "framework/util/Utility.h"
#include "tests/data/StateFixture.h"
#include "tests/tasks/QuestTables.h"

using namespace statefixture;
using eng::BigNumber;
using Currency = CfgGameData::E_Currency;

namespace {

// Keeps one ordered list for several events. Being a component, it can be the target of
// Listener::Of, and since each handler appends to the same vector, a test can check the order in
// which different events arrived and not just that they did.
class EventLog : public eng::Component {
  public:
    void Changed() { events.push_back("changed"); }
    // The amount becomes part of the entry, so a test that compares entries also checks the value
    // the event carried, such as "increased 500".
    void Increased(const BigNumber& v) { events.push_back("increased " + ToDisplayString(v)); }
    void Earning() { events.push_back("earning"); }
    std::vector<std::string> events;
};

// Starts the game with quests added to the tables, then replaces three UI outlets with lambdas
// that append to one list. A test can thus check which popups a call raised, and in which order,
// without a real dialog.
class Wallet : public StateTest {
  protected:
    void ChangeTables(TableJson& t) override { questtables::AddQuests(t); }
    void SetUp() override {
        StateTest::SetUp();
        StartGame();
        quests->InitData();
        StateOutlets::ShowToast = [this](const std::string& key) { shown.push_back("toast " + key); };
        StateOutlets::ShowRubyShop = [this] { shown.push_back("ruby shop"); };
        StateOutlets::ShowConsumerDialog = [this] { shown.push_back("customers"); };
        Frame(1);
    }
    std::vector<std::string> shown;
};

}  // namespace

// A coefficient counts in powers of a thousand, so 1.5 with magnitude 1 reads 1,500. The
// enough-check includes equality: a balance of 5 rubies covers a price of 5, while 0 octopus coins
// do not cover 1.
TEST_F(Wallet, ANewWalletHoldsTheStartingBalances) {
    EXPECT_EQ(CurrencyManager::GetCoinString(), "20,000");
    EXPECT_EQ(CurrencyManager::GetRubyString(), "5");
    EXPECT_EQ(CurrencyManager::GetFishCanString(), "1,000");
    EXPECT_EQ(CurrencyManager::GetOctopusCoinsString(), "0");
    EXPECT_EQ(CurrencyManager::GetValueAndUnitString(1.5, 1), "1,500");
    EXPECT_TRUE(CurrencyManager::IsRunbyEnough(5));
    EXPECT_FALSE(CurrencyManager::IsOctopusCoinsEnough(1));
}

TEST_F(Wallet, StartUpTellsTheCountersTheLoadedBalancesButNotTheOctopusCoins) {
    auto* log = eng::Object::Create("log")->AddComponent<EventLog>();
    // All three events call the same handler, so the log cannot tell which of them fired. The test
    // relies on the number alone: two entries for three subscriptions mean that one event stayed
    // silent.
    for (auto* e : {&CurrencyManager::onCoinChanged, &CurrencyManager::onFishCanChanged,
                    &CurrencyManager::onOctopusCoinChanged})
        e->Add(StateEvent<>::Listener::Of(log, &EventLog::Changed));
    CurrencyManager::RaiseBalanceEvents();
    EXPECT_EQ(log->events.size(), 2u);
}

TEST_F(Wallet, SpendingPaysOnlyWhatABalanceCovers) {
    struct Case {
        const char* name;
        Currency currency;
        double amount;
        bool popupShop;
        bool paid;
        std::vector<std::string> shown;
    };
    // Short means above the default balance: 5 rubies, 20,000 coins, 1,000 fish cans, 0 octopus
    // coins. A zero amount is refused without a toast even when popupShop is set, and so is a
    // currency that has no balance here. With popupShop a second popup follows the toast: the ruby
    // shop for rubies and coins, the customers for fish cans, none for octopus coins.
    const Case cases[] = {
        {"the whole balance", Currency::Ruby, 5, false, true, {}},
        {"nothing at all", Currency::Coin, 0, true, false, {}},
        {"rubies short, with the shop",
         Currency::Ruby,
         10,
         true,
         false,
         {"toast Not enough ruby!", "ruby shop"}},
        {"rubies short, without the shop", Currency::Ruby, 10, false, false, {"toast Not enough ruby!"}},
        {"coins short, with the shop",
         Currency::Coin,
         1e9,
         true,
         false,
         {"toast Not enough Coins!", "ruby shop"}},
        {"fish cans short, with the shop",
         Currency::FishingCan,
         5000,
         true,
         false,
         {"toast Not enough Fish Can!", "customers"}},
        {"octopus coins short, with the shop",
         Currency::OctopusCoin,
         1,
         true,
         false,
         {"toast Not enough Octopus Coins!"}},
        {"a currency the wallet does not hold", Currency::Exp, 1, true, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The wallet is static and outlives a case. Without this reset the first case, which
        // spends all 5 rubies, would change what the later ones start from.
        CurrencyManager::saveUserCurrency = CurrencyManager::User_Currency{};
        shown.clear();
        // The whole wallet is compared as JSON, so a refused payment that touched a different
        // currency would show up too.
        const auto before = eng::json::Write(CurrencyManager::saveUserCurrency);
        EXPECT_EQ(CurrencyManager::SpendCurrency(c.currency, c.amount, c.popupShop), c.paid);
        EXPECT_EQ(shown, c.shown);
        if (!c.paid) {
            EXPECT_EQ(eng::json::Write(CurrencyManager::saveUserCurrency), before) << "nothing was charged";
        }
    }
    // Paying all but the last coin leaves that coin.
    CurrencyManager::saveUserCurrency.Coins = BigNumber(20265);
    // Counted in thousands, 20.265 - 20.264 is not exactly 0.001 in binary doubles. The exact
    // comparison with 1.0 below demands that this noise is gone after the payment, so the last
    // coin neither vanishes nor becomes a fraction.
    ASSERT_TRUE(CurrencyManager::SpendCurrency(Currency::Coin, 20264, false));
    EXPECT_EQ(CurrencyManager::saveUserCurrency.Coins.ToDouble(), 1.0);
    CurrencyManager::saveUserCurrency = CurrencyManager::User_Currency{};
    ASSERT_TRUE(CurrencyManager::SpendCurrency(Currency::Ruby, 5, false));
    EXPECT_TRUE(CurrencyManager::saveUserCurrency.Ruby.IsZero());
    // No frame runs between the payment and this check, so the record has to be written within
    // SpendCurrency itself and not at a later flush.
    EXPECT_EQ(Stored("save_user_currency"), eng::json::Write(CurrencyManager::saveUserCurrency));
}

// One log listens to both events, which is what makes their order visible. The increased event
// carries the amount added, 500, and not the new balance of 20,500.
TEST_F(Wallet, EarningCoinsRaisesChangedBeforeIncreasedAndFeedsQuestsAndAchievements) {
    auto* log = eng::Object::Create("log")->AddComponent<EventLog>();
    CurrencyManager::onCoinChanged.Add(StateEvent<>::Listener::Of(log, &EventLog::Changed));
    CurrencyManager::onCoinIncreased.Add(
        StateEvent<const BigNumber&>::Listener::Of(log, &EventLog::Increased));
    CurrencyManager::EarnCurrency(Currency::Coin, 500);
    EXPECT_EQ(log->events, (std::vector<std::string>{"changed", "increased 500"}));
    EXPECT_EQ(CurrencyManager::saveUserCurrency.Coins, BigNumber(20500));
    EXPECT_DOUBLE_EQ(quests->QuestProgress(GameData::E_QuestType::CollectCoin), 500);
    // Both achievements of kind Gold get the amount.
    EXPECT_EQ(player->GetUserAchievementById(5)->achieveValue, BigNumber(500));
    EXPECT_EQ(player->GetUserAchievementById(6)->achieveValue, BigNumber(500));
    EXPECT_EQ(Stored("save_user_currency"), eng::json::Write(CurrencyManager::saveUserCurrency));

    // Rubies count towards their own quest and achievement; the coin quest still reads 500 further
    // down.
    CurrencyManager::EarnCurrency(Currency::Ruby, 3);
    EXPECT_DOUBLE_EQ(quests->QuestProgress(GameData::E_QuestType::CollectRuby), 3);
    EXPECT_EQ(player->GetUserAchievementById(4)->achieveValue, BigNumber(3));

    // Only the fish cans change here: 1,000 + 40 = 1,040. The amounts -10 and 0 are ignored, so
    // earning a negative amount is no way to take coins from the wallet.
    CurrencyManager::EarnCurrency(Currency::FishingCan, 40);
    CurrencyManager::EarnCurrency(Currency::Coin, -10);
    CurrencyManager::EarnCurrency(Currency::Coin, 0);
    EXPECT_EQ(CurrencyManager::saveUserCurrency.FishCan, BigNumber(1040));
    EXPECT_DOUBLE_EQ(quests->QuestProgress(GameData::E_QuestType::CollectCoin), 500)
        << "fish cans and non-positive amounts feed no quest";
    EXPECT_EQ(CurrencyManager::saveUserCurrency.Coins, BigNumber(20500));
}

TEST_F(Wallet, FixingABalanceKeepsFourDigitsAndClearsRemainders) {
    struct Case {
        double coefficient;
        int64_t magnitude;
        double fixedCoefficient;
        int64_t fixedMagnitude;
    };
    const Case cases[] = {
        {1.5, 1, 1500, 0},
        {2.5, 2, 2500, 1},
        {999.5, 3, 999500, 2},
        {0.4, 0, 0, 0},
        {-3, 2, 0, 0},
        {0, 5, 0, 0},
        {12, 0, 12, 0},
        {std::nan(""), 1, 0, 0},
        {0.000002, 1, 0, 0},          // below 1 once the magnitudes run out: nothing is left
        {0.99999999999997, 0, 1, 0},  // the noise of thousands-based doubles is not a remainder
        {106.0 / 1000 - 105.0 / 1000, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.coefficient) + "e" + std::to_string(c.magnitude));
        BigNumber v;
        // Both members are set by hand so that FixCurrency receives exactly the pair in the table,
        // including the NaN and the zero with a magnitude of 5.
        v.coefficient = c.coefficient;
        v.magnitude = c.magnitude;
        CurrencyManager::FixCurrency(v);
        EXPECT_DOUBLE_EQ(v.coefficient, c.fixedCoefficient);
        EXPECT_EQ(v.magnitude, c.fixedMagnitude);
    }
}

TEST_F(Wallet, TheWalletSurvivesARestartAndAnUnreadableOneIsKeptAndReplaced) {
    CurrencyManager::EarnCurrency(Currency::OctopusCoin, 7);
    Restart();
    EXPECT_EQ(CurrencyManager::saveUserCurrency.OctopusCoins, BigNumber(7));
    EXPECT_EQ(CurrencyManager::saveUserCurrency.Coins, BigNumber(20000));

    // The coefficient is text where a number belongs, so the record cannot be read. The original
    // text must survive under the key with the _bad suffix, because the defaults then take over
    // the normal key.
    eng::Stores::Secure().SetString("save_user_currency", R"({"Coins":{"coefficient":"lots"}})");
    // The capture has to exist before the restart, since the message naming the type is logged
    // while the wallet loads.
    eng::log::Capture capture;
    Restart();
    EXPECT_EQ(Stored("save_user_currency_bad"), R"({"Coins":{"coefficient":"lots"}})");
    EXPECT_TRUE(capture.Contains("User_Currency"));
    EXPECT_EQ(CurrencyManager::saveUserCurrency.Coins, BigNumber(20000));
    // Saving is not switched off: the defaults replaced the bad text, and changes are stored.
    CurrencyManager::EarnCurrency(Currency::Coin, 1);
    EXPECT_EQ(eng::json::Read<CurrencyManager::User_Currency>(Stored("save_user_currency"))->Coins,
              BigNumber(20001));

    // A stored wallet that lacks a member keeps that member's default.
    eng::Stores::Secure().SetString("save_user_currency", R"({"Ruby":{"coefficient":9.0,"magnitude":0}})");
    Restart();
    EXPECT_EQ(CurrencyManager::saveUserCurrency.Ruby, BigNumber(9));
    EXPECT_EQ(CurrencyManager::saveUserCurrency.FishCan, BigNumber(1000));
}

// Both bonuses are taken from the base rate of 150 and added: the tech gives 150 * 0.2 = 30, so
// 180, and the booster gives another 150, so 330. Multiplying them would give 360.
TEST_F(Wallet, TheRateTextAddsTheTechAndTheBooster) {
    auto* earning = eng::Object::Create("earning")->AddComponent<EarningManager>();
    auto* log = eng::Object::Create("log")->AddComponent<EventLog>();
    EarningManager::onEarningChanged.Add(StateEvent<>::Listener::Of(log, &EventLog::Earning));
    EXPECT_EQ(earning->OfflineEarning(), BigNumber(150));
    EXPECT_FALSE(log->events.empty()) << "reading the rate refreshes it";

    AccessData::SetUnlockedTechLevel(CfgGameData::E_TechType::OfflineEarning, 2);  // +200 per mille
    EXPECT_EQ(earning->GetOfflineEarningPerSec(), "180/s") << "a booster never bought is not running";
    // The stored action time is the moment the booster ends, not when it began. Advancing the
    // clock by the same 600 seconds lands exactly on it, where the booster no longer counts.
    AccessData::SetActionTime(GameData::E_Activity::Booster, staterecord::Now() + 600);
    EXPECT_EQ(earning->GetOfflineEarningPerSec(), "330/s");
    clock->Advance(600);
    EXPECT_EQ(earning->GetOfflineEarningPerSec(), "180/s") << "ended at exactly now";
}
