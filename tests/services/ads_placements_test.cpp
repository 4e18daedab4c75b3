// The rewarded placements of the ads manager against a probe on the event bus, the gate's level
// threshold, and the move of the legacy ads-removed flag, over the simulated advertising service.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/state/AccessData.h"
#include "data/state/PlayerManager.h"
#include "engine/platform/Analytics.h"
#include "engine/store/Prefs.h"
#include "engine/store_helpers.h"
#include "framework/UiTestKit.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/ui/SoundController.h"
#include "services/AdsManager.h"
#include "services/ads/AdsKit.h"
#include "support/AdsTestKit.h"
#include "tasks/QuestManager.h"

using namespace uikit;
using ID = ActionEnums::ActionID;
using eng::ads::Format;

namespace {

// When the quests were last rebuilt: their stored refresh time, -1 while they never were.
double RebuiltAt() {
    auto& store = eng::Stores::Secure();
    return store.HasKey(QuestManager::RefreshTimeKey) ? store.GetDouble(QuestManager::RefreshTimeKey, -1)
                                                      : -1;
}

// Hears every placement id and keeps what arrived, in order.
class Probe : public eng::Component {
  public:
    struct Heard {
        ID id;
        ActionArgs args;
        double questsRebuiltAt;  // the quests' stored refresh time when the post arrived, -1 before any
    };
    // The handler's name is built from the id's number, so each id gets its own. The lambda
    // captures the id because the arguments alone do not tell which event brought them.
    void Listen(ID id) {
        ActionManagerExtension::RegisterActionEvent(
            this, id,
            ActionHandler::Named(this, "probe" + std::to_string(static_cast<int>(id)),
                                 [this, id](const ActionArgs& a) {
                                     // The quests' refresh time is read at the moment of the post,
                                     // not afterwards. This is what lets a test prove that the
                                     // rebuild came before the event and not merely in the same
                                     // run.
                                     heard.push_back({id, a, RebuiltAt()});
                                 }));
    }
    std::vector<Heard> heard;
};

// Wires the manager to the real kit, a real event dispatcher and a quest manager, with only the
// advertising service and the analytics simulated. When a test begins, the probe is listening and
// a first rewarded video is loaded.
class AdsPlacements : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The dispatcher is replaced before the probe registers, so the handlers sit on this
        // test's instance and none from an earlier test remain.
        ActionEventDispatcher::ResetInstance();
        eng::Object::Create("bus")->AddComponent<ActionEventDispatcher>();
        quests = eng::Object::Create("quests")->AddComponent<QuestManager>();
        sims = adstest::Install();
        analytics = eng::AnalyticsRecording::Install();
        ads = eng::Object::Create("ads")->AddComponent<AdsManager>();
        // The kit is set up by hand before the first frame, with the test configuration. The same
        // manager is passed for each of the three game-side arguments, so the kit's calls back
        // into the game end in the object under test.
        AdsKit::Initialize(adstest::Unpaced(), ads, ads, ads);
        probe = eng::Object::Create("probe")->AddComponent<Probe>();
        // The ids go through a set because two placements post the same one. Listening once per
        // table row would record each of those posts twice and break the checks for exactly one
        // post.
        std::set<ID> ids;
        for (const AdsPlacement& p : AdsManager::Placements()) ids.insert(p.posts);
        for (ID id : ids) probe->Listen(id);
        // The frames give the kit time to start and load. The readiness check stops a test here if
        // that failed, instead of letting it report lost posts later.
        Frames(2);
        ASSERT_TRUE(AdsKit::Instance()->IsRewardedReady());
    }
    void TearDown() override {
        // Leaks are checked while the simulated service is still in place. The analytics backend
        // and the kit's statics are global, so both are put back before the base fixture is taken
        // down.
        adstest::ExpectNoLeak(*sims.ads);
        eng::Analytics::UseDesktopBackend();
        AdsKit::ResetStatics();
        ShellTest::TearDown();
    }
    // Runs until the kit has answered and loaded the next video.
    void Settle() { RunFor(2); }
    adstest::Sims sims;
    std::shared_ptr<eng::AnalyticsRecording> analytics;
    QuestManager* quests = nullptr;
    AdsManager* ads = nullptr;
    Probe* probe = nullptr;
};

// One expected placement: how to call it and what a watched video must post. The method name is
// compared with the manager's table and also labels failures.
struct PlacementCase {
    const char* method;
    std::function<void(AdsManager&)> call;
    ID posts;
    std::optional<int> arg;  // the int the post carries, none for an empty array
};

