// The activity calendar and the feature buttons in the running game: a timed event walked from
// unset through a run, its end (with the open event dialog closing and the toast), the pause and
// the next run, with its main-screen button following; the buttons' countdown listeners through
// level-ups; a device clock set before the calendar's marker; and a level-up during start-up that
// frees its berth once the harbour is in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Game.h"
#include "data/state/ActivityManager.h"
#include "data/state/CurrencyManager.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/FuncOpenUI.h"
#include "data/state/PlayerManager.h"
#include "data/state/StateKeys.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "events/ExchangeManager.h"
#include "events/PreciousManager.h"
#include "events/SeaMonsterManager.h"
#include "events/TreasureDialog.h"
#include "events/TreasureManager.h"
#include "framework/ui/ToastPanel.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "progression/PlayerLevel.h"
#include "support/EventMarks.h"
#include "support/GameHarness.h"

namespace {

using E = GameData::E_Activity;

FuncOpenUI* ButtonOf(E type) {
    FuncOpenManager* m = FuncOpenManager::Instance();
    if (!m) return nullptr;
    for (const auto& ref : m->FuncBtnGoList)
        if (FuncOpenUI* b = ref.get(); b && b->dialogType == type) return b;
    return nullptr;
}

bool Shown(E type) {
    FuncOpenUI* b = ButtonOf(type);
    return b && b->gameObject()->activeInHierarchy();
}

int State(E type) { return FuncOpenManager::GetFuncStateByType(type); }

size_t CountdownsOf(E type) {
    FuncOpenUI* b = ButtonOf(type);
    return ActivityManager::Instance()->CountTimeUpdate(statekeys::ActivityKeyName(type),
                                                        ActivityTimeHandler::Of(b, &FuncOpenUI::UpdateTime));
}

// Level-ups as the level bar makes them, with the level-up bonus closed as a player would.
void LevelUpTo(int level) {
    while (PlayerManager::Instance()->GetPlayerLevel() < level) {
        PlayerLevel::Instance()->LevelUp();
        game::drive::Wait(1.0);
        UIManager::Instance()->CloseAllDialog();
    }
}

bool ToastOnScreen(const std::string& text) {
    for (ToastTheme* t : eng::Object::FindObjectsOfType<ToastTheme>())
        if (t->infoText && t->infoText->text() == text) return true;
    return false;
}

// Records what the calendar hands out under a name.
class Countdown : public eng::Component {
  public:
    void On(double remaining) { values.push_back(remaining); }
    std::vector<double> values;
};

}  // namespace

