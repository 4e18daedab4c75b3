// The tech upgrades in the real game: an ad's completion buys a level of its own kind only, paid
// when the ad completes; the top level; coins spent while the ad ran; the speed-up reaching ships.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/config/GameTables.h"
#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "engine/platform/AdsSim.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/Text.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "progression/TechDialog.h"
#include "support/GameHarness.h"
#include "support/HarnessAds.h"
#include "support/Screen.h"
#include "support/TempDir.h"

namespace {

using Type = GameData::E_Activity;
using Tech = CfgGameData::E_TechType;
using Action = ActionEnums::ActionID;

// The wallet balance as a double. Tests read it before and after a step and compare the
// difference, so the amount a new game starts with does not matter.
double Coins() { return CurrencyManager::saveUserCurrency.Coins.ToDouble(); }

// Starts the game with a rewarded video that loads but fails, so a click proves only that the ad
// was asked for. The tests post AdsTechUpgrade themselves to stand for the completion, which lets
// them act between the click and the purchase.
class ProgressionTech : public ::testing::Test {
  protected:
    // The order matters: the wallet statics are reset before the game starts, and the ad script is
    // handed over before the start that uses it. If the start fails, the assertion ends SetUp and
    // the test body is not run.
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        h.configureAds = ads;
        ASSERT_TRUE(h.StartToSettledHarbour());
        ActionManagerExtension::RegisterActionEvent(
            this, Action::UpdateTechSpeed,
            ActionHandler::Named(this, "speed", [this](const ActionArgs&) { ++speeds; }));
    }
    void TearDown() override { CurrencyManager::ResetStaticsForPlayMode(); }
    // Opens the tech dialog and returns the cell now showing this kind, or null when no live cell
    // shows it. Cells are reused by the list, so a pointer kept across a refill may show another
    // kind; call this again after a purchase.
    TechItem* Row(Tech kind) {
        UIManager::Instance()->ShowTechDialog();
        game::drive::Frames(2);
        auto* dialog = UIManager::Instance()->GetActiveDialogByType<TechDialog>(Type::Technology);
        auto* list = dialog->loopScrollView->GetComponent<eng::RecyclingList>();
        for (const auto& [i, cell] : list->liveCells())
            if (auto* item = cell ? cell->GetComponent<TechItem>() : nullptr;
                item && item->techData->type() == kind)
                return item;
        return nullptr;
    }
    // The price of reaching the given level, not of leaving it: PriceOf(kind, 1) is what a player
    // at level 0 pays. The level must have a table row, because the result of the lookup is used
    // unchecked.
    static double PriceOf(Tech kind, int level) {
        return eng::BigNumber::Parse(GameTables::Main().GetCfgTechLevelByType(kind, level)->price())
            .ToDouble();
    }
    int Videos() const { return h.ads ? h.ads->shows(eng::ads::Format::Rewarded) : 0; }
    // A rewarded video is always loaded and never plays to the end: each ask is one show.
    harnessads::Configure ads = harnessads::RewardedFailing();
    GameHarness h;
    // Counts the UpdateTechSpeed events posted since SetUp registered the handler.
    int speeds = 0;
};

// Every video is watched to the end.
class ProgressionTechWatched : public ProgressionTech {
  protected:
    // Runs after the base fixture's members are built and before SetUp hands ads to the harness,
    // so the replacement is in place when the game starts.
    ProgressionTechWatched() { ads = harnessads::RewardedWatched(); }
};