// The rows stand in the same order as AdsManager::Placements(), because the table test compares
// the two lists index by index. A new placement needs a row here at the matching position.
std::vector<PlacementCase> Cases() {
    using T = CfgGameData::E_TechType;
    // An empty brace in the last column means that no argument is expected, which differs from 0:
    // the workshop speed-up row passes slot 0 and must post an array that holds the int 0.
    return {
        {"ShowLuckySpinRewardVideo",
         [](AdsManager& m) { m.ShowLuckySpinRewardVideo(); },
         ID::AdsLuckySpinComplete,
         {}},
        {"ShowSignInDayVideo", [](AdsManager& m) { m.ShowSignInDayVideo(5); }, ID::AdsSignInDay, 5},
        {"ShowFreeRubyRewardVideo",
         [](AdsManager& m) { m.ShowFreeRubyRewardVideo(); },
         ID::AdsFreeRubyComplete,
         {}},
        {"ShowFreeCoinRewardVideo",
         [](AdsManager& m) { m.ShowFreeCoinRewardVideo(); },
         ID::AdsFreeCoinComplete,
         {}},
        {"ShowGetPreciousVideo", [](AdsManager& m) { m.ShowGetPreciousVideo(2031); }, ID::GetPreciousReward,
         2031},
        {"ShowQuestVideo", [](AdsManager& m) { m.ShowQuestVideo(2); }, ID::AdsQuestComplete, 2},
        {"ShowRefreshQuestVideo",
         [](AdsManager& m) { m.ShowRefreshQuestVideo(); },
         ID::AdsRefreshQuestComplete,
         {}},
        {"ShowX5BonusVideo", [](AdsManager& m) { m.ShowX5BonusVideo(); }, ID::AdsGetX5Bonus, {}},
        {"ShowOfflineEarningVideo",
         [](AdsManager& m) { m.ShowOfflineEarningVideo(); },
         ID::AdsOfflineEarningReward,
         {}},
        {"ShowRefreshConsumerVideo",
         [](AdsManager& m) { m.ShowRefreshConsumerVideo(); },
         ID::AdsRefreshConsumer,
         {}},
        {"ShowUnlockWorkshopSlotVideo", [](AdsManager& m) { m.ShowUnlockWorkshopSlotVideo(3); },
         ID::AdsUnlockWorkshopSlot, 3},
        {"ShowWorkShopSpeedUpVideo", [](AdsManager& m) { m.ShowWorkShopSpeedUpVideo(0); },
         ID::AdsWorkShopSpeedUp, 0},
        {"ShowMysticStoreRefreshVideo",
         [](AdsManager& m) { m.ShowMysticStoreRefreshVideo(); },
         ID::AdsShowMysticStoreRefresh,
         {}},
        {"ShowMysticStorePurchaseVideo", [](AdsManager& m) { m.ShowMysticStorePurchaseVideo(14); },
         ID::AdsMysticStorePurchas, 14},
        {"ShowAddMonsterBulletVideo",
         [](AdsManager& m) { m.ShowAddMonsterBulletVideo(); },
         ID::AdsAddMonsterBullet,
         {}},
        {"ShowTechUpgradeVideo", [](AdsManager& m) { m.ShowTechUpgradeVideo(static_cast<T>(2)); },
         ID::AdsTechUpgrade, 2},
        {"ShowX10GiftBoxVideo", [](AdsManager& m) { m.ShowX10GiftBoxVideo(); }, ID::AdsX10GiftBox, {}},
        {"ShowX4GiftBoxVideo", [](AdsManager& m) { m.ShowX4GiftBoxVideo(); }, ID::AdsX4GiftBox, {}},
        {"ShowBonusGiftBoxVideo", [](AdsManager& m) { m.ShowBonusGiftBoxVideo(); }, ID::AdsBonuxGiftBox, {}},
        {"ShowBuyPlaneVideo", [](AdsManager& m) { m.ShowBuyPlaneVideo(); }, ID::AdsBuyNewPlane, {}},
        {"ShowBuyShipInShopVideo", [](AdsManager& m) { m.ShowBuyShipInShopVideo(7); }, ID::AdsBuyNewPlane, 7},
        {"ShowAddPlaceSpeedUpVideo", [](AdsManager& m) { m.ShowAddPlaceSpeedUpVideo(4); },
         ID::AdsAddPlaceSpeedUp, 4},
        {"ShowDailyTruckRefreshVideo",
         [](AdsManager& m) { m.ShowDailyTruckRefreshVideo(); },
         ID::AdsDailyTruckRefresh,
         {}},
        {"ShowDailyTruckSpeedUpVideo",
         [](AdsManager& m) { m.ShowDailyTruckSpeedUpVideo(); },
         ID::AdsDailyTruckSpeedUp,
         {}},
        {"ShowUnlockDailyTruckSlotVideo", [](AdsManager& m) { m.ShowUnlockDailyTruckSlotVideo(1); },
         ID::AdsUnlockDailyTruckSlot, 1},
        {"ShowSpeedx2Video", [](AdsManager& m) { m.ShowSpeedx2Video(); }, ID::AdsShipSpeedUpx2, {}},
        {"ShowFishx2Video", [](AdsManager& m) { m.ShowFishx2Video(); }, ID::AdsFishCountx2, {}},
        {"ShowLostRewardsVideo", [](AdsManager& m) { m.ShowLostRewardsVideo(6); }, ID::AdsLostRewards, 6},
    };
}

