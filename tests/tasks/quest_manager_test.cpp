// The daily quests on a fake wall clock: the first start, the counting hooks, completion and claims
// with the milestone boxes they open, the timed refresh (whole seconds, long absences, a clock set
// back), the ad refresh, the deferred write and a restart from the store.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "data/state/FuncOpenManager.h"
#include "data/state/RewardRoad.h"
#include "tasks/QuestManager.h"
#include "tests/data/StateFixture.h"
#include "tests/tasks/QuestTables.h"

namespace {

using namespace statefixture;
using Type = GameData::E_QuestType;
using State = GameManagerEnums::E_RewardState;
using ID = ActionEnums::ActionID;

// Drives a started game's quest manager and checks its quest states, milestone boxes, bus posts
// and stored JSON. Progress runs one way through the tests: a hook raises a count, a full count
// makes the quest claimable, its claim adds points, and the points open boxes. Time has two
// separate handles, the fake wall clock that a test moves and the timer event that Tick posts, so
// a refresh shows only after both. The tests share the fixture's managers and one bus listener,
// whose list of posts starts empty.
class Quests : public StateTest {
  protected:
    // Reads secondMergeRow while the tables are built, so a subclass has to set the flag before
    // Quests::SetUp runs; setting it in a test body comes too late.
    void ChangeTables(TableJson& t) override {
        questtables::AddAll(t);
        if (secondMergeRow) t.Add<C_Quest>({{"_Id", 9}, {"_Quest_type", 1}, {"_Target", 1}, {"_Rewards", 5}});
    }
    // The listener is attached before InitData and its posts are cleared after it, so whatever
    // loading posts is dropped and a test can expect an empty list until its own first event.
    void SetUp() override {
        StateTest::SetUp();
        StartGame();
        Listen();
        questtables::StartExchange();
        quests->InitData();
        bus->posts.clear();
    }
    void Listen() {
        bus = eng::Object::Create("bus")->AddComponent<BusListener>();
        for (ID id : {ID::UpdateButtonMsgImageState, ID::UpdateDailyReward, ID::AdsRefreshQuestComplete})
            bus->Listen(id);
    }
    // Takes the type's number as the quest id, which works because the first eight rows use the
    // same number for both. The result is dereferenced unchecked, so the quest must exist. Row 9
    // has type 1 and can't be reached this way; use GetQuestStateById(9).
    QuestManager::C_UserQuestState& Quest(Type type) {
        return *quests->GetQuestStateById(static_cast<int>(type));
    }
    double Now() const { return clock->UtcSeconds(); }
    // Posts the timer event straight away and leaves the wall clock where it is; a test that wants
    // time to pass moves the clock first.
    void Tick() { TimeManager::Instance()->PostEvent("Quest", 1); }
    // Fills a quest exactly to its target. Coins and rubies go through their own hooks with the
    // row's target as the amount; the others use the ad completion, which takes a zero-based list
    // position, hence the id minus one.
    void Complete(Type type) {
        const auto& row = *GameTables::Main().gameData().GetC_Quest(static_cast<int>(type));
        if (type == Type::CollectCoin)
            quests->AddCollectCoinCount(row.target());
        else if (type == Type::CollectRuby)
            quests->AddCollectRubyCount(row.target());
        else
            quests->CompLeteQuestById(static_cast<int>(type) - 1);
    }
    // Writes are deferred, so the flush has to come first; without it the parse would read the
    // record as it was before the latest changes.
    nlohmann::json StoredRecord() {
        saves->FlushNow();
        return nlohmann::json::parse(Stored(QuestManager::SaveJsonKey));
    }
    std::vector<State> BoxStates() const {
        std::vector<State> out;
        for (const auto& b : quests->userQuestList.userDailyRewardRecord) out.push_back(b.rewardState);
        return out;
    }

