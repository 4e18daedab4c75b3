// The app leaving and coming back in the real game: the back key's quit question, the return's
// offline-earnings flow, a clock moved back, and a cold start whose offline catch waits for the
// harbour.
#include <gtest/gtest.h>

#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/UiTestKit.h"
#include "framework/ui/AppController.h"
#include "framework/ui/PopupDialog.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneGo.h"
#include "harbour/ships/RunSlotManager.h"
#include "progression/OfflineEarning.h"
#include "support/GameHarness.h"

namespace {

using Type = GameData::E_Activity;

class Lifecycle : public ::testing::Test {
  protected:
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        ASSERT_TRUE(h.StartToHarbour());
        CloseDialogs();
    }
    static void CloseDialogs() {
        UIManager::Instance()->CloseAllDialog();
        game::drive::Frames(2);
    }
    static bool Shown(const BaseUI* d) { return d && d->gameObject()->activeInHierarchy(); }
    static PopupDialog* QuitQuestion() { return UIManager::Instance()->popupDialog.get(); }
    static OfflineEarning* OfflineDialog() {
        return UIManager::Instance()->GetActiveDialogByType<OfflineEarning>(Type::OfflineEarning);
    }
    static size_t Drops() { return GameSaveAndLoadManager::Instance()->saveFarmStuff.farmStuffList.size(); }
    // Fills every run slot with a ship at sea, on free berths; returns how many sail.
    static int EverySlotAtSea() {
        GroundManager* ground = GroundManager::Instance();
        while (!RunSlotManager::Instance()->IsFull()) {
            ParkingPlaceGo* berth = ParkingManager::Instance()->GetEmptyPlace();
            if (!berth) break;
            auto record = ground->CreatePlaneData(1, berth->GetPlaceIndex());
            PlaneGo* ship = ground->SpawnAPlaneGo(record, berth, false);
            ship->transform()->SetPosition(ground->transform()->position());
            ship->Drop();
            game::drive::Frames(1);
        }
        return RunSlotManager::Instance()->GetRunningCount();
    }
    GameHarness h;
};

TEST_F(Lifecycle, QuittingWithADialogOpenLogsNoError) {
    // At shutdown the dispatcher goes before the dialogs that take their handlers off it.
    const struct {
        const char* name;
        Type type;
    } dialogs[] = {{"truck", Type::DailyTruck},
                   {"spin", Type::Roulette},
                   {"quests", Type::Quest},
                   {"store", Type::MysticStore},
                   {"tech", Type::Technology}};
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        UIManager::Instance()->ShowDialogByType(d.type);
        game::drive::Frames(3);
        ASSERT_NE(UIManager::Instance()->GetActiveDialogByType<BaseUI>(d.type), nullptr);
        eng::log::Capture cap;
        h.Stop();
        EXPECT_EQ(cap.Count("Dispatcher Is Null"), 0) << cap.All();
        ASSERT_TRUE(h.StartToHarbour());
        CloseDialogs();
    }
}

TEST_F(Lifecycle, TheBackKeyAsksBeforeQuitting) {
    AppController* app = AppController::Instance();
    ASSERT_NE(app, nullptr);
    // Over another dialog the question opens on top of it.
    UIManager::Instance()->ShowSettingDialog();
    game::drive::Frames(1);
    const BaseUI* settings = UIManager::Instance()->GetActiveDialogByType<BaseUI>(Type::Setting);
    ASSERT_TRUE(Shown(settings));
    game::drive::Back();
    ASSERT_TRUE(Shown(QuitQuestion()));
    EXPECT_TRUE(Shown(settings));
    game::drive::Wait(0.5);  // opened
    EXPECT_EQ(QuitQuestion()->contentText->text(),
              Localization::Get("Are you sure you want to quit the game?"));

    // No stays.
    uikit::Tap(QuitQuestion()->cancelButton->gameObject());
    EXPECT_FALSE(Shown(QuitQuestion()));
    EXPECT_FALSE(app->quitting());
    EXPECT_FALSE(eng::Engine::quitRequested());

    // The back key cancels an open question, and asks again after that.
    game::drive::Back();
    ASSERT_TRUE(Shown(QuitQuestion()));
    game::drive::Back();
    EXPECT_FALSE(Shown(QuitQuestion()));
    EXPECT_FALSE(eng::Engine::quitRequested());
    game::drive::Back();
    ASSERT_TRUE(Shown(QuitQuestion()));
    game::drive::Wait(0.5);

    // Yes quits, and quitting stamps the leaving time.
    AccessData::SetActionTime(Type::OfflineEarning, 0);
    uikit::Tap(QuitQuestion()->okButton->gameObject());
    EXPECT_TRUE(app->quitting());
    EXPECT_TRUE(eng::Engine::quitRequested());
    EXPECT_NEAR(AccessData::GetActionTime(Type::OfflineEarning),
                Utility::TimeRelate::GetCurrentTimeInSeconds(), 2 * game::drive::kFrame);

    // A back key while quitting does nothing: no new question.
    eng::Input::InjectBackKey();
    uikit::Frames(1);
    EXPECT_FALSE(Shown(QuitQuestion()));
}