// ShowBuyPlaneVideo and ShowBuyShipInShopVideo both post AdsBuyNewPlane, the first with an empty
// array and the second with an int. That shared id is why 28 methods give 27 ids.
TEST_F(AdsPlacements, TheTableHoldsTwentyEightMethodsOverTwentySevenIdsAndNeverTheShopPlaneId) {
    const std::vector<AdsPlacement>& rows = AdsManager::Placements();
    ASSERT_EQ(rows.size(), 28u);
    std::map<ID, int> posters;
    for (const AdsPlacement& p : rows) ++posters[p.posts];
    EXPECT_EQ(posters.size(), 27u);
    EXPECT_EQ(posters[ID::AdsBuyNewPlane], 2);
    // Looks the id up with count, because the index operator would insert it into the map.
    EXPECT_EQ(posters.count(ID::AdsBuyNewShopPlane), 0u);
    const std::vector<PlacementCase> cases = Cases();
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(cases.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_STREQ(rows[i].method, cases[i].method);
        EXPECT_EQ(rows[i].posts, cases[i].posts) << cases[i].method;
    }
}

// Runs each placement twice on one fixture, first with a watched video and then with one closed
// early. Each show uses up the loaded video, so Settle has to bring in the next one before the
// following request.
TEST_F(AdsPlacements, EachPostsItsIdWithItsArgumentOnlyWhenTheVideoWasWatched) {
    for (const PlacementCase& c : Cases()) {
        SCOPED_TRACE(c.method);
        // Watched to the end: one post with the argument.
        sims.ads->script(Format::Rewarded).show = eng::ads::SimShow::EarnThenClose;
        // The probe lives through the whole loop, so its list is emptied before each request; the
        // count of one then belongs to this call alone.
        probe->heard.clear();
        ASSERT_TRUE(AdsKit::Instance()->IsRewardedReady());
        c.call(*ads);
        Settle();
        ASSERT_EQ(probe->heard.size(), 1u);
        EXPECT_EQ(probe->heard[0].id, c.posts);
        const ActionArgs& a = probe->heard[0].args;
        // The empty argument list must still be an array that is present with no elements, not an
        // absent one.
        if (!c.arg) {
            EXPECT_TRUE(a.hasArray());
            EXPECT_TRUE(a.empty());
        } else if (c.posts == ID::AdsTechUpgrade) {
            // The size is asserted before element 0 is read. The stored type matters as well as
            // the number: this placement boxes the enumeration, the others a plain int, and a
            // listener has to ask for the type that was stored.
            ASSERT_EQ(a.size(), 1u);
            ASSERT_TRUE(a.Is<CfgGameData::E_TechType>(0)) << "the tech kind is boxed as its enumeration";
            EXPECT_EQ(static_cast<int>(a.Get<CfgGameData::E_TechType>(0)), *c.arg);
        } else {
            ASSERT_EQ(a.size(), 1u);
            ASSERT_TRUE(a.Is<int>(0));
            EXPECT_EQ(a.Get<int>(0), *c.arg);
        }
        // Closed early: nothing.
        sims.ads->script(Format::Rewarded).show = eng::ads::SimShow::CloseEarly;
        // The same call with the same argument now ends without a reward, so only the way the
        // video ended can explain the silence.
        probe->heard.clear();
        ASSERT_TRUE(AdsKit::Instance()->IsRewardedReady());
        c.call(*ads);
        Settle();
        EXPECT_TRUE(probe->heard.empty());
    }
    // Each of the 28 placements is requested twice, 28 x 2 = 56, and each request logs one event.
    EXPECT_EQ(analytics->Count("watch_ad"), 56);
    for (const eng::AnalyticsEvent& e : analytics->events)
        if (e.name == "watch_ad") {
            // Half of these shows were closed early and still log 1, so the value does not tell
            // whether the reward was earned. A request that finds no video logs 0, as a later test
            // checks.
            EXPECT_EQ(e.Int("watch"), 1);
        }
}