TEST(Calendar, ATimedEventRunsEndsPausesAndRunsAgainWithItsButtonAndDialog) {
    CurrencyManager::ResetStaticsForPlayMode();
    GameHarness h;
    ASSERT_TRUE(h.StartToHarbour());
    ASSERT_NE(ButtonOf(E::Treasure), nullptr) << "the main screen lists its feature buttons";
    auto* probe = eng::Object::Create("probe")->AddComponent<Countdown>();
    ActivityManager::Instance()->RegisterTimeUpdate("Treasure",
                                                    ActivityTimeHandler::Of(probe, &Countdown::On));

    // A new player: the treasure board (from level 15) is unset and its button hidden, as are the
    // level features not reached yet; the rounds store nothing for it.
    game::drive::Wait(3);
    EXPECT_EQ(ActivityManager::GetActivityStartTime(E::Treasure), 0);
    EXPECT_EQ(State(E::Treasure), FuncOpenManager::kHidden);
    EXPECT_FALSE(Shown(E::Treasure));
    EXPECT_FALSE(Shown(E::Quest));
    EXPECT_TRUE(probe->values.empty());
    EXPECT_TRUE(TreasureManager::Instance()->saveUser_Treasure.UserMergePlaceObjectList.empty())
        << "no run has built the board";

    // Level 15: the quests (level 4) opened as new on the way; the next round opens the board's
    // first run, wipes its progress once and shows its button as new, counting down.
    // Points left on the season pass from before its first run are wiped when it opens.
    auto& passTiers = ExchangeManager::Instance()->saveExchange.SeasonPassExchangeList;
    ASSERT_FALSE(passTiers.empty());
    passTiers.front()->exchangeScore = 40;
    // The reward packs' chains and the monster exist from the start: marked, they show their wipe.
    for (E event : {E::PreciousNormal, E::PreciousAdvance, E::Monster})
        ASSERT_TRUE(eventmarks::Mark(event)) << static_cast<int>(event);
    LevelUpTo(15);
    EXPECT_TRUE(Shown(E::Quest));
    EXPECT_EQ(State(E::Quest), FuncOpenManager::kNew);
    game::drive::Wait(1.5);
    const double opened = ActivityManager::GetActivityStartTime(E::Treasure);
    ASSERT_GT(opened, 0);
    EXPECT_DOUBLE_EQ(ActivityManager::GetActivityEndTime(E::Treasure), opened + 259200);
    EXPECT_EQ(TreasureManager::Instance()->saveUser_Treasure.UserMergePlaceObjectList.size(),
              static_cast<size_t>(TreasureManager::placeCount))
        << "the first run built the board";
    EXPECT_TRUE(ActivityManager::IsActivityInTime(E::Treasure));
    // The other events opened on the way up, each wiped: the season pass (level 10), the
    // reward packs (6 and 14) and the sea monster (12).
    EXPECT_EQ(ExchangeManager::Instance()->ScoreOf(E::SeasonPass), 0);
    ASSERT_EQ(passTiers.size(), 30u);
    EXPECT_EQ(passTiers.front()->preRewardState, ExchangeManager::E_RewardState::Disable);
    for (E event : {E::PreciousNormal, E::PreciousAdvance, E::Monster})
        EXPECT_FALSE(eventmarks::Marked(event)) << static_cast<int>(event);
    ASSERT_TRUE(eventmarks::Mark(E::Treasure));
    EXPECT_EQ(State(E::Treasure), FuncOpenManager::kNew);
    ASSERT_TRUE(Shown(E::Treasure));
    FuncOpenUI* button = ButtonOf(E::Treasure);
    ASSERT_FALSE(probe->values.empty());
    EXPECT_EQ(button->titleText->text(),
              Utility::TimeRelate::RevertSecondToString(static_cast<int64_t>(probe->values.back())));
    EXPECT_NE(button->titleText->text(), "--");

    // Pressing the button opens the board's dialog and makes the button seen.
    eng::Vec2 at;
    ASSERT_TRUE(game::drive::ScreenPointOf(button->gameObject()->name(), at));
    game::drive::Tap(at);
    game::drive::Wait(0.2);
    EXPECT_EQ(State(E::Treasure), FuncOpenManager::kSeen);
    auto* dialog = UIManager::Instance()->GetActiveDialogByType<TreasureDialog>(E::Treasure);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->gameObject()->activeInHierarchy());

    // The run ends: the next one waits six hours, the progress is wiped, the button hides and
    // the open dialog closes with the toast.
    game::AdvanceWallClock(259200 - (Utility::TimeRelate::GetCurrentTimeInSeconds() - opened));
    game::drive::Wait(1.2);
    const double renewed = ActivityManager::GetActivityStartTime(E::Treasure);
    EXPECT_GT(renewed, Utility::TimeRelate::GetCurrentTimeInSeconds());
    EXPECT_NEAR(renewed - (opened + 259200), 21600, 2);
    EXPECT_DOUBLE_EQ(ActivityManager::GetActivityEndTime(E::Treasure), renewed - 21600 + 259200);
    EXPECT_FALSE(eventmarks::Marked(E::Treasure)) << "the run's end wiped the board";
    EXPECT_EQ(State(E::Treasure), FuncOpenManager::kHidden);
    EXPECT_FALSE(Shown(E::Treasure));
    EXPECT_FALSE(dialog->gameObject()->activeInHierarchy());
    EXPECT_TRUE(ToastOnScreen(Localization::Get("The event has ended!")));
    EXPECT_LE(probe->values.back(), 0) << "the renewal round hands out the spent value";
    EXPECT_EQ(CountdownsOf(E::Treasure), 0u) << "a hidden button counts nothing down";

    // Paused: nothing is posted or shown.
    const size_t heard = probe->values.size();
    game::drive::Wait(3);
    EXPECT_EQ(probe->values.size(), heard);
    EXPECT_FALSE(Shown(E::Treasure));

    // The pause is over: the button is new again and counts down the rest of the window.
    ASSERT_TRUE(eventmarks::Mark(E::Treasure));
    game::AdvanceWallClock(renewed - Utility::TimeRelate::GetCurrentTimeInSeconds());
    game::drive::Wait(1.2);
    EXPECT_TRUE(ActivityManager::IsActivityInTime(E::Treasure));
    EXPECT_TRUE(eventmarks::Marked(E::Treasure)) << "a run after a pause is not wiped again";
    EXPECT_EQ(State(E::Treasure), FuncOpenManager::kNew);
    EXPECT_TRUE(Shown(E::Treasure));
    ASSERT_GT(probe->values.size(), heard);
    EXPECT_NEAR(probe->values.back(), 259200 - 21600, 3);
    EXPECT_EQ(button->titleText->text(),
              Utility::TimeRelate::RevertSecondToString(static_cast<int64_t>(probe->values.back())));
    EXPECT_EQ(CountdownsOf(E::Treasure), 1u);
}

