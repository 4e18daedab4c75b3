// The five-box score track over its three owners (quests, sign-in, mystic store): how each reads
// its boxes' amounts, which build clears the score, boxes opening by their own needs, and the
// restart only after all five were claimed.
#include <gtest/gtest.h>

#include <functional>

#include "tasks/MysticStoreManager.h"
#include "tasks/QuestManager.h"
#include "tasks/SignInManager.h"
#include "tests/data/StateFixture.h"
#include "tests/tasks/QuestTables.h"

namespace {

using namespace statefixture;
using State = GameManagerEnums::E_RewardState;

// Runs one sequence over three managers that keep their scores and boxes in differently named
// records. Owners wraps each manager in the same set of functions, so the test body knows nothing
// of the differences except the amounts and what a build does to the score.
class Track : public StateTest {
  protected:
    void ChangeTables(TableJson& t) override { questtables::AddAll(t); }
    void SetUp() override {
        StateTest::SetUp();
        // The three managers are added to a running game, and each builds its five boxes in its
        // own InitData.
        StartGame();
        questtables::StartExchange();
        quests->InitData();
        signIn = eng::Object::Find("managers")->AddComponent<SignInManager>();
        signIn->InitData();
        store = eng::Object::Find("managers")->AddComponent<MysticStoreManager>();
        store->InitData();
    }
    // One owner's track, seen the same way.
    struct Owner {
        const char* name;
        // Returns a reference so that the test can set the score directly, without earning points
        // through quests, sign-ins or purchases.
        std::function<int&()> score;
        std::function<int(int)> need;
        // Overwrites the need of a built box; its state does not follow until update is called.
        std::function<void(int, int)> setNeed;
        std::function<State(int)> state;
        std::function<double(int)> count;
        // The first builds the boxes anew, the second opens those whose need the score has
        // reached. Only the build can touch the score, and only for the store.
        std::function<void()> build, update;
        std::function<void(int)> claim;
        bool buildClears;
    };
    // The order of this list matters: the test matches it by index with its rows of expected
    // amounts.
    std::vector<Owner> Owners() {
        // The lambdas copy these pointers, so they stay usable after the function returns. They
        // look up the box by index on each call and hold no reference into a list, so a build may
        // replace the boxes between calls.
        auto* q = quests;
        auto* s = signIn;
        auto* m = store;
        return {
            {"quests", [q]() -> int& { return q->userQuestList.TotalDailyScore; },
             [q](int i) {
                 return q->userQuestList.userDailyRewardRecord[static_cast<size_t>(i)].needDailyScore;
             },
             [q](int i, int v) {
                 q->userQuestList.userDailyRewardRecord[static_cast<size_t>(i)].needDailyScore = v;
             },
             [q](int i) {
                 return q->userQuestList.userDailyRewardRecord[static_cast<size_t>(i)].rewardState;
             },
             [q](int i) {
                 return q->userQuestList.userDailyRewardRecord[static_cast<size_t>(i)].count.ToDouble();
             },
             [q] { q->RefreshReward(); }, [q] { q->UpdateDailyReward(); },
             [q](int i) { q->GetDailyQuestRewards(i, nullptr); }, false},
            {"sign-in", [s]() -> int& { return s->saveSignInDataObject.totalSignInScore; },
             [s](int i) { return s->saveSignInDataObject.signInTotalRecord[static_cast<size_t>(i)].score; },
             [s](int i, int v) {
                 s->saveSignInDataObject.signInTotalRecord[static_cast<size_t>(i)].score = v;
             },
             [s](int i) { return s->saveSignInDataObject.signInTotalRecord[static_cast<size_t>(i)].state; },
             [s](int i) { return s->saveSignInDataObject.signInTotalRecord[static_cast<size_t>(i)].count; },
             [s] { s->RefreshTotalReward(); }, [s] { s->UpdateTotalReward(); },
             [s](int i) { s->GetSignInTotalRewards(i, nullptr); }, false},
            {"mystic store", [m]() -> int& { return m->saveMysticStore.TotalScore; },
             [m](int i) {
                 return m->saveMysticStore.userMysticStoreRewards[static_cast<size_t>(i)].needScore;
             },
             [m](int i, int v) {
                 m->saveMysticStore.userMysticStoreRewards[static_cast<size_t>(i)].needScore = v;
             },
             [m](int i) {
                 return m->saveMysticStore.userMysticStoreRewards[static_cast<size_t>(i)].rewardState;
             },
             [m](int i) { return m->saveMysticStore.userMysticStoreRewards[static_cast<size_t>(i)].count; },
             [m] { m->RefreshReward(); }, [m] { m->UpdateMysticReward(); },
             [m](int i) { m->GetMysticStoreRewards(i, nullptr); }, true},
        };
    }
    SignInManager* signIn = nullptr;
    MysticStoreManager* store = nullptr;
};

// Each owner goes through the same steps on its own record: amounts as built, the build's effect
// on the score, opening, a refused claim, and the restart after the fifth claim.
TEST_F(Track, TheThreeOwnersBuildOpenClaimAndRestartAlike) {
    // The first quest box pays by the offline earning, so its amount is worked out from the
    // current rate: at a rate of 100 it would be 205. The other boxes have plain numbers.
    const double rate = EarningManager::ComputeOfflineEarning().ToDouble();
    const std::vector<std::vector<double>> counts = {
        {2 * rate + 5, 1, 2, 3, 4}, {10, 11, 12, 13, 14}, {20, 21, 22, 23, 24}};
    // Same order as the rows above: quests, sign-in, mystic store.
    const auto owners = Owners();
    for (size_t k = 0; k < owners.size(); ++k) {
        const Owner& o = owners[k];
        SCOPED_TRACE(o.name);
        // Read before anything is changed, so these are the amounts InitData built.
        for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(o.count(i), counts[k][static_cast<size_t>(i)]) << i;

        // The build clears the score only for the store.
        o.score() = 7;
        o.build();
        // The 7 was put in just before the build, so a build that wipes the score shows as 0.
        EXPECT_EQ(o.score(), o.buildClears ? 0 : 7);

        // A box whose need is below an earlier box's opens first.
        o.setNeed(0, 50);
        // After the build, which would set the needs again. A score of 10 reaches 3 but not 50, so
        // box 1 opens while box 0 stays shut: each box is compared with its own need, not in turn.
        o.setNeed(1, 3);
        o.score() = 10;
        o.update();
        EXPECT_EQ(o.state(0), State::Disable);
        EXPECT_EQ(o.state(1), State::Enable);
        o.claim(0);  // not open: nothing
        EXPECT_EQ(o.state(0), State::Disable);

        // Far past every need: all open; four claims leave the track, the fifth restarts it at 0.
        o.score() = 100000;
        o.update();
        // Box 1 was open already and a further update leaves it so.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(o.state(i), State::Enable) << i;
        for (int i = 0; i < 4; ++i) o.claim(i);
        // Claiming takes no points from the score; with one box left the track stands as it was.
        EXPECT_EQ(o.score(), 100000);
        // A claimed box stays claimed until the whole track restarts.
        EXPECT_EQ(o.state(3), State::Claimed);
        // The last unclaimed box: this claim both pays it and restarts the track, so no separate
        // call is needed for the score and states checked below.
        o.claim(4);
        EXPECT_EQ(o.score(), 0) << "points beyond the last box are gone";
        for (int i = 0; i < 5; ++i) EXPECT_EQ(o.state(i), State::Disable) << i;
    }
}

}  // namespace
