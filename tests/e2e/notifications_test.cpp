// Notifications in the real game on the fake clock and the simulated device: the first launch,
// the recall catalogue at departures and returns, the feature timers, and the settings toggle.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "data/state/AccessData.h"
#include "data/state/ActivityManager.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Object.h"
#include "engine/store/Prefs.h"
#include "framework/UiTestKit.h"
#include "framework/ui/SettingToggles.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "services/NotificationTestKit.h"
#include "services/notifications/FeatureTimers.h"
#include "services/notifications/NotifyManager.h"
#include "support/GameHarness.h"

namespace {

using NotificationKit::NotificationKitConfigAsset;
using NotificationKit::NotificationManager;
using notifytest::kMonday9;
using notifytest::kPermission;

// Counts entries in the device's operation log, so a notification that was later cancelled or
// shown still counts. The space closing the prefix keeps a short id from matching a longer one:
// "send 110 " does not match "send 1101 ".
int Sends(const eng::SimulatedNotifications& d, int id) {
    const std::string prefix = "send " + std::to_string(id) + " ";
    return static_cast<int>(std::count_if(d.operations().begin(), d.operations().end(),
                                          [&](const std::string& op) { return op.rfind(prefix, 0) == 0; }));
}

double Now() { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }

// The simulated device, the picture codec and the catalogue are process-wide, so SetUp puts them
// in place before a test calls Start. A test that is not about the permission question calls Grant
// before Start as well.
class GameNotifications : public ::testing::Test {
  protected:
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        device = &eng::Notifications::UseSimulation();
        pictures = &eng::Pictures::UseFake();
        // The picture is twice as wide as the exported width the catalogue test expects, so
        // exporting it has to scale it down.
        pictures->Add(notifytest::PicturePath("treasure"), 2048, 1024);
        NotificationKitConfigAsset::Inject(notifytest::SmallCatalogue());
        FeatureTimers::Reset();
    }
    void TearDown() override {
        // The game stops first, so it is no longer running while the global state it uses is reset
        // underneath it.
        h.Stop();
        FeatureTimers::Reset();
        NotificationKitConfigAsset::ClearCache();
        eng::Notifications::UseSimulation();
        eng::Pictures::UseFake();
        CurrencyManager::ResetStaticsForPlayMode();
    }
    void Grant() { device->SetPermission(kPermission, eng::PermissionStatus::Granted); }
    // A failed ASSERT in this helper leaves only the helper, not the test that called it. The same
    // holds for Restart and TapNotifyToggle.
    void Start() {
        ASSERT_TRUE(h.StartToHarbour());
        UIManager::Instance()->CloseAllDialog();
        game::drive::Frames(2);
    }
    // The device outlives the restart, so its schedule and its counters of requests and
    // cancellations run on across launches.
    void Restart() {
        ASSERT_TRUE(h.Restart(60));
        UIManager::Instance()->CloseAllDialog();
        game::drive::Frames(2);
    }
    // A departure: the pause and the focus loss both arrive.
    void Leave() {
        game::drive::Pause();
        game::drive::Frames(1);
    }
    void Return() {
        game::drive::Resume();
        game::drive::Frames(1);
    }
    // Each call flips the current setting, so the first call in a test turns notifications off and
    // the second turns them on. The toggle is looked up by type, which works only once the dialog
    // has had its frames to appear.
    void TapNotifyToggle() {
        UIManager::Instance()->ShowSettingDialog();
        game::drive::Frames(2);
        auto* toggle = eng::Object::FindObjectOfType<ButtonNotifyToggle>();
        ASSERT_NE(toggle, nullptr);
        uikit::Tap(toggle->gameObject());
        UIManager::Instance()->CloseAllDialog();
        game::drive::Frames(2);
    }

    // The clock starts on a Monday morning, and the catalogue test relies on that: the Monday item
    // is due at the first departure and no longer due a day later.
    GameHarness h{kMonday9};
    // Both pointers are borrowed from the global fakes and are set anew in each SetUp.
    eng::SimulatedNotifications* device = nullptr;
    eng::FakePictureCodec* pictures = nullptr;
};