TEST_F(AdsPlacements, TheQuestsAreRebuiltBeforeTheRefreshIsPostedEvenWithNoQuestPanel) {
    ads->ShowRefreshQuestVideo();
    Settle();
    ASSERT_EQ(probe->heard.size(), 1u);
    EXPECT_EQ(probe->heard[0].id, ID::AdsRefreshQuestComplete);
    // Kept from the moment of the post. It would be -1 if the quests had been rebuilt only
    // afterwards, or not at all.
    const double rebuilt = probe->heard[0].questsRebuiltAt;
    EXPECT_GE(rebuilt, 0) << "rebuilt before the post";
    // The stored time is still the one seen at the post, so nothing rebuilt the quests a second
    // time while the kit settled.
    EXPECT_EQ(RebuiltAt(), rebuilt);
    sims.ads->script(Format::Rewarded).show = eng::ads::SimShow::CloseEarly;
    Settle();
    ads->ShowRefreshQuestVideo();
    Settle();
    EXPECT_EQ(RebuiltAt(), rebuilt) << "an unwatched video rebuilds nothing";
}

TEST_F(AdsPlacements, WithNoVideoReadyTheRequestFailsAtOnceAndLogsWatchZero) {
    sims.ads->script(Format::Rewarded).show = eng::ads::SimShow::EarnThenClose;
    // The video loaded during set-up can still be shown; only the loads after it never answer. One
    // show therefore uses up the stock and leaves the kit with nothing ready.
    sims.ads->script(Format::Rewarded).load = eng::ads::SimLoad::Never;
    ads->ShowBuyPlaneVideo();  // uses the loaded one
    Settle();
    ASSERT_FALSE(AdsKit::Instance()->IsRewardedReady());
    // Drops the event of the show that used up the video, so that the first event left is the one
    // from the failing request below.
    analytics->Clear();
    probe->heard.clear();
    // Starts empty, which keeps "not answered yet" apart from "answered with false". It is read
    // with no frame in between, so the answer must come inside the call.
    std::optional<bool> result;
    ads->ShowRewardedVideo([&](bool done) { result = done; });
    ASSERT_TRUE(result.has_value()) << "answered at once";
    EXPECT_FALSE(*result);
    // A placement takes the same path as the plain request: it posts nothing and logs its own
    // event, which makes two in all.
    ads->ShowAddPlaceSpeedUpVideo(4);
    Settle();
    EXPECT_TRUE(probe->heard.empty());
    ASSERT_EQ(analytics->Count("watch_ad"), 2);
    EXPECT_EQ(analytics->events[0].Int("watch"), 0);
}

// The first show is still waiting for its reward at 0.3 seconds, when the other two requests
// arrive. By 0.4 seconds the second has its false. At 1.9 seconds, well past the reward notice at
// 1.0, the first has ended with true.
TEST_F(AdsPlacements, ASecondRequestDuringAShowCompletesFalseAndTheFirstEndsNormally) {
    // The video closes at once and its reward notice comes a second later: the show runs till then.
    sims.ads->script(Format::Rewarded).show = eng::ads::SimShow::EarnAfterClose;
    sims.ads->script(Format::Rewarded).earnAfterClose = 1.0;
    // Lists instead of single flags, so that a completion called twice would show up as a second
    // element.
    std::vector<bool> first, second;
    ads->ShowRewardedVideo([&](bool done) { first.push_back(done); });
    RunFor(0.3);
    ASSERT_TRUE(first.empty());
    ads->ShowRewardedVideo([&](bool done) { second.push_back(done); });
    // A placement is refused during a running show just like the plain request, and it must not
    // inherit the reward that the first show earns later.
    ads->ShowBuyShipInShopVideo(3);
    RunFor(0.1);
    EXPECT_EQ(second, std::vector<bool>{false});
    EXPECT_TRUE(first.empty()) << "the running show goes on";
    RunFor(1.5);
    EXPECT_EQ(first, std::vector<bool>{true});
    EXPECT_EQ(second, std::vector<bool>{false});
    // Neither refused request reached the service, and neither was kept to be shown afterwards.
    EXPECT_EQ(sims.ads->shows(Format::Rewarded), 1);
    EXPECT_TRUE(probe->heard.empty()) << "the refused placement posts nothing";
}