TEST_F(ProgressionTech, AnAdBuysOneLevelOfItsKindPaidWhenItCompletes) {
    // The value is in tenths of a percent, and a zero tenth is dropped: 150 gives 15, while 155
    // keeps its half as 15.5.
    EXPECT_EQ(TechPercent(150), "+15%");
    EXPECT_EQ(TechPercent(155), "+15.5%");
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(1e20));
    // Level 19 is one below the top, so the single purchase further down reaches 20 and turns the
    // row into its "Max Level" form.
    AccessData::SetUnlockedTechLevel(Tech::OfflineEarning, 19);
    TechItem* offline = Row(Tech::OfflineEarning);
    ASSERT_NE(offline, nullptr);
    const int videos = Videos();
    const double coins = Coins();
    offline->BuyTechClick();
    EXPECT_EQ(Videos(), videos + 1);
    EXPECT_DOUBLE_EQ(Coins(), coins) << "nothing is taken before the ad completes";

    // Another kind's completion changes this row nothing.
    const int speedLevel = AccessData::GetUnlockedTechLevelValue(Tech::SpeedUp);
    // A completion for FarmCount arrives while the player has asked for OfflineEarning. The
    // event's argument has to decide what is bought, not the row that was clicked last.
    ActionManagerExtension::PostActionEvent(nullptr, Action::AdsTechUpgrade, {Tech::FarmCount});
    EXPECT_EQ(AccessData::GetUnlockedTechLevelValue(Tech::OfflineEarning), 19);
    EXPECT_EQ(AccessData::GetUnlockedTechLevelValue(Tech::SpeedUp), speedLevel);

    ActionManagerExtension::PostActionEvent(nullptr, Action::AdsTechUpgrade, {Tech::OfflineEarning});
    EXPECT_EQ(AccessData::GetUnlockedTechLevelValue(Tech::OfflineEarning), 20);
    game::drive::Frames(2);
    // The purchase refills the list, so the cell is looked up again instead of trusting the
    // earlier pointer.
    offline = Row(Tech::OfflineEarning);
    EXPECT_EQ(offline->price->text(), Localization::Get("Max Level"));
    EXPECT_FALSE(offline->buyBtn->gameObject()->activeSelf());
    EXPECT_FALSE(offline->nextValue->gameObject()->activeSelf());
    EXPECT_FALSE(offline->currency->gameObject()->activeSelf());
    // Two kinds have completed by now and neither posted a speed event, so the count of 1 below
    // belongs to SpeedUp alone.
    EXPECT_EQ(speeds, 0);

    // The speed-up tells sailing ships at once.
    ActionManagerExtension::PostActionEvent(nullptr, Action::AdsTechUpgrade, {Tech::SpeedUp});
    EXPECT_EQ(AccessData::GetUnlockedTechLevelValue(Tech::SpeedUp), speedLevel + 1);
    EXPECT_EQ(speeds, 1);
}

TEST_F(ProgressionTech, CoinsSpentWhileTheAdRanBuyNothing) {
    AccessData::SetUnlockedTechLevel(Tech::FarmCount, 0);
    const double price = PriceOf(Tech::FarmCount, 1);
    // Emptying the wallet and then earning the price leaves exactly enough for one level, so
    // spending a little during the ad makes the purchase impossible.
    CurrencyManager::SpendCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(Coins()), false);
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(price));
    TechItem* row = Row(Tech::FarmCount);
    ASSERT_NE(row, nullptr);
    const int videos = Videos();
    row->BuyTechClick();
    EXPECT_EQ(Videos(), videos + 1);
    // Half the price goes between the click and the completion. With a price of 100 the wallet
    // holds 50 when the completion arrives, so the level stays 0 and the 50 is left untouched.
    CurrencyManager::SpendCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(price / 2), false);
    ActionManagerExtension::PostActionEvent(nullptr, Action::AdsTechUpgrade, {Tech::FarmCount});
    EXPECT_EQ(AccessData::GetUnlockedTechLevelValue(Tech::FarmCount), 0);
    EXPECT_DOUBLE_EQ(Coins(), price / 2);
    game::drive::Frames(2);
    const auto toasts = screen::ShownToasts();
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), Localization::Get("Not enough Coins!")), toasts.end());
    // Short at the click: no ad at all.
    row->BuyTechClick();
    // The count is still the one from the first click: the row checks the balance before it asks
    // for a video.
    EXPECT_EQ(Videos(), videos + 1);
    // A restart finds the levels as left.
    AccessData::SetUnlockedTechLevel(Tech::FarmCount, 4);
    ASSERT_TRUE(h.Restart(1));
    EXPECT_EQ(AccessData::GetUnlockedTechLevelValue(Tech::FarmCount), 4);
}

