// The weekly sign-in on a fake wall clock: the week laid out on the local calendar (a table of
// first starts and day changes, a zone offset included), the rechecks every fifth tick, the week's
// end at Monday 00:00 local, claims and their points, and a day paid only once a week.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/state/FuncOpenManager.h"
#include "tasks/SignInManager.h"
#include "tests/data/StateFixture.h"
#include "tests/tasks/QuestTables.h"

namespace {

using namespace statefixture;
using State = GameManagerEnums::E_RewardState;
using ID = ActionEnums::ActionID;

constexpr double kMonday = 1799020800;  // 2027-01-04 00:00 UTC, a Monday
constexpr double kDay = 86400;
constexpr State E = State::Expired, N = State::NotYet, T = State::Enable, C = State::Claimed;

class SignIn : public StateTest {
  protected:
    void ChangeTables(TableJson& t) override { questtables::AddAll(t); }
    void SetUp() override {
        StateTest::SetUp();
        StartGame();
        questtables::StartExchange();
    }
    // Starts the sign-in at local clock time `local` (zone offset `offset` seconds).
    void StartAt(double local, int64_t offset = 0) {
        clock->SetZoneOffset(offset);
        clock->Set(local - static_cast<double>(offset));
        bus = eng::Object::Create("bus")->AddComponent<BusListener>();
        bus->Listen(ID::UpdateSignInDailyReward);
        signIn = eng::Object::Find("managers")->AddComponent<SignInManager>();
        signIn->InitData();
    }
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) TimeManager::Instance()->PostEvent("SignIn", 1);
    }
    void SetLocal(double local) { clock->Set(local - static_cast<double>(eng::WallClock::ZoneOffset())); }
    std::vector<State> Days() const {
        std::vector<State> out;
        for (const auto& d : signIn->saveSignInDataObject.signInDataList) out.push_back(d.state);
        return out;
    }
    double Spools() { return goods->GetUserGoodsById(kSpool)->count.ToDouble(); }
    int WeekPosts() const { return static_cast<int>(bus->posts.size()); }

    SignInManager* signIn = nullptr;
    BusListener* bus = nullptr;
};