    // Adds a ninth row, a second quest of type 1 with target 1, when set before SetUp.
    bool secondMergeRow = false;
    BusListener* bus = nullptr;
};

TEST_F(Quests, AFirstStartBuildsTheTrackAndTheQuestsAndStampsTheRefresh) {
    const auto& list = quests->userQuestList;
    ASSERT_EQ(list.userDailyRewardRecord.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(list.userDailyRewardRecord[i].needDailyScore, questtables::kQuestNeeds[i]);
        EXPECT_EQ(list.userDailyRewardRecord[i].rewardState, State::Disable);
    }
    // The first box pays offline coins: 2 x the rate of this moment, plus 5.
    const eng::BigNumber rate = EarningManager::ComputeOfflineEarning();
    EXPECT_EQ(list.userDailyRewardRecord[0].count, rate * eng::BigNumber(2) + eng::BigNumber(5));
    EXPECT_EQ(list.userDailyRewardRecord[3].count, eng::BigNumber(3));
    ASSERT_EQ(list.userQuestState.size(), 8u);
    for (const auto& s : list.userQuestState) {
        EXPECT_EQ(s.rewardState, State::Disable);
        EXPECT_EQ(s.value, 0);
        EXPECT_TRUE(s.alpha_value.IsZero());
    }
    // The coin quest keeps its target as a large number in alpha_max_value and leaves the int
    // maxValue at 0; the merge quest uses maxValue. A check that reads the wrong field of the pair
    // sees no target.
    EXPECT_EQ(Quest(Type::CollectCoin).alpha_max_value, eng::BigNumber(1000));
    EXPECT_EQ(Quest(Type::CollectCoin).maxValue, 0);
    EXPECT_EQ(Quest(Type::MergeShip).maxValue, 3);
    // The first start stamps the present moment, so the first timed refresh is a full day away.
    EXPECT_DOUBLE_EQ(eng::Stores::Secure().GetDouble(QuestManager::RefreshTimeKey, 0), Now());
    EXPECT_EQ(list.TotalDailyScore, 0);
    // The first ticks refresh nothing.
    Tick();
    Tick();
    EXPECT_TRUE(bus->posts.empty());
    // The stored record has the game's shape.
    const auto stored = StoredRecord();
    EXPECT_EQ(stored["userQuestState"].size(), 8u);
    EXPECT_EQ(stored["userDailyRewardRecord"][0]["needDailyScore"], 20);
    EXPECT_TRUE(stored["userQuestState"][5]["alpha_max_value"].contains("coefficient"));
}

TEST_F(Quests, EachHookAdvancesTheFirstQuestOfItsType) {
    struct Case {
        const char* name;
        std::function<void()> hook;
        Type type;
        // The expected progress after the hook, counted over the whole table and not per case: the
        // cases share one set of quests. Coins go 250.5 + 100 = 350.5, rubies 3 + 2 = 5, fish 7 +
        // 2 = 9, so moving or removing a case changes the later numbers.
        double progress;
    };
    const std::vector<Case> cases = {
        {"a merge", [&] { quests->AddMergeShipCount(); }, Type::MergeShip, 1},
        {"fish into the depot", [&] { quests->AddCollectFishCount(7); }, Type::CollectFish, 7},
        {"a customer order", [&] { quests->AddCompleteOrdersCount(); }, Type::CompleteOrders, 1},
        {"a spin", [&] { quests->AddPlayRouletteCount(); }, Type::PlayRoulette, 1},
        {"a booster", [&] { quests->AddBoosterCount(); }, Type::Booster, 1},
        {"coins, in large numbers", [&] { quests->AddCollectCoinCount(250.5); }, Type::CollectCoin, 250.5},
        {"the octopus", [&] { quests->AddOctopusKillCount(); }, Type::KillOctopus, 1},
        {"rubies", [&] { quests->AddCollectRubyCount(3); }, Type::CollectRuby, 3},
        {"coins through the wallet",
         [] { CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, 100); }, Type::CollectCoin, 350.5},
        {"rubies through the wallet", [] { CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, 2); },
         Type::CollectRuby, 5},
        {"fish through the depot", [&] { saves->CheckAndAddDepotFish(User_RewardStuff(3, kFishGoods, 2)); },
         Type::CollectFish, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.hook();
        EXPECT_DOUBLE_EQ(quests->QuestProgress(c.type), c.progress);
    }
    // An amount beyond an int stops the count at the largest int.
    quests->AddCollectFishCount(std::numeric_limits<int>::max());
    // The count stood at 9 before this call, so a plain int sum would have overflowed.
    EXPECT_EQ(Quest(Type::CollectFish).value, std::numeric_limits<int>::max());
}

