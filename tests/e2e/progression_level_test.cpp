// The player level, the level-up bonus and its claim, played in the real game on a fake clock:
// experience by the level's need, the level-up's steps by level, the claim by level and by the
// way the dialog closes, and a level-up made at start-up.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/config/GameTables.h"
#include "data/state/CurrencyManager.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/StateOutlets.h"
#include "engine/input/Input.h"
#include "engine/platform/Notifications.h"
#include "engine/render/View.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/ui/PopupDialog.h"
#include "framework/ui/UIManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "progression/LevelUpBonus.h"
#include "progression/PlayerLevel.h"
#include "services/PopupRateDialog.h"
#include "services/notifications/NotifyManager.h"
#include "support/GameHarness.h"
#include "support/HarnessAds.h"
#include "support/Screen.h"

namespace {

using Type = GameData::E_Activity;

PlayerManager* Player() { return PlayerManager::Instance(); }
UIManager* UI() { return UIManager::Instance(); }
// The experience needed to leave the current level. It changes with every level-up, so tests that
// need the old value keep it in a variable first.
float Need() { return Player()->GetCurrentC_PlayerInfo()->exp(); }
double Coins() { return CurrencyManager::saveUserCurrency.Coins.ToDouble(); }
double Rubies() { return CurrencyManager::saveUserCurrency.Ruby.ToDouble(); }
bool Shown(Type t) {
    BaseUI* d = UI()->DialogOf(t);
    return d && d->gameObject()->activeInHierarchy();
}
LevelUpBonus* Bonus() { return UI()->GetActiveDialogByType<LevelUpBonus>(Type::LevelUpBonus); }

using screen::TapObject;

// Experience goes in through PlayerLevel, which raises the level and queues a bonus dialog;
// closing that dialog pays the gift and starts the level's follow-ups. The fixture records what
// would otherwise leave the game unseen: analytics events, interstitial requests and the arrow
// event.
class ProgressionLevel : public ::testing::Test {
  protected:
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        // Set before the start, so events from start-up are recorded too. The lambda holds this
        // fixture, so the static hook must be cleared in TearDown.
        PlayerLevel::LogEvent = [this](const std::string& name,
                                       const std::vector<PlayerLevel::Param>& params) {
            events.push_back(name);
            if (name == "level_up") {
                // Inside the lambda a failed assertion leaves only the lambda, which also keeps
                // the reads of params below it within range.
                ASSERT_EQ(params.size(), 2u);
                EXPECT_EQ(params[0].name, "character");
                EXPECT_EQ(params[1].name, "level");
            }
        };
        ASSERT_TRUE(h.StartToSettledHarbour());
        // Every interstitial the game asks for, before the ads kit's own gates.
        interstitials.emplace(/*forward=*/true);
        ActionManagerExtension::RegisterActionEvent(
            this, ActionEnums::ActionID::ShowConsumerArrow,
            ActionHandler::Named(this, "arrow", [this](const ActionArgs&) { ++arrows; }));
    }
    void TearDown() override {
        // Members are destroyed in reverse order, so the harness would go before this recorder.
        // Resetting it here ends the recording while the game still exists.
        interstitials.reset();
        // The events vector is declared after the harness and is destroyed before it. A hook left
        // in place could write to it while the game shuts down.
        PlayerLevel::LogEvent = nullptr;
        CurrencyManager::ResetStaticsForPlayMode();
    }
    // Levels up from `from` to from + 1 and waits until the bonus shows.
    void LevelUpFrom(int from) {
        Player()->SetPlayerLevel(from);
        Player()->SetExp(0);
        // Dropping the fraction and adding 1 gives the next whole number above the need: 120 or
        // 120.5 both give 121. That is one level-up with at most 1 point left over.
        PlayerLevel::Instance()->UpdateProgress(static_cast<int>(Need()) + 1);
        ASSERT_EQ(Player()->GetPlayerLevel(), from + 1);
        WaitForBonus();
    }
    void WaitForBonus() {
        // The bonus need not open in the frame of the level-up. The loop stops once it shows and
        // gives up after 200 frames, so a bonus that never comes fails the test instead of hanging
        // it.
        for (int i = 0; i < 200 && !Shown(Type::LevelUpBonus); ++i) game::drive::Frames(1);
        ASSERT_TRUE(Shown(Type::LevelUpBonus));
    }
    std::optional<harnessads::InterstitialRequests> interstitials;
    GameHarness h;
    std::vector<std::string> events;
    int arrows = 0;
};