TEST(Calendar, ButtonCountdownsStandOnceThroughLevelUps) {
    CurrencyManager::ResetStaticsForPlayMode();
    GameHarness h;
    ASSERT_TRUE(h.StartToHarbour());
    // The small reward pack opens at level 6; every level-up after refreshes its button again.
    LevelUpTo(6);
    game::drive::Wait(1.5);
    ASSERT_TRUE(Shown(E::PreciousNormal));
    EXPECT_EQ(CountdownsOf(E::PreciousNormal), 1u);
    LevelUpTo(12);
    EXPECT_EQ(CountdownsOf(E::PreciousNormal), 1u);
    const auto& pool = ActivityManager::Instance()->pool();
    ASSERT_TRUE(pool.contains("PreciousNormal"));
    EXPECT_EQ(pool.at("PreciousNormal").size(), 1u) << "one listener: the button's";
}

TEST(Calendar, WhileTheDeviceClockReadsBeforeTheMarkerNoEventOpens) {
    CurrencyManager::ResetStaticsForPlayMode();
    GameHarness h(1700000000);  // November 2023
    ASSERT_TRUE(h.StartToHarbour());
    ASSERT_TRUE(eventmarks::Mark(E::PreciousNormal));
    LevelUpTo(6);
    game::drive::Wait(5);
    EXPECT_TRUE(eventmarks::Marked(E::PreciousNormal)) << "no wipe round after round";
    EXPECT_EQ(ActivityManager::GetActivityStartTime(E::PreciousNormal), 0);
    EXPECT_EQ(State(E::PreciousNormal), FuncOpenManager::kHidden);
    EXPECT_FALSE(Shown(E::PreciousNormal));
}

TEST(Calendar, ALevelUpDuringStartUpFreesItsBerthOnceTheHarbourIsIn) {
    CurrencyManager::ResetStaticsForPlayMode();
    GameHarness h;
    ASSERT_TRUE(h.StartToHarbour());
    ASSERT_NE(ParkingManager::Instance()->GetParkingPlaceGoById(4), nullptr);
    ASSERT_EQ(ParkingManager::Instance()->GetParkingPlaceGoById(4)->GetState(),
              ParkingEnums::E_PlaceState::Locked);
    h.Stop();

    // Started again: the level-up comes after the main scene's start-up, before the harbour.
    h.Start();
    bool leveled = false;
    for (int i = 0; i < 60 * 20 && !leveled; ++i) {
        game::drive::Frames(1);
        ActivityManager* calendar = ActivityManager::Instance();
        if (calendar && calendar->isRunning() && PlayerLevel::Instance()) {
            ASSERT_FALSE(GroundManager::Instance() && GroundManager::Instance()->IsGroundLoaded);
            PlayerLevel::Instance()->LevelUp();
            leveled = true;
        }
    }
    ASSERT_TRUE(leveled);
    for (int i = 0; i < 60 * 20 && !(GroundManager::Instance() && GroundManager::Instance()->IsGroundLoaded);
         ++i)
        game::drive::Frames(1);
    game::drive::Wait(0.5);
    EXPECT_EQ(PlayerManager::Instance()->GetPlayerLevel(), 2);
    ParkingPlaceGo* berth = ParkingManager::Instance()->GetParkingPlaceGoById(4);
    ASSERT_NE(berth, nullptr);
    EXPECT_EQ(berth->GetState(), ParkingEnums::E_PlaceState::AD) << "level 2 admits a fifth berth";
}