TEST_F(Quests, ACoinQuestPastItsTargetBecomesClaimableAndKeepsCounting) {
    const size_t dots = bus->posts.size();
    // 1500 against a target of 1000: the quest turns claimable in one step and the surplus of 500
    // is kept in the count.
    quests->AddCollectCoinCount(1500);
    EXPECT_EQ(Quest(Type::CollectCoin).rewardState, State::Enable);
    EXPECT_EQ(Quest(Type::CollectCoin).alpha_value, eng::BigNumber(1500)) << "capped only when shown";
    // Reaching the target posts exactly once, with the quest activity as the first argument.
    EXPECT_EQ(bus->posts.size(), dots + 1);
    EXPECT_EQ(bus->posts.back().Get<GameData::E_Activity>(0), GameData::E_Activity::Quest);
    EXPECT_FALSE(FuncOpenManager::IsAllActRewardClaimed(GameData::E_Activity::Quest));

    // The claim pays 30 points, taking the total from 0 to 30, and opens the first box in the same
    // call, without a tick.
    ASSERT_TRUE(quests->GetQuestRewardById(static_cast<int>(Type::CollectCoin)));
    EXPECT_EQ(quests->userQuestList.TotalDailyScore, 30);
    EXPECT_EQ(Quest(Type::CollectCoin).rewardState, State::Claimed);
    EXPECT_EQ(BoxStates()[0], State::Enable) << "30 points reach the first box's 20";
    EXPECT_FALSE(FuncOpenManager::IsAllActRewardClaimed(GameData::E_Activity::Quest)) << "the box waits";
    // A claimed quest still counts and changes nothing else; it cannot be claimed again.
    quests->AddCollectCoinCount(10);
    EXPECT_EQ(Quest(Type::CollectCoin).alpha_value, eng::BigNumber(1510));
    EXPECT_EQ(Quest(Type::CollectCoin).rewardState, State::Claimed);
    EXPECT_FALSE(quests->GetQuestRewardById(static_cast<int>(Type::CollectCoin)));
    EXPECT_FALSE(quests->GetQuestRewardById(static_cast<int>(Type::MergeShip))) << "not complete";
    EXPECT_FALSE(quests->GetQuestRewardById(42)) << "no such quest";
    EXPECT_EQ(quests->userQuestList.TotalDailyScore, 30);
}

// The argument is a zero-based position and not a quest id: 3 is the fourth entry, whose count
// rises by its whole target of 2. With eight quests the valid range is 0 to 7, so 8 and -1 return
// false.
TEST_F(Quests, TheAdCompletionAddsTheTargetOfTheQuestAtItsListPosition) {
    EXPECT_TRUE(quests->CompLeteQuestById(3));  // the spin quest, target 2
    EXPECT_EQ(Quest(Type::PlayRoulette).value, 2);
    EXPECT_EQ(Quest(Type::PlayRoulette).rewardState, State::Enable);
    EXPECT_EQ(Quest(Type::MergeShip).value, 0);
    EXPECT_FALSE(quests->CompLeteQuestById(8));
    EXPECT_FALSE(quests->CompLeteQuestById(-1));
}

TEST_F(Quests, TheBoxesOpenAtTheirNeedsAndTheFifthClaimRestartsWithTheRateOfThatMoment) {
    for (int t = 1; t <= 8; ++t) {
        Complete(static_cast<Type>(t));
        ASSERT_TRUE(quests->GetQuestRewardById(t)) << t;
    }
    // All eight claims together give 135 points, 35 more than the last box needs, so all five
    // boxes are open at once.
    EXPECT_EQ(quests->userQuestList.TotalDailyScore, 135);
    EXPECT_EQ(BoxStates(), std::vector<State>(5, State::Enable));
    const double spools = goods->GetUserGoodsById(kSpool)->count.ToDouble();
    const double coins = CurrencyManager::saveUserCurrency.Coins.ToDouble();
    const eng::BigNumber firstBox = quests->userQuestList.userDailyRewardRecord[0].count;
    // Claims only the first four boxes, because the fifth claim restarts the track. Box 0 pays the
    // coins and boxes 1 to 3 pay 1, 2 and 3 spools.
    for (int i = 0; i < 4; ++i) quests->GetDailyQuestRewards(i, nullptr);
    EXPECT_DOUBLE_EQ(CurrencyManager::saveUserCurrency.Coins.ToDouble(), coins + firstBox.ToDouble());
    EXPECT_DOUBLE_EQ(goods->GetUserGoodsById(kSpool)->count.ToDouble(), spools + 1 + 2 + 3);
    quests->GetDailyQuestRewards(2, nullptr);  // claimed already: nothing
    EXPECT_DOUBLE_EQ(goods->GetUserGoodsById(kSpool)->count.ToDouble(), spools + 6);

    // A higher level earns more offline: the new first box is worth more.
    player->SetPlayerLevel(10);
    // Read after the level change and before the fifth claim, so it is the rate that the restarted
    // first box has to use.
    const eng::BigNumber rate = EarningManager::ComputeOfflineEarning();
    quests->GetDailyQuestRewards(4, nullptr);
    EXPECT_EQ(quests->userQuestList.TotalDailyScore, 0) << "the 35 points beyond the last box are gone";
    EXPECT_EQ(BoxStates(), std::vector<State>(5, State::Disable));
    EXPECT_EQ(quests->userQuestList.userDailyRewardRecord[0].count,
              rate * eng::BigNumber(2) + eng::BigNumber(5));
    // The boxes are closed again and no quest waits for a claim, so the activity has nothing left
    // to collect.
    EXPECT_TRUE(FuncOpenManager::IsAllActRewardClaimed(GameData::E_Activity::Quest));
}