TEST_F(ProgressionTech, AKindWhoseRowsStopEarlyTopsOutAtItsLastRow) {
    // Tables where the capacity upgrade has rows up to level 3 only.
    TempDir dir;
    const std::string config = GameTables::DefaultConfigDir();
    for (const char* f : {"CfgGameData.json", "GameData.json", "TalkGameData.json"})
        std::filesystem::copy_file(config + "/" + f, dir.path() + "/" + f);
    auto cfg = nlohmann::ordered_json::parse(std::ifstream(dir.path() + "/CfgGameData.json"));
    // A reference into cfg, so assigning the filtered array to rows below changes the document
    // that is written out.
    auto& rows = cfg["_C_TechLevelItems"];
    nlohmann::ordered_json kept = nlohmann::ordered_json::array();
    // Drops FarmCount rows above level 3 and copies the rest: its level 3 row stays, its level 4
    // row goes, and level 4 of another kind stays.
    for (auto& r : rows)
        if (!(r["_Type"] == static_cast<int>(Tech::FarmCount) && r["_Level"].get<int>() > 3))
            kept.push_back(r);
    // If the filter matched nothing, the tables would be unchanged and the rest of the test would
    // prove nothing about a short kind.
    ASSERT_LT(kept.size(), rows.size());
    rows = kept;
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Load reads it.
    std::ofstream(dir.path() + "/CfgGameData.json") << cfg.dump();
    std::vector<std::string> errors;
    ASSERT_TRUE(GameTables::Main().Load(dir.path(), &errors, DataCheckOptions(false)));
    ASSERT_EQ(GameTables::Main().GetCfgTechLevelByType(Tech::FarmCount, 4), nullptr);

    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(1e20));
    // One level below the last remaining row, so the next completion buys level 3 and the one
    // after it finds no row to buy.
    AccessData::SetUnlockedTechLevel(Tech::FarmCount, 2);
    Row(Tech::FarmCount)->BuyTechClick();
    ActionManagerExtension::PostActionEvent(nullptr, Action::AdsTechUpgrade, {Tech::FarmCount});
    EXPECT_EQ(AccessData::GetUnlockedTechLevelValue(Tech::FarmCount), 3);
    UIManager::Instance()->CloseAllDialog();
    TechItem* row = Row(Tech::FarmCount);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->price->text(), Localization::Get("Max Level"));
    EXPECT_FALSE(row->buyBtn->gameObject()->activeSelf());
    const int videos = Videos();
    // The button is hidden at the top, so the handler is called directly. Neither that call nor a
    // completion posted by hand may play a video or pass level 3.
    row->BuyTechClick();
    ActionManagerExtension::PostActionEvent(nullptr, Action::AdsTechUpgrade, {Tech::FarmCount});
    EXPECT_EQ(Videos(), videos);
    EXPECT_EQ(AccessData::GetUnlockedTechLevelValue(Tech::FarmCount), 3);
    UIManager::Instance()->CloseAllDialog();
    // The tables are shared by the whole process, so the normal ones are loaded again for the
    // tests that follow.
    ASSERT_TRUE(GameTables::LoadAll(config, &errors));
}

TEST_F(ProgressionTechWatched, OneWatchedVideoBuysOneLevelWhileTheListRefillsUnderIt) {
    // The completion refills the list while it is being delivered: the cells are taken back and
    // handed out again, so another cell ends up showing the kind that was just bought.
    for (Tech kind : {Tech::OfflineEarning, Tech::SpeedUp, Tech::FarmCount}) {
        SCOPED_TRACE(static_cast<int>(kind));
        AccessData::SetUnlockedTechLevel(kind, 0);
        const double first = PriceOf(kind, 1);
        // Were the completion also handled by the cell that takes over this kind, the second level
        // would be affordable and the fault would show. With prices of 100 and 200 the wallet
        // starts at 1300.72 and must end at 1200.72, not 1000.72.
        const double wallet = first + PriceOf(kind, 2) + 1000.72;  // enough for two levels
        CurrencyManager::SpendCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(Coins()), false);
        CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(wallet));
        TechItem* row = Row(kind);
        ASSERT_NE(row, nullptr);
        const int videos = Videos();
        row->BuyTechClick();
        // Gives the video time to play to its end and deliver the completion through the game's
        // own path; nothing is posted by hand here.
        game::drive::Frames(30);
        EXPECT_EQ(Videos(), videos + 1);
        EXPECT_EQ(AccessData::GetUnlockedTechLevelValue(kind), 1) << "one video, one level";
        EXPECT_NEAR(Coins(), wallet - first, 1e-6) << "and one price";
        row = Row(kind);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->levelText->text(), "(Lv.1)");
        UIManager::Instance()->CloseAllDialog();
        game::drive::Frames(2);
    }
}

TEST_F(ProgressionTechWatched, TheOfflineEarningsSample) {
    AccessData::SetUnlockedTechLevel(Tech::OfflineEarning, 0);
    CurrencyManager::SpendCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(Coins()), false);
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(32431.72));
    // The first level's price comes from the tables, which are retuned on their own.
    const double price = PriceOf(Tech::OfflineEarning, 1);
    // These two guards keep the sample meaningful after the tables are retuned: the price must be
    // a real charge and the wallet must cover it. A price of 1000, for example, leaves 31431.72.
    ASSERT_GT(price, 0.0);
    ASSERT_LT(price, 32431.72);
    TechItem* row = Row(Tech::OfflineEarning);
    ASSERT_NE(row, nullptr);
    row->BuyTechClick();
    game::drive::Frames(30);
    EXPECT_EQ(AccessData::GetUnlockedTechLevelValue(Tech::OfflineEarning), 1);
    EXPECT_NEAR(Coins(), 32431.72 - price, 1e-6);
}

}  // namespace