TEST_F(ProgressionLevel, ExperienceLevelsUpOncePerGainAndKeepsTheSurplus) {
    PlayerLevel* bar = PlayerLevel::Instance();
    ASSERT_NE(bar, nullptr);
    // Below the need plus a gain across it: one level-up, the rest stays.
    Player()->SetPlayerLevel(3);
    const float need3 = Need();
    // Ten short of the need plus a gain of 30 crosses it by 20, and those 20 count towards level
    // 4.
    Player()->SetExp(need3 - 10);
    bar->UpdateProgress(30);
    EXPECT_EQ(Player()->GetPlayerLevel(), 4);
    EXPECT_FLOAT_EQ(Player()->GetExp(), 20);
    EXPECT_FLOAT_EQ(bar->BarValue(), 20 / Need());

    // A gain of several levels' worth: still one level-up; the next gain, even of nothing, levels again.
    Player()->SetPlayerLevel(1);
    Player()->SetExp(0);
    const float need1 = Need();
    const float need2 = Player()->GetC_PlayerByLevel(2)->exp();
    // Enough for two level-ups and about 150 more. The first call takes only need1 and leaves
    // need2 + 150, which is why the bar reads above 1; the call with 0 then takes need2.
    const int big = static_cast<int>(need1 + need2 + 150);
    bar->UpdateProgress(big);
    EXPECT_EQ(Player()->GetPlayerLevel(), 2);
    EXPECT_FLOAT_EQ(Player()->GetExp(), big - need1);
    EXPECT_GT(bar->BarValue(), 1.f) << "the bar reads beyond full while a level-up waits";
    bar->UpdateProgress(0);
    EXPECT_EQ(Player()->GetPlayerLevel(), 3);
    EXPECT_FLOAT_EQ(Player()->GetExp(), big - need1 - need2);

    // Above level 30 the level-30 row gives the need.
    Player()->SetPlayerLevel(34);
    EXPECT_FLOAT_EQ(Need(), Player()->GetC_PlayerByLevel(30)->exp());
}

TEST_F(ProgressionLevel, ALevelPastTheTableReloadsAsItWasAndKeepsRisingOnTheTopRow) {
    const auto top = Player()->GetC_PlayerByLevel(PlayerManager::MaxLevelRow);
    ASSERT_NE(top, nullptr);
    Player()->SetPlayerLevel(31);
    // Half of the top row's need gives an exact 0.5 on the bar after the restart, if level 31 is
    // measured against that row.
    Player()->SetExp(top->exp() / 2);
    ASSERT_TRUE(h.Restart());
    ASSERT_EQ(Player()->GetPlayerLevel(), 31) << "a restart keeps a level past the table";
    EXPECT_FLOAT_EQ(Player()->GetExp(), top->exp() / 2);
    // Fetched after the restart, because the objects of the earlier run are gone.
    PlayerLevel* bar = PlayerLevel::Instance();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->levelTxt->text(), "31");
    EXPECT_EQ(Player()->GetCurrentC_PlayerInfo()->id(), PlayerManager::MaxLevelRow) << "the top row's values";
    EXPECT_FLOAT_EQ(bar->BarValue(), 0.5f);

    // It plays on: a gain past the top row's need levels up to 32, and the bonus shows it.
    UI()->CloseAllDialog();
    game::drive::Frames(2);
    const double coins = Coins();
    // The half already held plus a full need crosses the top row's need once and leaves about
    // half, so the level rises by exactly one, to 32.
    bar->UpdateProgress(static_cast<int>(top->exp()));
    EXPECT_EQ(Player()->GetPlayerLevel(), 32);
    WaitForBonus();
    EXPECT_EQ(Bonus()->shownLevel, 32);
    EXPECT_EQ(bar->levelTxt->text(), "32");
    UI()->CloseAllDialog();
    game::drive::Frames(2);
    EXPECT_GE(Coins(), coins);
    ASSERT_TRUE(h.Restart());
    EXPECT_EQ(Player()->GetPlayerLevel(), 32);
}