TEST_F(Quests, TheRefreshComesAtAWholeDayAfterTheLastOneAndKeepsPointsAndBoxes) {
    quests->AddMergeShipCount();
    // The points are set directly, which alone opens no box; the UpdateDailyReward call below
    // compares them with the needs, and 25 reaches the first box's 20. Neither that call nor one
    // merge out of three posts anything, so the list is still empty for the check that follows.
    quests->userQuestList.TotalDailyScore = 25;
    quests->UpdateDailyReward();
    const double stamp = Now();
    clock->Advance(86399.9);
    Tick();
    EXPECT_TRUE(bus->posts.empty()) << "86399.9 s are 86399 whole seconds";
    EXPECT_EQ(Quest(Type::MergeShip).value, 1);
    // The last tenth completes 86400 whole seconds since the stamp, and that is enough: the day
    // counts as over at the limit, not after it.
    clock->Advance(0.1);
    Tick();
    ASSERT_FALSE(bus->posts.empty());
    EXPECT_EQ(Quest(Type::MergeShip).value, 0);
    EXPECT_DOUBLE_EQ(QuestManager::GetQuestItemRefreshTime(), stamp + 86400);
    // The refresh empties the quests only. The points stay at 25, and the box they opened stays
    // claimable.
    EXPECT_EQ(quests->userQuestList.TotalDailyScore, 25);
    EXPECT_EQ(BoxStates()[0], State::Enable);
    // Posted last: the red dot, then the refresh itself (no arguments).
    EXPECT_TRUE(bus->posts.back().empty());
}

TEST_F(Quests, AThreeDayAbsenceRefreshesOnceAndCountsTheNextDayFromTheTickThatNoticed) {
    clock->Advance(3 * 86400 + 500);
    Tick();
    const double noticed = Now();
    // The new stamp is the moment of the tick, not the old stamp plus one day. With the latter it
    // would still lie more than two days back, and the following ticks would each refresh again.
    EXPECT_DOUBLE_EQ(QuestManager::GetQuestItemRefreshTime(), noticed);
    const size_t posts = bus->posts.size();
    Tick();
    EXPECT_EQ(bus->posts.size(), posts) << "one refresh for the whole absence";
    clock->Advance(86399);
    Tick();
    EXPECT_EQ(bus->posts.size(), posts);
    clock->Advance(1);
    Tick();
    EXPECT_GT(bus->posts.size(), posts);
    EXPECT_DOUBLE_EQ(QuestManager::GetQuestItemRefreshTime(), noticed + 86400);
}

TEST_F(Quests, AClockSetBackWaitsADayAtMostFromWhereItWentBack) {
    const double stamp = Now();
    clock->Advance(-5000);
    Tick();
    // A stamp that lies in the future is pulled back to the present. Left alone, it would stretch
    // the wait to 5000 + 86400 = 91400 seconds.
    EXPECT_DOUBLE_EQ(QuestManager::GetQuestItemRefreshTime(), stamp - 5000);
    clock->Advance(86399);
    Tick();
    EXPECT_TRUE(bus->posts.empty());
    clock->Advance(1);
    Tick();
    EXPECT_FALSE(bus->posts.empty());
}

