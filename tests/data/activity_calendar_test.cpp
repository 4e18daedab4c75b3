// The activity calendar on a fake wall clock: unset windows, the first opening at the event's
// level, runs, renewals with and without a pause, the buttons and an open event dialog, the
// countdown listeners, shortened windows and a device clock set before the marker time.
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "tests/data/ActivityFixture.h"

using namespace activitytest;

namespace {

using Calendar = ActivityTest;

std::string Countdown(int64_t seconds) { return Utility::TimeRelate::RevertSecondToString(seconds); }

}  // namespace

TEST_F(Calendar, AnEventStaysUnsetBelowItsLevelAndOpensOnTheFirstRoundAtIt) {
    StartManagers();
    auto* probe = eng::Object::Create("probe")->AddComponent<CountdownProbe>();
    probe->Listen(calendar, "SeasonPass");
    Seconds(3);
    EXPECT_FALSE(IsStored(ActivityManager::StartKey(E::SeasonPass)));
    EXPECT_FALSE(IsStored(ActivityManager::EndKey(E::SeasonPass)));
    EXPECT_EQ(ActivityManager::GetActivityEndTime(E::SeasonPass), 0);
    EXPECT_EQ(Count("reset SeasonPass"), 0u);
    EXPECT_EQ(State(E::SeasonPass), FuncOpenManager::kHidden);
    EXPECT_FALSE(Shown(E::SeasonPass));
    EXPECT_TRUE(probe->values.empty());
    // Events of level 1 opened on the first round, once.
    EXPECT_EQ(Count("reset Treasure"), 1u);
    EXPECT_TRUE(ActivityManager::IsActivityInTime(E::Treasure));

    player->SetPlayerLevel(2);
    Seconds(1);
    const double t = Now();
    EXPECT_DOUBLE_EQ(ActivityManager::GetActivityStartTime(E::SeasonPass), t);
    EXPECT_DOUBLE_EQ(ActivityManager::GetActivityEndTime(E::SeasonPass), t + 90000);
    EXPECT_EQ(Count("reset SeasonPass"), 1u);
    EXPECT_EQ(State(E::SeasonPass), FuncOpenManager::kNew);
    EXPECT_TRUE(Shown(E::SeasonPass));
    EXPECT_TRUE(buttons[E::SeasonPass].newMark->activeSelf());
    ASSERT_EQ(probe->values.size(), 1u);
    EXPECT_DOUBLE_EQ(probe->values[0], 90000);
    // Never opens: open level -1.
    EXPECT_FALSE(IsStored(ActivityManager::StartKey(E::Monster)));
    EXPECT_EQ(Count("reset Monster"), 0u);
}

TEST_F(Calendar, ARunEndsPausesAndRunsAgainWithTheButtonAndTheDialogFollowing) {
    player->SetPlayerLevel(2);
    StartManagers();
    auto* probe = eng::Object::Create("probe")->AddComponent<CountdownProbe>();
    probe->Listen(calendar, "SeasonPass");
    auto* bus = eng::Object::Create("bus")->AddComponent<statefixture::BusListener>();
    bus->Listen(ID::ActivityEndCloseDialog);
    Seconds(1);
    const double opened = Now();
    ASSERT_DOUBLE_EQ(ActivityManager::GetActivityEndTime(E::SeasonPass), opened + 90000);
    FuncOpenUI* button = buttons[E::SeasonPass].ui;
    ASSERT_TRUE(Shown(E::SeasonPass));

    // Running: the dialog and the button count down.
    TestEventDialog* dialog = OpenDialog(E::SeasonPass);
    Seconds(1);
    EXPECT_EQ(dialog->endTimeText->text(), Countdown(89999));
    EXPECT_EQ(buttons[E::SeasonPass].title->text(), Countdown(89999));

    // The run ends: unclaimed rewards go to the inbox before the wipe, the next window waits an
    // hour, the button hides and the open dialog closes with the toast.
    Jump(89998);
    Seconds(1);
    const double ended = Now();
    ASSERT_DOUBLE_EQ(ended, opened + 90000);
    EXPECT_EQ(LogOf(E::SeasonPass),
              (std::vector<std::string>{"reset SeasonPass", "claim SeasonPass", "reset SeasonPass"}));
    EXPECT_DOUBLE_EQ(ActivityManager::GetActivityStartTime(E::SeasonPass), ended + 3600);
    EXPECT_DOUBLE_EQ(ActivityManager::GetActivityEndTime(E::SeasonPass), ended + 90000);
    EXPECT_FALSE(ActivityManager::IsActivityInTime(E::SeasonPass));
    EXPECT_EQ(State(E::SeasonPass), FuncOpenManager::kHidden);
    EXPECT_FALSE(Shown(E::SeasonPass));
    EXPECT_EQ(dialog->closes, 1);
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    EXPECT_EQ(QueuedToasts(), std::vector<std::string>{Localization::Get("The event has ended!")});
    EXPECT_EQ(PostsOf(*bus, E::SeasonPass), 1u);
    // The listeners that are still there hear the spent value once; the hidden button and the
    // closed dialog have left the calendar.
    EXPECT_DOUBLE_EQ(probe->values.back(), 0);
    EXPECT_EQ(
        calendar->CountTimeUpdate("SeasonPass", ActivityTimeHandler::Of(button, &FuncOpenUI::UpdateTime)),
        0u);
    EXPECT_EQ(calendar->pool().at("SeasonPass").size(), 1u);

    // Paused: nothing is posted, stored or shown for an hour.
    const size_t heard = probe->values.size();
    Seconds(10);
    Jump(3600 - 12);
    Seconds(1);
    EXPECT_EQ(probe->values.size(), heard);
    EXPECT_FALSE(Shown(E::SeasonPass));
    EXPECT_EQ(Count("reset SeasonPass"), 2u);
    EXPECT_EQ(PostsOf(*bus, E::SeasonPass), 1u) << "the end is announced once";

    // Running again: the button is new and the countdown restarts at 86400 seconds; no wipe.
    Seconds(1);
    ASSERT_DOUBLE_EQ(Now(), ended + 3600);
    EXPECT_TRUE(ActivityManager::IsActivityInTime(E::SeasonPass));
    EXPECT_EQ(State(E::SeasonPass), FuncOpenManager::kNew);
    EXPECT_TRUE(Shown(E::SeasonPass));
    EXPECT_TRUE(buttons[E::SeasonPass].newMark->activeSelf());
    ASSERT_EQ(probe->values.size(), heard + 1);
    EXPECT_DOUBLE_EQ(probe->values.back(), 86400);
    EXPECT_EQ(buttons[E::SeasonPass].title->text(), Countdown(86400));
    EXPECT_EQ(Count("reset SeasonPass"), 2u);
    EXPECT_EQ(QueuedToasts().size(), 1u);
}

