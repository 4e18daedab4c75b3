// The game's door to advertising: the legacy ads-removed flag moved over at start, the player-level
// gate, and a rewarded placement that posts its reward only when the video was watched.
#include <gtest/gtest.h>

#include "data/StateFixture.h"
#include "services/AdsManager.h"
#include "support/AdsTestKit.h"

namespace {

using eng::ads::Format;
using eng::ads::SimShow;

// Puts the simulated advertising service under a started game. Each test creates the manager
// itself, so it can write the stored flags first and decide when the manager's start runs.
class AdsManagerTest : public statefixture::StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        StartGame();
        sims = adstest::Install();
    }
    // The leak check reads the simulated service, so it runs first, and the platform is reset
    // last.
    void TearDown() override {
        adstest::ExpectNoLeak(*sims.ads);
        StateTest::TearDown();
        eng::ads::Platform::Reset();
    }
    // The returned manager has not started yet: the migration and the kit come with the next
    // Frame, so a test can look at the state before and after.
    AdsManager* Make() { return eng::Object::Create("AdsManager")->AddComponent<AdsManager>(); }
    adstest::Sims sims;
};

TEST_F(AdsManagerTest, TheLegacyFlagIsMovedOverOnceAndDeleted) {
    struct Case {
        const char* name;
        int legacy;  // -1: absent
        bool removedBefore;
        bool removedAfter;
    };
    // The flag ends true when it was already true or the legacy value is 1. A legacy 0 never
    // clears a flag that is set, as the last row shows.
    for (Case c : {Case{"legacy 1", 1, false, true}, Case{"legacy 0", 0, false, false},
                   Case{"absent", -1, false, false}, Case{"already removed", 1, true, true},
                   Case{"already removed, legacy 0", 0, true, true}}) {
        SCOPED_TRACE(c.name);
        // The store is shared by the cases, so the key is deleted first; otherwise "absent" could
        // see a value from an earlier row.
        eng::Stores::Plain().DeleteKey(AdsManager::LegacyRemoveAdsKey);
        if (c.legacy >= 0) eng::Stores::Plain().SetInt(AdsManager::LegacyRemoveAdsKey, c.legacy);
        AccessData::SetRemoveAds(c.removedBefore);
        AdsManager* ads = Make();
        Frame(0.02);
        EXPECT_EQ(AccessData::IsAdsRemoved(), c.removedAfter);
        EXPECT_FALSE(eng::Stores::Plain().HasKey(AdsManager::LegacyRemoveAdsKey));
        // Removes this manager so that the next case migrates with a fresh one.
        eng::DestroyImmediate(ads->gameObject());
    }
}

TEST_F(AdsManagerTest, InterstitialsFromLevelFourWithTheKitAndFromSevenWithout) {
    AdsManager* ads = Make();
    struct Case {
        int level;
        bool removed;
        bool allowed;
    };
    // Before the manager has started there is no kit: the threshold is 6.
    for (Case c : {Case{6, false, false}, Case{7, false, true}}) {
        player->SetPlayerLevel(c.level);
        EXPECT_EQ(ads->CanShowInterstitial(), c.allowed) << "no kit, level " << c.level;
    }
    Frame(0.02);
    ASSERT_TRUE(AdsKit::Exists());
    // With the kit the threshold is 3 and must be exceeded: level 3 is refused, 4 allowed. Level 9
    // with ads removed shows that the flag beats any level reached.
    for (Case c : {Case{3, false, false}, Case{4, false, true}, Case{9, true, false}}) {
        player->SetPlayerLevel(c.level);
        AccessData::SetRemoveAds(c.removed);
        EXPECT_EQ(ads->CanShowInterstitial(), c.allowed) << "level " << c.level;
        // The banner has no level condition: at level 3 it is allowed while the interstitial is
        // not.
        EXPECT_EQ(ads->CanShowBanner(), !c.removed);
        EXPECT_EQ(ads->AdsRemoved(), c.removed);
    }
}

TEST_F(AdsManagerTest, ABuyShipVideoPostsItsRewardOnlyWhenWatched) {
    auto* bus = eng::Object::Create("bus")->AddComponent<statefixture::BusListener>();
    bus->Listen(ActionEnums::ActionID::AdsBuyNewPlane);
    AdsManager* ads = Make();
    Frame(0.02);
    ASSERT_TRUE(AdsKit::Instance()->IsRewardedReady());
    ads->ShowBuyPlaneVideo();
    ASSERT_EQ(bus->posts.size(), 1u);
    EXPECT_TRUE(bus->posts[0].hasArray());
    EXPECT_TRUE(bus->posts[0].empty()) << "no argument: the bottom bar's own";
    sims.ads->script(Format::Rewarded).show = SimShow::FailToShow;
    ads->ShowBuyPlaneVideo();
    EXPECT_EQ(bus->posts.size(), 1u);
    // Nothing ready: the completion hears false at once.
    sims.ads->script(Format::Rewarded).load = eng::ads::SimLoad::Held;
    ads->ShowBuyPlaneVideo();  // fails and reloads, the load is held
    // Starts as true, so the false checked below can only come from the callback.
    bool heard = true;
    ads->ShowRewardedVideo([&](bool e) { heard = e; });
    EXPECT_FALSE(heard);
    EXPECT_EQ(bus->posts.size(), 1u);
}

}  // namespace