TEST_F(ProgressionLevel, LevelUpStepsByLevel) {
    eng::SimulatedNotifications* device = eng::Notifications::Simulated();
    ASSERT_NE(device, nullptr);
    const int asked = device->permissionRequests();
    // Start-up or earlier play may have stored the flag. Without it the game counts as never
    // having asked, which the first level-up to 4 depends on.
    eng::Stores::Secure().DeleteKey(PlayerLevel::NotifyAskedKey);
    // The permission is asked at 4 once, even after a refusal; the flag is stored first.
    LevelUpFrom(3);
    EXPECT_EQ(device->permissionRequests(), asked + 1);
    EXPECT_TRUE(eng::Stores::Secure().GetBool(PlayerLevel::NotifyAskedKey, false));
    UI()->CloseAllDialog();
    // Repeats the same step from 3 to 4, so only the stored flag can keep the request count from
    // rising.
    LevelUpFrom(3);
    EXPECT_EQ(device->permissionRequests(), asked + 1) << "asked once per installation";
    UI()->CloseAllDialog();

    // Analytics: "level_N" at 5, 10 ... 30, and "level_up" at every level.
    events.clear();
    // Starting levels 4 to 30 reach 5 to 31, which makes 27 level-ups. Six of them are milestones;
    // 31 has none.
    for (int level = 4; level < 31; ++level) {
        LevelUpFrom(level);
        UI()->CloseAllDialog();
    }
    std::vector<std::string> milestones;
    int levelUps = 0;
    for (const std::string& e : events) {
        if (e == "level_up")
            ++levelUps;
        else
            milestones.push_back(e);
    }
    EXPECT_EQ(levelUps, 27);
    EXPECT_EQ(milestones, (std::vector<std::string>{"level_5", "level_10", "level_15", "level_20", "level_25",
                                                    "level_30"}));
}

// The claim by level: coins and rubies of the level once, and the follow-ups as the close button
// runs them, for every way of closing the dialog.
TEST_F(ProgressionLevel, TheClaimPaysOnceAndRunsTheLevelsFollowUpsHoweverTheDialogCloses) {
    enum class Close { ClaimButton, Cross, Background, OtherDialog };
    struct Case {
        int level;
        bool interstitial, rate, consumerTalk, octopusTalk;
    };
    const int consumer = 3, monster = 12;  // the opening levels of the table
    // The cases name these two levels directly, so they are checked against the table first. A
    // changed opening level then fails here and not in the middle of the cases.
    ASSERT_EQ(FuncOpenManager::Instance()->GetCfgFuncBtnByType(Type::Consumer)->open_level(), consumer);
    ASSERT_EQ(FuncOpenManager::Instance()->GetCfgFuncBtnByType(Type::Monster)->open_level(), monster);
    // Each row lists what has to follow the claim at that level. Level 5 is the case with no
    // follow-up, and the last two rows are the levels where a feature opens and a talk appears.
    const std::vector<Case> cases = {
        {5, false, false, false, false},      {6, true, false, false, false},
        {7, true, false, false, false},       {8, false, true, false, false},
        {9, true, false, false, false},       {10, true, false, false, false},
        {11, false, true, false, false},      {consumer, false, false, true, false},
        {monster, false, false, false, true},
    };
    for (Close how : {Close::ClaimButton, Close::Cross, Close::Background, Close::OtherDialog}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("level " + std::to_string(c.level) + " close " +
                         std::to_string(static_cast<int>(how)));
            // Cleared every round because levels 8 and 11 open the rating prompt, and a choice
            // recorded earlier would keep it closed.
            PopupRateDialog::SetShowRateLater(false);
            LevelUpFrom(c.level - 1);
            auto row = Player()->GetC_PlayerByLevel(c.level);
            // Read while the bonus is open and unclaimed, so the differences below contain the
            // gift alone.
            const double coins = Coins(), rubies = Rubies();
            const int ads = interstitials->count();
            const int arrowsBefore = arrows;
            LevelUpBonus* bonus = Bonus();
            switch (how) {
                case Close::ClaimButton:
                    TapObject(bonus->closeBtn->gameObject());
                    break;
                case Close::Cross:
                    TapObject(bonus->crossBtn->gameObject());
                    break;
                case Close::Background:
                    TapObject(bonus->bgCloseBtn->gameObject(), true);
                    break;
                case Close::OtherDialog:
                    // Opening another dialog closes the bonus without any of its own buttons, and
                    // that path must pay as well.
                    UI()->ShowCareerDialog();
                    break;
            }
            ASSERT_FALSE(Shown(Type::LevelUpBonus));
            // Credited at once; nothing more later.
            EXPECT_DOUBLE_EQ(Coins(), coins + eng::BigNumber::Parse(row->coin_gift()).ToDouble());
            EXPECT_DOUBLE_EQ(Rubies(), rubies + row->ruby());
            // Leaves time for the follow-ups to appear and for any second payment to show up in
            // the balance.
            game::drive::Wait(1.0);
            EXPECT_DOUBLE_EQ(Coins(), coins + eng::BigNumber::Parse(row->coin_gift()).ToDouble());
            EXPECT_EQ(interstitials->count() - ads, c.interstitial ? 1 : 0);
            EXPECT_EQ(Shown(Type::PopupRate), c.rate);
            EXPECT_EQ(arrows - arrowsBefore, c.consumerTalk ? 1 : 0);
            // Both talks use the same dialog, so this line expects it at level 3 and at level 12;
            // the arrow count above tells them apart.
            EXPECT_EQ(Shown(Type::PopTalk), c.consumerTalk || c.octopusTalk);
            UI()->CloseAllDialog();
            // The talk is closed by its own call, so that neither it nor another dialog holds back
            // the next case's bonus.
            UI()->CloseTalkDialog();
            EXPECT_DOUBLE_EQ(Rubies(), rubies + row->ruby()) << "closing what followed pays nothing more";
        }
    }
    // Once the player chose in the rating prompt, level 8 opens nothing.
    PopupRateDialog::SetShowRateLater(true);
    LevelUpFrom(7);
    TapObject(Bonus()->closeBtn->gameObject());
    EXPECT_FALSE(Shown(Type::PopupRate));
}