TEST_F(Calendar, ARenewalWithoutPauseKeepsTheButtonAndTheDialogAndShowsTheSpentValueOnce) {
    StartManagers();
    Seconds(1);
    TestEventDialog* dialog = OpenDialog(E::Treasure);
    // Counts down under a name the calendar never posts: keeps its scene text.
    TestEventDialog* points = OpenDialog(E::PointsRewards);
    Press(E::Treasure);
    Jump(10000 - 1);
    Seconds(1);
    EXPECT_EQ(Count("reset Treasure"), 2u);
    EXPECT_TRUE(Shown(E::Treasure));
    EXPECT_EQ(State(E::Treasure), FuncOpenManager::kSeen) << "a seen button stays seen";
    EXPECT_EQ(dialog->closes, 0);
    EXPECT_EQ(dialog->endTimeText->text(), "--");
    EXPECT_EQ(buttons[E::Treasure].title->text(), "--");
    EXPECT_TRUE(QueuedToasts().empty());
    Seconds(1);
    EXPECT_EQ(dialog->endTimeText->text(), Countdown(9999));
    EXPECT_EQ(buttons[E::Treasure].title->text(), Countdown(9999));
    EXPECT_EQ(points->endTimeText->text(), "scene time");
}

TEST_F(Calendar, WhileTheClockReadsBeforeTheMarkerRoundsDoNothing) {
    clock->Set(1700000000);  // November 2023: before the marker time
    StartManagers();
    auto* bus = eng::Object::Create("bus")->AddComponent<statefixture::BusListener>();
    bus->Listen(ID::ActivityEndCloseDialog);
    Seconds(5);
    EXPECT_TRUE(log.empty()) << "no event is opened and wiped round after round";
    for (E a : ActivityManager::CalendarActivities()) {
        EXPECT_FALSE(IsStored(ActivityManager::StartKey(a))) << Name(a);
        EXPECT_EQ(State(a), FuncOpenManager::kHidden) << Name(a);
    }
    EXPECT_TRUE(bus->posts.empty());

    // A sane clock opens each event once.
    clock->Set(kStartUtc);
    Seconds(3);
    EXPECT_EQ(Count("reset Treasure"), 1u);
    EXPECT_EQ(Count("reset PreciousNormal"), 1u);
    EXPECT_TRUE(ActivityManager::IsActivityInTime(E::Treasure));
    const double end = ActivityManager::GetActivityEndTime(E::Treasure);

    // Set back again: the open windows are left alone, nothing is wiped or hidden.
    clock->Set(1700000000);
    Seconds(3);
    EXPECT_EQ(Count("reset Treasure"), 1u);
    EXPECT_DOUBLE_EQ(ActivityManager::GetActivityEndTime(E::Treasure), end);
    EXPECT_EQ(State(E::Treasure), FuncOpenManager::kNew);
    EXPECT_TRUE(bus->posts.empty());
}