TEST_F(AdsPlacements, TheKitsFeedbackPlaysTheRewardSoundAtFullVolumeAndToastsOnlyText) {
    auto* sound = eng::Object::Create("sound")->AddComponent<SoundController>();
    // The controller is built by hand with one source and one clip, enough for the reward sound to
    // have something to play.
    sound->audioSource.emplace_back(
        eng::Object::Create("src", sound->gameObject())->AddComponent<eng::AudioSource>());
    sound->clipList.push_back({SoundController::E_Sound::PopReward, Clip("pop_reward", 0.1f)});
    ads->PlayRewardedSound();
    ads->PlayFailSound();
    // Two calls but one start: the reward sound plays and the fail sound starts nothing.
    ASSERT_EQ(audio->starts.size(), 1u);
    EXPECT_EQ(audio->starts[0].clip, "pop_reward");
    EXPECT_FLOAT_EQ(audio->starts[0].volume, 1.f);
    ads->Toast("");  // nothing to show, and no toast panel needed for it
}

TEST_F(AdsPlacements, TheBannerExtensionFollowsTheAdsRemovedFlag) {
    // Lets the kit's own banner work at start pass by. The counters are then read once and
    // compared as differences, so the number of earlier shows and hides does not matter.
    RunFor(3.5);
    const int shows = sims.ads->bannerShows(), hides = sims.ads->bannerHides();
    AdManagerExtension::ExecuteBanner(nullptr);
    Frames(2);
    EXPECT_EQ(sims.ads->bannerShows(), shows + 1);
    AdManagerExtension::UnexecuteBanner(nullptr);
    Frames(2);
    EXPECT_EQ(sims.ads->bannerHides(), hides + 1);
    // With ads removed neither call reaches the service: both counters stay one above the starting
    // values. The hide is dropped as well as the show.
    AccessData::SetRemoveAds(true);
    AdManagerExtension::ExecuteBanner(nullptr);
    AdManagerExtension::UnexecuteBanner(nullptr);
    Frames(2);
    EXPECT_EQ(sims.ads->bannerShows(), shows + 1);
    EXPECT_EQ(sims.ads->bannerHides(), hides + 1);
}

// ---- the gate's threshold -------------------------------------------------------------------------

struct ThresholdCase {
    // Selects whether a kit with a configuration exists. Without one the manager falls back to its
    // built-in threshold.
    bool withConfig;
    int level;
    bool shows;
};
class InterstitialThreshold : public ShellTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(InterstitialThreshold, AboveTheConfiguredLevelOrAboveSixWithoutAConfiguration) {
    // A kit left over from an earlier test would bring its configuration along and spoil the cases
    // that need none.
    AdsKit::ResetStatics();
    eng::Object::Create("player")->AddComponent<PlayerManager>();
    PlayerManager::Instance()->SetPlayerLevel(GetParam().level);
    // In the cases without a configuration no frame is run after this, so the manager has not
    // started and has not created a kit of its own.
    AdsManager* ads = eng::Object::Create("ads")->AddComponent<AdsManager>();
    adstest::Sims sims;
    if (GetParam().withConfig) {
        sims = adstest::Install();
        AdsKit::Initialize(adstest::Unpaced(), ads, ads, ads);
        Frames(2);
        ASSERT_NE(AdsKit::Instance()->Config(), nullptr);
    }
    EXPECT_EQ(ads->CanShowInterstitial(), GetParam().shows) << GetParam().level;
    // The flag overrides the level in each case, including those where the level alone would allow
    // the interstitial.
    AccessData::SetRemoveAds(true);
    EXPECT_FALSE(ads->CanShowInterstitial());
    EXPECT_FALSE(ads->CanShowBanner());
    EXPECT_TRUE(ads->AdsRemoved());
    AccessData::SetRemoveAds(false);
    // Holds at each tested level, even 3, because the banner depends on the flag and not on the
    // level.
    EXPECT_TRUE(ads->CanShowBanner());
    AdsKit::ResetStatics();
}