TEST_F(GameNotifications, FirstLaunchMakesTheKitAsksUntilGrantedAndCleansUpOnce) {
    // Left over from an earlier install of the app.
    eng::Notification old;
    // Thirty days ahead, so it cannot fire during the test and only a cancellation can make it
    // disappear.
    old.fireTime = kMonday9 + 30 * 86400;
    device->Send(77, old, "notif_recall");
    device->SetPermissionAnswer(false);
    Start();
    eng::Object* kit = eng::Object::Find("NotificationKit");
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->GetComponent<NotificationManager>(), NotificationManager::Existing());
    EXPECT_EQ(device->FindChannel("notif_recall")->name, "游戏提醒");
    EXPECT_EQ(device->FindChannel("notif_promo")->name, "活动与礼包");
    EXPECT_EQ(device->permissionRequests(), 1);
    EXPECT_EQ(device->cancelAllCalls(), 1);
    EXPECT_EQ(device->Find(77), nullptr) << "the one-time clean-up removed it";
    EXPECT_TRUE(eng::Stores::Secure().GetBool("notify_gley_cleanup"));
    EXPECT_TRUE(NotifyManager::Instance());

    eng::Notification pending;
    pending.fireTime = kMonday9 + 30 * 86400;
    // Sent after the clean-up has run, so finding it after the next launch shows that nothing was
    // wiped a second time.
    device->Send(78, pending, "notif_recall");
    // The player now accepts: the second launch raises the request count from 1 to 2, and the
    // third leaves it at 2.
    device->SetPermissionAnswer(true);
    Restart();
    EXPECT_EQ(device->permissionRequests(), 2) << "refused: asked again at the next start";
    EXPECT_EQ(device->cancelAllCalls(), 1) << "no clean-up at the second launch";
    EXPECT_NE(device->Find(78), nullptr);
    Restart();
    EXPECT_EQ(device->permissionRequests(), 2) << "granted: not asked again";
}

TEST_F(GameNotifications, TheCatalogueFollowsDeparturesReturnsAndLocalDays) {
    Grant();
    Start();
    Leave();
    for (int id : {1101, 1001, 1201, 1301}) EXPECT_EQ(Sends(*device, id), 1) << id;
    const eng::ScheduledNotification* promo = device->Find(1301);
    ASSERT_TRUE(promo && promo->notification.bigPicture);
    EXPECT_EQ(promo->notification.bigPicture->picture, h.dataDir() + "/treasure.jpg");
    // 2048 by 1024 becomes 1024 by 512, with the proportions kept.
    EXPECT_EQ(pictures->lastWidth(), 1024);
    EXPECT_EQ(pictures->lastHeight(), 512);

    Return();
    EXPECT_EQ(device->Find(1101), nullptr) << "an every-exit item is cancelled at the return";
    EXPECT_NE(device->Find(1001), nullptr) << "a once-a-day item stays pending";
    // The operation log is checked rather than the schedule, because an id that was never pending
    // would be missing from the schedule whether or not it was cancelled.
    for (int id : NotifyManager::AllNotifyIds)
        EXPECT_NE(std::find(device->operations().begin(), device->operations().end(),
                            "cancel " + std::to_string(id)),
                  device->operations().end())
            << id;

    Leave();
    // The return removed 1101, so this departure sends it again, while 1001 is still pending from
    // the first one.
    EXPECT_EQ(Sends(*device, 1101), 2);
    EXPECT_EQ(Sends(*device, 1001), 1) << "not again on the same local day";
    // Away for eight hours: the every-exit item shows while the app is away.
    game::AdvanceWallClock(8 * 3600 + 5);
    // The clock has jumped five seconds past the eight hours, and these frames let the device show
    // what has come due.
    game::drive::Frames(2);
    EXPECT_NE(device->FindShown(1101), nullptr);
    EXPECT_NE(device->FindShown(1201), nullptr);
    EXPECT_NE(device->FindShown(1301), nullptr);
    EXPECT_NE(device->Find(1001), nullptr);
    Return();

    // The next local day: the once-a-day item is sent again, the Monday item is not (Tuesday).
    game::AdvanceWallClock(24 * 3600);
    game::drive::Frames(1);
    Leave();
    EXPECT_EQ(Sends(*device, 1001), 2);
    EXPECT_EQ(Sends(*device, 1201), 1);
    // The day of the last send is kept per item as year, month and day digits. Here it is the
    // Tuesday, one day after the starting Monday.
    EXPECT_EQ(eng::Stores::Plain().GetString("notif_sched_day_1001"), "20270105");
    // The dump in the data folder is the schedule.
    std::ifstream in(h.dataDir() + "/notifications.json");
    std::stringstream dump;
    dump << in.rdbuf();
    // The file is read before Return, since returning cancels entries and would change the
    // schedule it is compared with.
    EXPECT_EQ(dump.str(), device->DumpJson() + "\n");
    EXPECT_NE(dump.str().find("\"id\": 1001"), std::string::npos);
    Return();
}