TEST_F(Calendar, AnEventWhoseManagersAreAbsentSitsOutTheRound) {
    present[E::Treasure] = false;
    StartManagers();
    Seconds(3);
    EXPECT_FALSE(IsStored(ActivityManager::StartKey(E::Treasure)));
    EXPECT_EQ(Count("reset Treasure"), 0u);
    EXPECT_EQ(Count("reset PreciousNormal"), 1u);
    present[E::Treasure] = true;
    Seconds(1);
    EXPECT_EQ(Count("reset Treasure"), 1u);
    EXPECT_TRUE(ActivityManager::IsActivityInTime(E::Treasure));
}

TEST_F(Calendar, RoundsStopWithTheComponentAndOnlyStartUpStartsThemAgain) {
    StartManagers();
    auto* probe = eng::Object::Create("probe")->AddComponent<CountdownProbe>();
    probe->Listen(calendar, "Treasure");
    Seconds(3);
    ASSERT_FALSE(probe->values.empty());
    calendar->SetEnabled(false);
    EXPECT_FALSE(calendar->isRunning());
    const size_t heard = probe->values.size();
    Seconds(3);
    calendar->SetEnabled(true);
    Seconds(3);
    EXPECT_EQ(probe->values.size(), heard);

    // A second start-up replaces the routine: one post per round, each a second lower.
    calendar->InitData();
    calendar->InitData();
    Seconds(6);
    ASSERT_GT(probe->values.size(), heard + 3);
    for (size_t i = heard + 1; i < probe->values.size(); ++i)
        EXPECT_DOUBLE_EQ(probe->values[i - 1] - probe->values[i], 1) << i;
}

TEST_F(Calendar, ListenersStandInOrderAndLeaveByTheirLastOccurrence) {
    auto* a = eng::Object::Create("a")->AddComponent<CountdownProbe>();
    auto* b = eng::Object::Create("b")->AddComponent<CountdownProbe>();
    const auto ha = ActivityTimeHandler::Of(a, &CountdownProbe::On);
    const auto hb = ActivityTimeHandler::Of(b, &CountdownProbe::On);
    calendar->verboseDebug = true;
    eng::log::Capture lines;
    calendar->RegisterTimeUpdate("SeasonPass", ha);
    calendar->RegisterTimeUpdate("SeasonPass", hb);
    calendar->RegisterTimeUpdate("SeasonPass", ha);
    calendar->UnRegisterTimeUpdate("SeasonPass", ha);
    EXPECT_EQ(calendar->pool().at("SeasonPass"), (std::vector<ActivityTimeHandler>{ha, hb}));
    calendar->PostEvent(E::SeasonPass, 42);
    EXPECT_EQ(a->values, std::vector<double>{42});
    EXPECT_EQ(b->values, std::vector<double>{42});
    EXPECT_TRUE(lines.Contains("[Activity Manager] Register new: SeasonPass"));
    EXPECT_TRUE(lines.Contains("[Activity Manager] Remove : SeasonPass"));
    EXPECT_TRUE(lines.Contains("[Activity Manager] Post : SeasonPass"));

    calendar->UnRegisterTimeUpdate("SeasonPass", ha);
    calendar->UnRegisterTimeUpdate("SeasonPass", hb);
    EXPECT_TRUE(calendar->pool().contains("SeasonPass")) << "an emptied list stays until the next post";
    calendar->PostEvent(E::SeasonPass, 41);
    EXPECT_FALSE(calendar->pool().contains("SeasonPass"));
    calendar->UnRegisterTimeUpdate("Treasure", ha);
    EXPECT_TRUE(lines.Contains("[Activity Manager] Not Found : Treasure"));

    // A name the calendar does not keep is never posted.
    calendar->RegisterTimeUpdate("PointsRewards", ha);
    StartManagers();
    Seconds(3);
    EXPECT_EQ(a->values, std::vector<double>{42});
}

TEST_F(Calendar, ShorteningAWindowOnlyEverBringsItsEndCloser) {
    auto* bus = eng::Object::Create("bus")->AddComponent<statefixture::BusListener>();
    bus->Listen(ID::CheckBtnTitleTextState);
    struct Case {
        double left;
        double expectedLeft;
        bool posted;
    };
    for (const Case& c : {Case{5000, 1800, true}, Case{1000, 1000, false}, Case{1800, 1800, true}}) {
        bus->posts.clear();
        eng::Stores::Secure().SetDouble(ActivityManager::StartKey(E::PreciousNormal), Now() - 10);
        eng::Stores::Secure().SetDouble(ActivityManager::EndKey(E::PreciousNormal), Now() + c.left);
        calendar->SetActivityEndTime(E::PreciousNormal, 1800);
        EXPECT_DOUBLE_EQ(ActivityManager::GetActivityEndTime(E::PreciousNormal) - Now(), c.expectedLeft)
            << c.left;
        ASSERT_EQ(bus->posts.size(), c.posted ? 1u : 0u) << c.left;
        if (c.posted) {
            EXPECT_EQ(bus->posts[0].Get<E>(0), E::PreciousNormal);
        }
    }
}