// Each pair sits on both sides of its limit: 3 is refused and 4 allowed with the test
// configuration, 6 refused and 7 allowed without one.
INSTANTIATE_TEST_SUITE_P(Levels, InterstitialThreshold,
                         ::testing::Values(ThresholdCase{true, 3, false}, ThresholdCase{true, 4, true},
                                           ThresholdCase{false, 6, false}, ThresholdCase{false, 7, true}),
                         [](const auto& info) {
                             // Gives names such as kit_level3 or nokit_level7. GoogleTest needs
                             // them to be unique within the suite and made of letters, digits and
                             // underscores.
                             return std::string(info.param.withConfig ? "kit" : "nokit") + "_level" +
                                    std::to_string(info.param.level);
                         });

// ---- the legacy flag ------------------------------------------------------------------------------

struct MigrationCase {
    std::optional<int> legacy;  // "RemoveAds" in the plain store, none when absent
    bool flagBefore;
    bool flagAfter;
};
class RemoveAdsMigration : public ShellTest, public ::testing::WithParamInterface<MigrationCase> {};

TEST_P(RemoveAdsMigration, TheFlagIsCarriedOverAndTheOldKeyIsGoneEvenAfterAKill) {
    const MigrationCase c = GetParam();
    if (c.legacy) eng::Stores::Plain().SetInt(AdsManager::LegacyRemoveAdsKey, *c.legacy);
    AccessData::SetRemoveAds(c.flagBefore);
    // Makes the starting state durable, so whatever differs after the restart was written by the
    // migration.
    eng::Stores::SaveAll();
    // No frame is run; the migration is called directly so that its result can be checked. It
    // returns true even when there is no legacy key to move.
    AdsManager* ads = eng::Object::Create("ads")->AddComponent<AdsManager>();
    EXPECT_TRUE(ads->MigrateLegacyRemoveAds());
    // Killed right after: only what the migration wrote itself survives.
    RestartStore();
    EXPECT_EQ(AccessData::IsAdsRemoved(), c.flagAfter);
    EXPECT_FALSE(eng::Stores::Plain().HasKey(AdsManager::LegacyRemoveAdsKey));
}

// The cases combine a legacy value of 1, 0 or none with the flag off and on. The flag afterwards
// is true when it was true before or the legacy value was 1.
INSTANTIATE_TEST_SUITE_P(Cases, RemoveAdsMigration,
                         ::testing::Values(MigrationCase{1, false, true}, MigrationCase{1, true, true},
                                           MigrationCase{0, false, false}, MigrationCase{0, true, true},
                                           MigrationCase{{}, false, false}, MigrationCase{{}, true, true}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

class RemoveAdsCommit : public ShellTest {};

TEST_F(RemoveAdsCommit, AMigrationWhoseFlagCannotBeCommittedKeepsTheOldKeyForTheNextStart) {
    eng::Stores::Plain().SetInt(AdsManager::LegacyRemoveAdsKey, 1);
    eng::Stores::SaveAll();
    const std::string secure = dir.File("store/secure.db");
    // The trigger makes SQLite abort each insert into the secure database, while the plain store
    // can still be written. The flag therefore cannot be saved, although deleting the old key
    // would succeed.
    ASSERT_EQ(store_test::Exec(secure,
                               "CREATE TRIGGER refuse BEFORE INSERT ON kv "
                               "BEGIN SELECT RAISE(ABORT, 'disk says no'); END"),
              "");
    AdsManager* ads = eng::Object::Create("ads")->AddComponent<AdsManager>();
    // The old key may go only after the new flag is committed. In the other order a failed commit
    // would lose the purchase from both stores.
    EXPECT_FALSE(ads->MigrateLegacyRemoveAds());
    // Reopening the stores drops values that were only held in memory, so the checks below see
    // what was really saved.
    RestartStore();
    EXPECT_FALSE(AccessData::IsAdsRemoved());
    EXPECT_EQ(eng::Stores::Plain().GetInt(AdsManager::LegacyRemoveAdsKey, 0), 1)
        << "the purchase is not lost";

    ASSERT_EQ(store_test::Exec(secure, "DROP TRIGGER refuse"), "");
    // With the trigger gone, a new manager plays the next start. The old key is still there, so
    // the migration can be repeated and now completes.
    ads = eng::Object::Create("ads")->AddComponent<AdsManager>();
    EXPECT_TRUE(ads->MigrateLegacyRemoveAds());
    RestartStore();
    EXPECT_TRUE(AccessData::IsAdsRemoved());
    EXPECT_FALSE(eng::Stores::Plain().HasKey(AdsManager::LegacyRemoveAdsKey));
}

}  // namespace