TEST_F(Lifecycle, AReturnOpensTheOfflineEarningsFromLevelThreeAfterMoreThanAMinute) {
    struct Case {
        double away;
        int level;
        bool dialog;
        size_t minDrops;  // the offline catch of the ship at sea
    };
    const int sailing = EverySlotAtSea();
    ASSERT_GE(sailing, 1);
    for (Case c : {Case{43200, 3, true, 15}, Case{43200, 2, false, 15}, Case{61, 3, true, 0},
                   Case{60, 3, false, 0}, Case{30, 9, false, 0}}) {
        SCOPED_TRACE(testing::Message() << c.away << " s away at level " << c.level);
        PlayerManager::Instance()->SetPlayerLevel(c.level);
        CloseDialogs();
        GameSaveAndLoadManager::Instance()->saveFarmStuff.farmStuffList.clear();
        const int shownBefore = OfflineDialog()->showCount;
        game::drive::Pause();
        game::drive::Resume(c.away);
        // The first frame back is a long one; the dialog waits a second of game time.
        const double back = eng::Time::timeAsDouble();
        while (eng::Time::timeAsDouble() - back < 0.95) {
            game::drive::Frames(1);
            ASSERT_FALSE(Shown(OfflineDialog())) << "after " << eng::Time::timeAsDouble() - back << " s";
        }
        game::drive::Wait(0.1);
        EXPECT_EQ(Shown(OfflineDialog()), c.dialog);
        EXPECT_GE(Drops(), c.minDrops);
        if (!c.dialog) continue;
        EXPECT_EQ(OfflineDialog()->showCount, shownBefore + 1);
        ASSERT_TRUE(OfflineDialog()->shownArgs.Is<double>(0));
        EXPECT_EQ(OfflineDialog()->shownArgs.Get<double>(0), c.away);
    }
}

TEST_F(Lifecycle, AClockMovedBackCountsAsNoAbsence) {
    PlayerManager::Instance()->SetPlayerLevel(9);
    const int sailing = EverySlotAtSea();
    ASSERT_GE(sailing, 1);
    GameSaveAndLoadManager::Instance()->saveFarmStuff.farmStuffList.clear();
    eng::Engine::Quit();
    // Started again an hour before it was left: no dialog and no offline catch; only lap ends of
    // the ships relaunched from their berths may land meanwhile, and those take a lap.
    ASSERT_TRUE(h.Restart(-3600));
    game::drive::Wait(1.5);
    EXPECT_FALSE(Shown(OfflineDialog()));
    EXPECT_EQ(Drops(), 0u);
}

TEST_F(Lifecycle, AColdStartDropsTheOfflineCatchOnceTheHarbourIsLoaded) {
    const int sailing = EverySlotAtSea();
    ASSERT_GE(sailing, 1);
    GameSaveAndLoadManager::Instance()->saveFarmStuff.farmStuffList.clear();
    eng::Engine::Quit();
    // Left twelve hours ago.
    AccessData::SetActionTime(Type::OfflineEarning, Utility::TimeRelate::GetCurrentTimeInSeconds() - 43200);
    eng::Stores::SaveAll();
    h.Stop();
    // A fresh process: the harbour has not said how to reach it yet.
    AppController::isGroundLoaded = nullptr;
    AppController::checkOfflineDropStuff = nullptr;

    eng::log::Capture log;
    h.Start();
    bool resumedBeforeTheHarbour = false;
    for (int i = 0; i < 60 * 20; ++i) {
        game::drive::Frames(1);
        if (GroundManager* g = GroundManager::Instance(); g && g->IsGroundLoaded) break;
        resumedBeforeTheHarbour = resumedBeforeTheHarbour || log.Contains("On Application Pause");
    }
    ASSERT_TRUE(resumedBeforeTheHarbour) << "the cold start's return came after the harbour";
    EXPECT_EQ(Drops(), 0u);
    game::drive::Wait(2.0);
    // Every ship draws its share of the ground (the twelve hours are far more passes).
    const size_t capacity = static_cast<size_t>(GameSaveAndLoadManager::Instance()->GetFarmCapacity());
    EXPECT_GE(Drops(), capacity / static_cast<size_t>(sailing) / 4);
    EXPECT_LE(Drops(), capacity);
}

}  // namespace