// Future times for the three daily-task timers, relative to the departure.
class Timers : public FeatureTimers {
  public:
    // The fields are open so that the test can move a timer after handing the object over. Zero
    // stands for a timer that was never set.
    double truck = 0, roulette = 0, store = 0;
    bool truckRecord = true;
    // An empty result means there is no truck delivery on record, which is a different case from a
    // time that has passed.
    std::optional<double> TruckProgressTime() const override {
        return truckRecord ? std::optional<double>(truck) : std::nullopt;
    }
    double RouletteRefreshTime() const override { return roulette; }
    double MysticStoreRefreshTime() const override { return store; }
};

TEST_F(GameNotifications, ADepartureSchedulesTheTimersAtTheirEndsInTheGamesLanguage) {
    Grant();
    Start();
    Localization::SetLanguage("de");
    // Taken once, so that every end time below and every expected fire time is measured from the
    // same moment.
    const double now = Now();
    // A berth under construction, a running workshop job and the sea-monster window ahead.
    PlayerManager::Instance()->SetPlayerLevel(2);
    ParkingManager::Instance()->ReleasLockParkPlace();
    // Tapping the released berth starts its construction. The end time is written after the tap,
    // so it replaces whatever the tap itself may have set.
    ParkingManager::Instance()->GetParkingPlaceGoById(4)->OnTap();
    ASSERT_TRUE(ParkingManager::Instance()->GetProgressPlace());
    AccessData::SetParkingPlaceADEndTime(now + 3600);
    auto& slots = GoodsManager::Instance()->saveMake.MakeList;
    slots[0]->state = GoodsManager::E_MakeState::Progressing;
    // The job began 100 seconds ago and lasts 1300, so it ends at now + 1200, the time expected
    // for 3004.
    slots[0]->startTime = now - 100;
    slots[0]->duration = 1300;
    slots[1]->state = GoodsManager::E_MakeState::InUse;
    // The queued job would run from now + 1200 to now + 1800. Only the first slot's end is
    // expected as a reminder.
    slots[1]->startTime = now + 1200;
    slots[1]->duration = 600;
    eng::Stores::Secure().SetDouble(ActivityManager::StartKey(GameData::E_Activity::Monster), now + 7200);
    eng::Stores::Secure().SetDouble(ActivityManager::EndKey(GameData::E_Activity::Monster),
                                    now + 7200 + 86400);
    // The test keeps its own reference, so the changes made after the first return reach the
    // object the game is using.
    auto timers = std::make_shared<Timers>();
    timers->truck = now + 600;
    timers->roulette = now + 43200;
    timers->store = now + 86400;
    FeatureTimers::Set(timers);

    Leave();
    const double left = Now();
    struct Want {
        int id;
        double at;
        const char* key;
    };
    const Want wants[] = {{3001, now + 600, NotifyManager::TruckText},
                          {3002, now + 43200, NotifyManager::RouletteText},
                          {3003, now + 86400, NotifyManager::MysticStoreText},
                          {3004, now + 1200, NotifyManager::WorkShopText},
                          {3005, now + 7200, NotifyManager::MonsterStartText},
                          {3006, now + 7200 + 86400, NotifyManager::MonsterEndText},
                          {3007, now + 3600, NotifyManager::ParkingPlaceText}};
    for (const Want& w : wants) {
        const eng::ScheduledNotification* s = device->Find(w.id);
        ASSERT_NE(s, nullptr) << w.id;
        // The fire time is compared within one second, since the clock reading is a double and may
        // carry a fraction.
        EXPECT_NEAR(static_cast<double>(s->notification.fireTime), w.at, 1.0) << w.id;
        EXPECT_EQ(s->notification.title, "Quaymere");
        EXPECT_EQ(s->notification.text, Localization::Get(w.key)) << w.id;
        // If both sides fell back to the bare key, the comparison above would still pass; this
        // check rules that out.
        EXPECT_NE(s->notification.text, w.key) << w.id << " is translated";
        EXPECT_EQ(s->channel, "notif_recall");
    }
    // One literal German sentence ties the test to the real translation instead of to the same
    // lookup the game makes.
    EXPECT_EQ(device->Find(3001)->notification.text, "Lieferung abgeschlossen! Hol dir deine Belohnungen!");
    Return();
    for (const Want& w : wants) EXPECT_EQ(device->Find(w.id), nullptr) << w.id << " cancelled at the return";

    // Inside the monster window only its end is announced; a timer ending exactly as the player
    // leaves gets nothing, nor does one never set.
    eng::Stores::Secure().SetDouble(ActivityManager::StartKey(GameData::E_Activity::Monster), left - 60);
    timers->truckRecord = false;
    timers->store = 0;
    game::drive::Frames(1);
    // Read right before Leave with no frame in between, so the pause arrives at the very moment
    // the two timers end. An end time has to lie later than the departure to be scheduled.
    const double exactly = Now();
    timers->roulette = exactly;
    AccessData::SetParkingPlaceADEndTime(exactly);
    Leave();
    EXPECT_EQ(device->Find(3005), nullptr);
    EXPECT_NE(device->Find(3006), nullptr);
    // Each id is missing for its own reason: 3001 has no record, 3002 and 3007 end at the moment
    // of leaving, and 3003 is zero.
    for (int id : {3001, 3002, 3003, 3007}) EXPECT_EQ(device->Find(id), nullptr) << id;
    EXPECT_NE(device->Find(3004), nullptr) << "only the running job; the queued one gets none";
    Return();
}

