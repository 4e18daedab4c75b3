// The app leaving and coming back: the offline-earnings dialog after more than a minute away, the
// interstitial chance after a shorter absence, the harbour's offline catch, the stamp on quit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UiTestKit.h"
#include "data/StateFixture.h"
#include "data/state/AccessData.h"
#include "framework/core/ScheduleManager.h"
#include "framework/ui/AppController.h"
#include "framework/ui/PlaceholderDialog.h"
#include "framework/ui/PopupDialog.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Utility.h"
#include "progression/OfflineEarning.h"
#include "services/AdsManager.h"
#include "support/AdsTestKit.h"

namespace {

using Type = GameData::E_Activity;

class Lifecycle : public statefixture::StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        StartGame();
        sims = adstest::Install();
        ads = eng::Object::Create("ads")->AddComponent<AdsManager>();
        // The kit without its own pacing, so the share of returns that ask for one is what shows.
        AdsKit::Initialize(adstest::Unpaced(), ads, ads, ads);
        eng::Object* layer = uikit::Canvas("Dialogs", 100);
        eng::Object* o = eng::Object::Create("ui");
        // The object stays inactive until the dialog is in dialogList, so the manager wakes with
        // its list filled; adding it while active would wake it on an empty list.
        o->SetActive(false);
        ui = o->AddComponent<UIManager>();
        offline = BuildStandInDialog<OfflineEarning>(layer, Type::OfflineEarning);
        ui->dialogList.emplace_back(offline);
        o->SetActive(true);
        app = eng::Object::Create("app")->AddComponent<AppController>();
        Frame(0.02);
    }
    void TearDown() override {
        // The hooks are static and hold lambdas that capture a test's locals by reference. They
        // must go before anything else runs, or a later frame could call into a test that has
        // ended.
        AppController::isGroundLoaded = nullptr;
        AppController::checkOfflineDropStuff = nullptr;
        StateTest::TearDown();
    }
    // The app goes to the background and comes back `away` seconds later.
    void Away(double away) {
        // The order matters: pausing stamps the leaving time, so the clock has to move between the
        // two calls. No frame runs here; the caller steps the frames that delayed reactions need.
        eng::Engine::SetPaused(true);
        clock->Advance(away);
        eng::Engine::SetPaused(false);
    }
    bool OfflineShown() const { return offline->gameObject()->activeSelf(); }
    adstest::Sims sims;
    AdsManager* ads = nullptr;
    UIManager* ui = nullptr;
    OfflineEarning* offline = nullptr;
    AppController* app = nullptr;
};

TEST_F(Lifecycle, OfflineDialogOpensASecondAfterMoreThanAMinuteAway) {
    struct Case {
        double away;
        int level;
        bool dialog;
        double shownAway;
    };
    // Exactly 60 s is not enough, and 60.9 is cut to 60 and fails too, while 61.9 counts as 61.
    // Level 2 gets no dialog after the same 61 s that open it at level 3.
    for (Case c : {Case{60, 3, false, 0}, Case{61, 3, true, 61}, Case{61, 2, false, 0},
                   Case{60.9, 3, false, 0}, Case{61.9, 3, true, 61}, Case{3600.5, 9, true, 3600}}) {
        player->SetPlayerLevel(c.level);
        // All cases share one dialog, so what the previous case left open or counted is cleared
        // first.
        offline->gameObject()->SetActive(false);
        offline->showCount = 0;
        Away(c.away);
        Frame(0.5);
        EXPECT_FALSE(OfflineShown()) << "not before a second: " << c.away;
        // Forty frames of 0.02 s add 0.8 s to the 0.5 above, so 1.3 s have passed since the return
        // and the one-second delay is over.
        for (int i = 0; i < 40; ++i) Frame(0.02);
        EXPECT_EQ(OfflineShown(), c.dialog) << c.away << " s at level " << c.level;
        if (c.dialog) {
            ASSERT_TRUE(offline->shownArgs.Is<double>(0));
            EXPECT_EQ(offline->shownArgs.Get<double>(0), c.shownAway) << "whole seconds, cut toward zero";
        }
    }
}

