// The plugs through which the base reaches the features. A plug without a fallback that nobody
// sets fails in silence (a spend with no effect, a red dot that never shows), so once the real
// game has started a settled harbour every one of them is set.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/state/ActivityManager.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/RewardRoad.h"
#include "data/state/StateOutlets.h"
#include "framework/ui/AppController.h"
#include "framework/ui/UIOutlets.h"
#include "support/GameHarness.h"

namespace {

using E = GameData::E_Activity;

struct Plug {
    std::string name;
    bool set;
};

std::vector<Plug> PlugsWithoutFallback() {
    return {
        {"StateOutlets::FxPopCurrency", bool(StateOutlets::FxPopCurrency)},
        {"StateOutlets::ReleaseLockedBerths", bool(StateOutlets::ReleaseLockedBerths)},
        {"StateOutlets::SpawnX10GiftBox", bool(StateOutlets::SpawnX10GiftBox)},
        {"StateOutlets::GrowRunSlots", bool(StateOutlets::GrowRunSlots)},
        {"QuestOutlets::CountFish", bool(QuestOutlets::CountFish)},
        {"QuestOutlets::CountCoins", bool(QuestOutlets::CountCoins)},
        {"QuestOutlets::CountRubies", bool(QuestOutlets::CountRubies)},
        {"UIOutlets::ShowBanner", bool(UIOutlets::ShowBanner)},
        {"UIOutlets::HideBanner", bool(UIOutlets::HideBanner)},
        {"UIOutlets::ShowInterstitial", bool(UIOutlets::ShowInterstitial)},
        {"UIOutlets::ResumeGuide", bool(UIOutlets::ResumeGuide)},
        {"UIOutlets::InitLevelBar", bool(UIOutlets::InitLevelBar)},
        {"UIOutlets::HasTalk", bool(UIOutlets::HasTalk)},
        {"UIOutlets::RateMayShow", bool(UIOutlets::RateMayShow)},
        {"UIOutlets::RateShown", bool(UIOutlets::RateShown)},
        {"UIOutlets::NotifyEnabled", bool(UIOutlets::NotifyEnabled)},
        {"UIOutlets::SetNotifyEnabled", bool(UIOutlets::SetNotifyEnabled)},
        {"UIOutlets::RequestNotifyPermission", bool(UIOutlets::RequestNotifyPermission)},
        {"UIOutlets::CancelAllNotifications", bool(UIOutlets::CancelAllNotifications)},
        {"RewardHooks::Experience", bool(RewardHooks::Experience)},
        {"RewardHooks::SeasonPassScore", bool(RewardHooks::SeasonPassScore)},
        {"RewardHooks::PointsRewards", bool(RewardHooks::PointsRewards)},
        {"RewardHooks::QuestCups", bool(RewardHooks::QuestCups)},
        {"RewardHooks::MysticScore", bool(RewardHooks::MysticScore)},
        {"FuncOpenOutlets::updateSeaMonster", bool(FuncOpenOutlets::updateSeaMonster)},
        {"AppController::isGroundLoaded", bool(AppController::isGroundLoaded)},
        {"AppController::checkOfflineDropStuff", bool(AppController::checkOfflineDropStuff)},
    };
}

bool RedDotPlugged(E type) {
    auto it = FuncOpenOutlets::allRewardClaimed.find(type);
    return it != FuncOpenOutlets::allRewardClaimed.end() && it->second;
}

bool EventLinked(E type) {
    auto it = ActivityOutlets::events.find(type);
    return it != ActivityOutlets::events.end() && it->second.managersPresent && it->second.resetProgress;
}

}  // namespace

TEST(Wiring, EveryPlugWithoutAFallbackIsSetOnceTheHarbourHasSettled) {
    GameHarness h;
    ASSERT_TRUE(h.StartToSettledHarbour());
    for (const Plug& p : PlugsWithoutFallback()) EXPECT_TRUE(p.set) << p.name << " is set by nothing";
    // The features whose buttons can show a red dot answer for it; the workshop is asked directly.
    for (E type : {E::Roulette, E::Quest, E::SignIn, E::DailyTruck, E::Monster, E::SimpleExchange,
                   E::SeasonPass, E::PreciousNormal, E::PreciousAdvance, E::Treasure, E::MysticStore})
        EXPECT_TRUE(RedDotPlugged(type)) << "no red-dot plug for " << static_cast<int>(type);
    // Every event of the calendar is linked to its managers.
    for (E type : ActivityManager::CalendarActivities())
        EXPECT_TRUE(EventLinked(type)) << "no calendar link for " << static_cast<int>(type);
    h.Stop();
}