TEST_F(Quests, TheAdRefreshZeroesEveryQuestAndKeepsPointsAndBoxes) {
    for (int t = 1; t <= 8; ++t) Complete(static_cast<Type>(t));
    // One quest is claimed for 15 points and seven stay claimable, so the refresh is tested on
    // both states; the unclaimed ones lose their reward.
    ASSERT_TRUE(quests->GetQuestRewardById(1));
    // Moves the clock off the first stamp, so the last check can tell a new stamp from the old
    // one.
    clock->Advance(600);
    quests->RefreshNewQuest();
    for (const auto& s : quests->userQuestList.userQuestState) {
        EXPECT_EQ(s.rewardState, State::Disable);
        EXPECT_EQ(s.value, 0);
        EXPECT_TRUE(s.alpha_value.IsZero());
    }
    EXPECT_EQ(quests->userQuestList.TotalDailyScore, 15);
    EXPECT_DOUBLE_EQ(QuestManager::GetQuestItemRefreshTime(), Now());
}

TEST_F(Quests, WritesWaitForTheSaveWindowAndARestartFindsEveryChange) {
    StoredRecord();  // everything so far is written
    const std::string before = Stored(QuestManager::SaveJsonKey);
    quests->AddMergeShipCount();
    quests->AddCollectCoinCount(1500);
    ASSERT_TRUE(quests->GetQuestRewardById(static_cast<int>(Type::CollectCoin)));
    EXPECT_EQ(Stored(QuestManager::SaveJsonKey), before) << "the write waits for the window";
    // On frame time alone, the wall clock standing still.
    for (int i = 0; i < 70 && Stored(QuestManager::SaveJsonKey) == before; ++i) Frame(1.0 / 60);
    EXPECT_NE(Stored(QuestManager::SaveJsonKey), before) << "written within about a second";

    // After the restart the same start-up steps as in SetUp are needed; the quests are read back
    // from the store by InitData.
    Restart();
    questtables::StartExchange();
    quests->InitData();
    EXPECT_EQ(Quest(Type::MergeShip).value, 1);
    EXPECT_EQ(Quest(Type::CollectCoin).rewardState, State::Claimed);
    EXPECT_EQ(quests->userQuestList.TotalDailyScore, 30);
    EXPECT_EQ(quests->userQuestList.userDailyRewardRecord[0].rewardState, State::Enable);
}

TEST_F(Quests, ANotYetLoadedManagerWritesNothingAndSaysSo) {
    StoredRecord();
    const std::string before = Stored(QuestManager::SaveJsonKey);
    quests->loaded = false;  // as before its start-up step
    eng::log::Capture capture;
    quests->AddMergeShipCount();
    quests->FlushSave();
    // Forces out anything still queued, so a change that slipped past the refusal would show up in
    // the comparison with the stored text.
    saves->FlushNow();
    EXPECT_EQ(capture.Count("Your change is lost."), 2) << "the hook's check and its save both refused";
    EXPECT_EQ(Stored(QuestManager::SaveJsonKey), before);
}

TEST_F(Quests, ASavedQuestWhoseRowLeftTheTableIsSkipped) {
    QuestManager::C_UserQuestState gone;
    gone.questId = 77;
    auto& states = quests->userQuestList.userQuestState;
    // The orphan goes to the front, so a search for the first merge quest meets it before the real
    // one and has to step over an id without a table row.
    states.insert(states.begin(), gone);
    quests->AddMergeShipCount();
    EXPECT_EQ(states[0].value, 0);
    EXPECT_EQ(Quest(Type::MergeShip).value, 1);
}

// Runs the same fixture with the ninth row; the flag is set before the base SetUp because the
// tables are built in there.
class QuestsTwoOfAType : public Quests {
  protected:
    void SetUp() override {
        secondMergeRow = true;
        Quests::SetUp();
    }
};

TEST_F(QuestsTwoOfAType, TheHooksAndTheAdOfTheSecondRowGoToTheFirst) {
    ASSERT_EQ(quests->userQuestList.userQuestState.size(), 9u);
    quests->AddMergeShipCount();
    // Position 8 exists now, so the call succeeds. The target of the row at that position, 1, is
    // added to the first quest of the same type: 1 from the hook + 1 = 2, while quest 9 stays at
    // 0.
    EXPECT_TRUE(quests->CompLeteQuestById(8));  // the second merge row's cell
    EXPECT_EQ(Quest(Type::MergeShip).value, 2);
    EXPECT_EQ(quests->GetQuestStateById(9)->value, 0);
    EXPECT_EQ(quests->GetQuestStateById(9)->rewardState, State::Disable);
}

}  // namespace