TEST_F(ProgressionLevel, AQuitConfirmedOverTheBonusPaysItBeforeTheGameIsSaved) {
    LevelUpFrom(7);
    auto row = Player()->GetC_PlayerByLevel(8);
    const double coins = Coins(), rubies = Rubies();
    const int ads = interstitials->count();
    game::drive::Back();
    ASSERT_TRUE(UI()->popupDialog->gameObject()->activeInHierarchy());
    EXPECT_TRUE(Shown(Type::LevelUpBonus)) << "the quit question opens over the bonus";
    // Confirming the quit must pay the open bonus before the save is written. The balance read
    // after the restart would otherwise lack the gift of level 8.
    TapObject(UI()->popupDialog->okButton->gameObject());
    game::drive::Frames(2);
    EXPECT_EQ(interstitials->count(), ads) << "no follow-ups on a quit";
    ASSERT_TRUE(h.Restart(1));
    EXPECT_DOUBLE_EQ(Coins(), coins + eng::BigNumber::Parse(row->coin_gift()).ToDouble());
    EXPECT_DOUBLE_EQ(Rubies(), rubies + row->ruby());
}

TEST_F(ProgressionLevel, BonusesOfSeveralLevelUpsShowOneAfterTheOther) {
    Player()->SetPlayerLevel(5);
    Player()->SetExp(0);
    UI()->ShowCareerDialog();
    // Called directly, so no experience is needed: the level goes from 5 to 6 and then to 7 while
    // the career dialog holds both bonuses back.
    PlayerLevel::Instance()->LevelUp();
    PlayerLevel::Instance()->LevelUp();
    game::drive::Wait(1.0);
    EXPECT_FALSE(Shown(Type::LevelUpBonus)) << "waits while a dialog is open";
    UI()->CloseAllDialog();
    WaitForBonus();
    // Copied before closing, because the same dialog object shows the next bonus and overwrites
    // the level.
    const int first = Bonus()->shownLevel;
    TapObject(Bonus()->closeBtn->gameObject());
    WaitForBonus();
    EXPECT_EQ(first, 6);
    EXPECT_EQ(Bonus()->shownLevel, 7);
    // Two showings for two level-ups: neither bonus was merged with the other or shown again.
    EXPECT_EQ(Bonus()->showCount, 2);
}

TEST_F(ProgressionLevel, ALevelUpAtStartUpFreesItsBerthAndPlacesItsX10BoxOnceTheHarbourIsUp) {
    // Level 8 with more experience than its need: the start-up levels up to 9.
    for (int i = 0; i < 4; ++i) ParkingManager::Instance()->ClearParkingPlaceGoById(i);
    Player()->SetPlayerLevel(8);
    // Setting the experience does not raise the level by itself, so the save holds level 8 with 5
    // points too many and the next start has to make the level-up.
    Player()->SetExp(Need() + 5);
    auto& boxes = GameSaveAndLoadManager::Instance()->userParkingSaveObj.listParkingBoxes;
    // Emptied before the restart, so the x10 box counted later can only have been placed after it.
    boxes.clear();
    ASSERT_TRUE(h.Restart(1));
    game::drive::Wait(1.0);
    EXPECT_EQ(Player()->GetPlayerLevel(), 9);
    int x10 = 0;
    // The list is fetched anew, since the reference taken above belongs to the run before the
    // restart.
    for (const auto& b : GameSaveAndLoadManager::Instance()->userParkingSaveObj.listParkingBoxes)
        x10 += b->GoodsId == GameConfig::X10GiftBoxId ? 1 : 0;
    EXPECT_EQ(x10, 1);
    // Zero here and in the next check means that the work put off during start-up was carried out
    // and not left waiting.
    EXPECT_EQ(StateOutlets::pendingBerthReleases, 0);
    EXPECT_EQ(PlayerLevel::Instance()->pendingX10Boxes, 0);
    ASSERT_GE(Bonus()->showCount, 1);
    EXPECT_EQ(Bonus()->shownLevel, 9);
}

}  // namespace