TEST_F(Lifecycle, AShortAbsenceMayBringAnInterstitialFromLevelSix) {
    struct Case {
        int level;
        int minShown, maxShown;  // of 200 returns
    };
    // The draw is random, so level 6 is held to a wide band, 17.5 to 42.5 percent of 200 returns;
    // level 5 must show none at all.
    for (Case c : {Case{5, 0, 0}, Case{6, 35, 85}}) {
        player->SetPlayerLevel(c.level);
        // The simulator's count runs on across both cases, so the difference is what belongs to
        // this one.
        const int before = sims.ads->shows(eng::ads::Format::Interstitial);
        for (int i = 0; i < 200; ++i) {
            // Thirty seconds stay under the minute of the offline dialog, which the last check
            // confirms is still closed.
            Away(30);
            Frame(0.6);
            clock->Advance(120);  // past the kit's cooldown after a shown one
        }
        const int shown = sims.ads->shows(eng::ads::Format::Interstitial) - before;
        EXPECT_GE(shown, c.minShown) << c.level;
        EXPECT_LE(shown, c.maxShown) << c.level;
    }
    adstest::ExpectNoLeak(*sims.ads);
    EXPECT_FALSE(OfflineShown());
}

TEST_F(Lifecycle, OfflineCatchWaitsForTheHarbourAndDropsOnce) {
    bool loaded = false;
    std::vector<double> drops;
    // A cold start: the return comes before the harbour has set its hooks.
    Away(100);
    for (int i = 0; i < 10; ++i) Frame(0.02);
    AppController::isGroundLoaded = [&] { return loaded; };
    AppController::checkOfflineDropStuff = [&](double away) { drops.push_back(away); };
    // The hook is set now but answers false, so the catch of the earlier return must be kept
    // waiting rather than dropped or lost.
    for (int i = 0; i < 20; ++i) Frame(0.02);
    EXPECT_TRUE(drops.empty());
    loaded = true;
    for (int i = 0; i < 10; ++i) Frame(0.02);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_NEAR(drops[0], 100, 1);
    // The harbour still answers true in these frames; a catch that was not cleared after delivery
    // would arrive again.
    for (int i = 0; i < 30; ++i) Frame(0.02);
    EXPECT_EQ(drops.size(), 1u);
}

TEST_F(Lifecycle, ASecondReturnBeforeTheHarbourIsInLeavesOneCatchOfTheLastAbsence) {
    bool loaded = false;
    std::vector<double> drops;
    AppController::isGroundLoaded = [&] { return loaded; };
    AppController::checkOfflineDropStuff = [&](double away) { drops.push_back(away); };
    // The first absence is still waiting when the second return comes. The later one replaces it:
    // one drop of 40, not 5000, not 5040 and not two drops.
    Away(5000);
    Frame(0.02);
    Away(40);
    loaded = true;
    for (int i = 0; i < 10; ++i) Frame(0.02);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_NEAR(drops[0], 40, 1);
}

TEST_F(Lifecycle, PauseAndQuitStampTheLeavingTime) {
    clock->Advance(500);
    eng::Engine::SetPaused(true);
    EXPECT_NEAR(AccessData::GetActionTime(Type::OfflineEarning),
                Utility::TimeRelate::GetCurrentTimeInSeconds(), 1e-6);
    eng::Engine::SetPaused(false);
    clock->Advance(500);
    // Counted from the pause: the 500 s before it are not included, or this would be 1000.
    // Quitting then stamps afresh and brings the figure to 0.
    EXPECT_EQ(AppController::AwaySeconds(), 500);
    eng::Engine::Quit();
    EXPECT_EQ(AppController::AwaySeconds(), 0);
}

}  // namespace