TEST_F(SignIn, TheWeekIsLaidOutOnTheLocalCalendar) {
    struct Case {
        const char* name;
        double local;
        int64_t offset;
        std::vector<State> days;
        double weekEnd;
    };
    const std::vector<Case> cases = {
        {"a first start on a Wednesday",
         kMonday + 2 * kDay + 36000,
         0,
         {E, E, T, N, N, N, N},
         kMonday + 7 * kDay},
        {"a first start on a Monday", kMonday + 5, 0, {T, N, N, N, N, N, N}, kMonday + 7 * kDay},
        {"a first start on a Sunday: the week ends that night",
         kMonday + 6 * kDay + 3600,
         0,
         {E, E, E, E, E, E, T},
         kMonday + 7 * kDay},
        {"the last second of Sunday", kMonday + 7 * kDay - 0.5, 0, {E, E, E, E, E, E, T}, kMonday + 7 * kDay},
        {"Sunday in UTC is Monday nine hours east",
         kMonday + 7 * kDay + 5 * 3600,
         9 * 3600,
         {T, N, N, N, N, N, N},
         kMonday + 14 * kDay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Stores::Secure().DeleteKey(SignInManager::SignInJsonKey);
        eng::Stores::Secure().DeleteKey(SignInManager::RefreshKey);
        if (signIn) eng::Destroy(signIn);
        if (bus) eng::Destroy(bus->gameObject());
        Frame(0.01);
        StartAt(c.local, c.offset);
        EXPECT_EQ(Days(), c.days) << "laid out at load";
        EXPECT_EQ(SignInManager::GetSignRefreshTime(), 0) << "no week end before the first tick";
        Tick();
        EXPECT_EQ(Days(), c.days) << "and again at the first tick";
        EXPECT_EQ(WeekPosts(), 1);
        EXPECT_DOUBLE_EQ(SignInManager::GetSignRefreshTime(), c.weekEnd);
        EXPECT_EQ(signIn->saveSignInDataObject.nextRefreshTime, 0);
    }
}

TEST_F(SignIn, MidnightMovesTheDaysWithinFiveTicksAndAClaimedDayStaysClaimed) {
    StartAt(kMonday + 3 * kDay - 3);  // Wednesday 23:59:57
    Tick();
    SetLocal(kMonday + 3 * kDay + 1);
    Tick(4);  // the fifth tick since the start rechecks
    EXPECT_EQ(Days(), (std::vector<State>{E, E, E, T, N, N, N}));

    // Claimed on Thursday, it stays claimed on Friday.
    signIn->GetDayRewards(4, nullptr);
    SetLocal(kMonday + 4 * kDay + 1);
    Tick(4);
    EXPECT_EQ(Days(), (std::vector<State>{E, E, E, C, N, N, N})) << "not yet the fifth tick";
    Tick();
    EXPECT_EQ(Days(), (std::vector<State>{E, E, E, C, T, N, N}));
}

TEST_F(SignIn, SundayToMondayStartsANewWeekAndKeepsTheScoreAndTheBoxes) {
    StartAt(kMonday + 5 * kDay + 100);  // Saturday
    Tick();
    signIn->GetDayRewards(6, nullptr);
    signIn->GetDayRewards(1, nullptr);  // an expired day, after its ad
    signIn->GetDayRewards(2, nullptr);
    EXPECT_EQ(signIn->saveSignInDataObject.totalSignInScore, 3);
    EXPECT_EQ(signIn->saveSignInDataObject.signInTotalRecord[0].state, State::Enable);
    const int posts = WeekPosts();
    SetLocal(kMonday + 7 * kDay + 2);
    Tick();
    EXPECT_EQ(WeekPosts(), posts + 1);
    EXPECT_EQ(Days(), (std::vector<State>{T, N, N, N, N, N, N}));
    EXPECT_EQ(signIn->saveSignInDataObject.totalSignInScore, 3);
    EXPECT_EQ(signIn->saveSignInDataObject.signInTotalRecord[0].state, State::Enable);
    EXPECT_DOUBLE_EQ(SignInManager::GetSignRefreshTime(), kMonday + 14 * kDay);
}

TEST_F(SignIn, AnAbsenceAcrossTwoWeeksLaysOutTheWeekOfTheReturn) {
    StartAt(kMonday + 2 * kDay);
    Tick();
    signIn->GetDayRewards(3, nullptr);
    SetLocal(kMonday + 18 * kDay + 600);  // Friday, two weeks on
    Tick();
    EXPECT_EQ(Days(), (std::vector<State>{E, E, E, E, T, N, N}));
    EXPECT_DOUBLE_EQ(SignInManager::GetSignRefreshTime(), kMonday + 21 * kDay);
}

// The week used to end at Sunday 23:59:59: a tick in that last second found it passed, stored the
// same end again and laid out a week with Sunday claimable, so a claimed Sunday paid twice.
TEST_F(SignIn, AClaimedSundayIsNeverPaidTwiceAndMondayOpensOnce) {
    StartAt(kMonday + 6 * kDay + 3600);
    Tick();
    const double spools = Spools();
    signIn->GetDayRewards(7, nullptr);
    EXPECT_DOUBLE_EQ(Spools(), spools + 7);
    const int posts = WeekPosts();
    SetLocal(kMonday + 7 * kDay - 0.5);
    Tick();
    EXPECT_EQ(WeekPosts(), posts) << "the week has half a second left";
    EXPECT_EQ(Days().back(), C);
    signIn->GetDayRewards(7, nullptr);
    EXPECT_DOUBLE_EQ(Spools(), spools + 7);
    SetLocal(kMonday + 7 * kDay + 0.5);
    Tick();
    Tick();
    EXPECT_EQ(WeekPosts(), posts + 1) << "Monday opens once";
    EXPECT_EQ(Days(), (std::vector<State>{T, N, N, N, N, N, N}));
    EXPECT_EQ(signIn->saveSignInDataObject.totalSignInScore, 1);
}

TEST_F(SignIn, ADayClaimedOnceIsNeverPaidAgainWhicheverWayTheClockMoves) {
    struct Move {
        const char* name;
        double away;  // the detour, then back to the Tuesday of the claim
    };
    for (const Move& m : {Move{"a week ahead", 7 * kDay}, Move{"a year ahead", 365 * kDay},
                          Move{"a day back", -kDay}, Move{"a week back", -7 * kDay}}) {
        SCOPED_TRACE(m.name);
        Restart();
        questtables::StartExchange();
        eng::Stores::Secure().DeleteKey(SignInManager::SignInJsonKey);
        eng::Stores::Secure().DeleteKey(SignInManager::RefreshKey);
        StartAt(kMonday + kDay + 3600);  // Tuesday
        Tick();
        const double spools = Spools();
        signIn->GetDayRewards(2, nullptr);
        const double paid = Spools() - spools;
        ASSERT_GT(paid, 0);
        // The detour: the week there is laid out anew, and its own Tuesday is paid there.
        SetLocal(kMonday + kDay + 3600 + m.away);
        Tick(6);
        signIn->GetDayRewards(2, nullptr);
        const double detour = Spools();
        // Back on the Tuesday of the claim: it shows claimed and pays nothing again.
        SetLocal(kMonday + kDay + 7200);
        Tick(6);
        EXPECT_EQ(Days()[1], C);
        EXPECT_EQ(Days()[0], E) << "Monday passed unclaimed";
        signIn->GetDayRewards(2, nullptr);
        EXPECT_DOUBLE_EQ(Spools(), detour);
        // The week ends where this week ends, not where the detour's did.
        EXPECT_DOUBLE_EQ(SignInManager::GetSignRefreshTime(), kMonday + 7 * kDay);
        // And the next day is paid as usual.
        SetLocal(kMonday + 2 * kDay + 60);
        Tick(6);
        signIn->GetDayRewards(3, nullptr);
        EXPECT_GT(Spools(), detour);
    }
}

TEST_F(SignIn, EachClaimAddsOnePointAndADayPaysOnceAWeek) {
    StartAt(kMonday + 6 * kDay + 60);  // Sunday: every day claimable, six of them by ad
    Tick();
    EXPECT_FALSE(FuncOpenManager::IsAllActRewardClaimed(GameData::E_Activity::SignIn)) << "today waits";
    const double spools = Spools();
    for (int d = 1; d <= 7; ++d) signIn->GetDayRewards(d, nullptr);
    EXPECT_DOUBLE_EQ(Spools(), spools + 28);
    EXPECT_EQ(signIn->saveSignInDataObject.totalSignInScore, 7);
    // Two completions of one day's ad: the second pays nothing and adds nothing.
    signIn->GetDayRewards(3, nullptr);
    EXPECT_EQ(signIn->saveSignInDataObject.totalSignInScore, 7);
    EXPECT_DOUBLE_EQ(Spools(), spools + 28);
    EXPECT_EQ(Days(), std::vector<State>(7, C));
    // The first two boxes (needs 2 and 5) opened; nothing else is left but them.
    EXPECT_EQ(signIn->saveSignInDataObject.signInTotalRecord[1].state, State::Enable);
    EXPECT_EQ(signIn->saveSignInDataObject.signInTotalRecord[2].state, State::Disable);
    signIn->GetSignInTotalRewards(0, nullptr);
    signIn->GetSignInTotalRewards(1, nullptr);
    EXPECT_DOUBLE_EQ(Spools(), spools + 28 + 10 + 11);
    EXPECT_TRUE(FuncOpenManager::IsAllActRewardClaimed(GameData::E_Activity::SignIn));
    // A day without a row pays nothing.
    signIn->GetDayRewards(9, nullptr);
    EXPECT_EQ(signIn->saveSignInDataObject.totalSignInScore, 7);
}

TEST_F(SignIn, ARestartKeepsTheWeekAndBeforeTheLoadNothingIsWritten) {
    StartAt(kMonday + kDay);
    Tick();
    signIn->GetDayRewards(2, nullptr);
    Restart();
    questtables::StartExchange();
    signIn = eng::Object::Find("managers")->AddComponent<SignInManager>();
    eng::log::Capture capture;
    signIn->SaveData();
    EXPECT_EQ(capture.Count("Your change is lost."), 1);
    signIn->InitData();
    EXPECT_EQ(Days(), (std::vector<State>{E, C, N, N, N, N, N}));
    EXPECT_EQ(signIn->saveSignInDataObject.totalSignInScore, 1);
}

}  // namespace
