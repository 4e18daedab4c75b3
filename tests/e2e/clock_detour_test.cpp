// Every stored countdown against a device clock that moves both ways. The real game runs; each
// countdown is started (as a player starts it) at one clock reading, and the clock is then set
// back: a day, or a year after a session spent a year ahead. After a few ticks every countdown is
// at most its own period, the ruby prices derived from the time left are those of at most that
// period, and a sign-in day claimed before the move pays nothing again.
#include <gtest/gtest.h>

#include <functional>

#include "data/state/AccessData.h"
#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "engine/util/WallClock.h"
#include "framework/util/Utility.h"
#include "harbour/ships/PlaneBoxManager.h"
#include "progression/ConsumerManager.h"
#include "support/GameHarness.h"
#include "tasks/DailyTruckDialog.h"
#include "tasks/DailyTruckManager.h"
#include "tasks/MysticStoreManager.h"
#include "tasks/QuestManager.h"
#include "tasks/RouletteManager.h"
#include "tasks/SignInManager.h"

namespace {

constexpr double kDay = 86400;

double Now() { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }

// One stored countdown: how to start it, how long it is, and the time it has left.
struct Countdown {
    const char* name;
    double period;
    std::function<void()> start;
    std::function<double()> left;
};

std::vector<Countdown> Countdowns() {
    using Truck = DailyTruckManager;
    return {
        {"truck trip", GameConfig::TruckRunTime,
         [] {
             auto& s = Truck::Instance()->saveDailyTruckList;
             s.progressState = Truck::E_progressState::Progress;
             s.progressTime = Now() + GameConfig::TruckRunTime;
             Truck::Instance()->SaveData();
         },
         [] { return Truck::Instance()->saveDailyTruckList.progressTime - Now(); }},
        {"truck choices", GameConfig::TruckRefreshTime,
         [] {
             Truck::Instance()->saveDailyTruckList.resourceRefreshTime = Now() + GameConfig::TruckRefreshTime;
             Truck::Instance()->SaveData();
         },
         [] { return Truck::Instance()->saveDailyTruckList.resourceRefreshTime - Now(); }},
        {"spin refresh", GameConfig::RouletteRefreshTime,
         [] { RouletteManager::SetRouletteRefreshTime(Now() + GameConfig::RouletteRefreshTime); },
         [] { return RouletteManager::GetRouletteRefreshTime() - Now(); }},
        {"store restock", MysticStoreManager::MysticStoreRefreshTime,
         [] {
             MysticStoreManager::SetMysticStoreRefreshTime(Now() +
                                                           MysticStoreManager::MysticStoreRefreshTime);
         },
         [] { return MysticStoreManager::GetMysticStoreRefreshTime() - Now(); }},
        {"sign-in week", 7 * kDay, [] {},
         [] {
             SignInManager::Instance()->RefreshTimeTick(0);
             return SignInManager::GetSignRefreshTime() - Now();
         }},
        {"quest refresh", QuestManager::QuestRefreshTime, [] { QuestManager::SetQuestItemRefreshTime(); },
         [] { return QuestManager::GetQuestItemRefreshTime() + QuestManager::QuestRefreshTime - Now(); }},
        {"customers' extra rewards", kDay, [] { ConsumerManager::SetConsumerOtherRewardTime(Now() + kDay); },
         [] { return ConsumerManager::GetConsumerOtherRewardTime() - Now(); }},
        {"x4 gift box", GameConfig::X4GetADGiftBoxTime,
         [] { PlaneBoxManager::SetADGiftBoxTime("x4", Now()); },
         [] { return PlaneBoxManager::GetADGiftBoxTime("x4") + GameConfig::X4GetADGiftBoxTime - Now(); }},
        {"booster", AccessData::BoosterLongestSeconds,
         [] {
             AccessData::SetActionTime(GameData::E_Activity::Booster,
                                       Now() + AccessData::BoosterLongestSeconds);
         },
         [] { return AccessData::GetActionTime(GameData::E_Activity::Booster) - Now(); }},
        {"map cats", GameConfig::DefMapCatRefreshTime,
         [] { GameSaveAndLoadManager::SetMapCatRefreshTime(Now() + GameConfig::DefMapCatRefreshTime); },
         [] { return GameSaveAndLoadManager::GetMapCatRefreshTime() - Now(); }},
        {"workshop job", 240,
         [] {
             auto& list = GoodsManager::Instance()->saveMake.MakeList;
             ASSERT_FALSE(list.empty());
             list[0]->state = GoodsManager::E_MakeState::Progressing;
             list[0]->startTime = Now();
             list[0]->duration = 240;
             GoodsManager::Instance()->SaveWorkShop();
         },
         [] {
             GoodsManager::Instance()->CheckMakeListState();
             const auto& job = *GoodsManager::Instance()->saveMake.MakeList[0];
             return job.startTime + job.duration - Now();
         }},
    };
}

struct Move {
    const char* name;
    double before;  // where the clock is when the countdowns start (from the first start)
    double back;    // then set back by this much
};

void PrintTo(const Move& m, std::ostream* os) { *os << m.name; }

class ClockDetour : public ::testing::TestWithParam<Move> {};

TEST_P(ClockDetour, EveryCountdownIsAtMostItsOwnPeriodAndNothingIsPaidTwice) {
    const Move m = GetParam();
    GameHarness h;
    ASSERT_TRUE(h.StartToSettledHarbour());
    auto clock = std::dynamic_pointer_cast<eng::FakeWallClock>(eng::WallClock::Source());
    ASSERT_TRUE(clock);
    // The day's sign-in is claimed at the start; the detour's own day is claimed there.
    SignInManager* signIn = SignInManager::Instance();
    signIn->RefreshTimeTick(0);
    const int today = SignInManager::GetCurrentDayOfWeek();
    signIn->GetDayRewards(today, nullptr);
    if (m.before != 0) {
        clock->Advance(m.before);  // a session there: the features roll over to that date
        game::drive::Wait(7);
        signIn->GetDayRewards(SignInManager::GetCurrentDayOfWeek(), nullptr);
    }
    const int score = signIn->saveSignInDataObject.totalSignInScore;
    // Every countdown started at that clock reading.
    const auto countdowns = Countdowns();
    for (const Countdown& c : countdowns) c.start();
    game::drive::Wait(1.5);

    clock->Advance(-m.back);
    game::drive::Wait(7);  // every feature's ticks, the sign-in's rechecks included
    for (const Countdown& c : countdowns) {
        SCOPED_TRACE(c.name);
        const double left = c.left();
        EXPECT_LE(left, c.period + 1e-6) << "a countdown longer than its own period";
    }
    // The prices derived from the truck's time left: at most those of the whole period.
    const auto& truck = DailyTruckManager::Instance()->saveDailyTruckList;
    EXPECT_LE(DailyTruckDialog::RubyPrice(truck.progressTime - Now()),
              DailyTruckDialog::RubyPrice(GameConfig::TruckRunTime));
    EXPECT_EQ(DailyTruckDialog::RubyPrice(GameConfig::TruckRunTime), 40) << "an 8-hour trip costs 40 rubies";
    EXPECT_LE(DailyTruckDialog::RubyPrice(truck.resourceRefreshTime - Now()),
              DailyTruckDialog::RubyPrice(GameConfig::TruckRefreshTime));

    // Back on the day of the first claim: it pays nothing again.
    if (m.before == 0) {
        clock->Advance(m.back);
        game::drive::Wait(7);
    }
    ASSERT_EQ(SignInManager::GetCurrentDayOfWeek(), today);
    signIn->GetDayRewards(today, nullptr);
    EXPECT_EQ(signIn->saveSignInDataObject.totalSignInScore, score) << "a sign-in day paid twice";
    // A restart keeps every countdown capped.
    ASSERT_TRUE(h.Restart(1));
    for (const Countdown& c : Countdowns()) {
        SCOPED_TRACE(std::string("after a restart: ") + c.name);
        EXPECT_LE(c.left(), c.period + 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, ClockDetour,
                         ::testing::Values(Move{"ADayBack", 0, kDay},
                                           Move{"AYearAheadThenBack", 365 * kDay, 365 * kDay},
                                           Move{"AWeekAheadThenBack", 7 * kDay, 7 * kDay}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