TEST_F(GameNotifications, TheToggleCancelsEverythingAndTheChoiceHoldsAfterARestart) {
    Grant();
    Start();
    AccessData::SetParkingPlaceADEndTime(0);
    Leave();
    Return();
    // Something has to be pending here, or the empty schedule after the toggle would prove
    // nothing.
    ASSERT_NE(device->Find(1001), nullptr) << "a once-a-day item waits";

    TapNotifyToggle();
    EXPECT_FALSE(NotifyManager::IsEnabled());
    EXPECT_TRUE(device->schedule().empty()) << "off cancels everything, the catalogue included";
    Leave();
    EXPECT_TRUE(device->schedule().empty());
    Return();

    Restart();
    Leave();
    EXPECT_TRUE(device->schedule().empty()) << "the switch holds after a restart";
    Return();

    // Permission is already granted in this test, yet switching on is expected to make one more
    // request.
    const int asked = device->permissionRequests();
    TapNotifyToggle();
    EXPECT_TRUE(NotifyManager::IsEnabled());
    EXPECT_EQ(device->permissionRequests(), asked + 1);
    EXPECT_TRUE(device->schedule().empty()) << "on schedules nothing until the next departure";
    // 1001 already went out on the first day, so the clock moves on a day to keep the once-a-day
    // rule from holding it back.
    game::AdvanceWallClock(86400);
    game::drive::Frames(1);
    Leave();
    EXPECT_NE(device->Find(1101), nullptr);
    EXPECT_NE(device->Find(1001), nullptr);
    Return();
}

}  // namespace
