// The sea monster's model and dialog on small tables: the event window strict at both ends, the
// loot draw that never picks a row of rate 0, the cannonballs of a new run, the kill's inbox
// packet, and an ad's cannonballs lost when the dialog has closed.
#include <gtest/gtest.h>

#include "data/state/GameConfig.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "events/SeaMonsterDialog.h"
#include "events/SeaMonsterManager.h"
#include "tests/events/EventFixture.h"
#include "tests/tasks/QuestTables.h"

namespace {

using namespace eventtest;
constexpr int kBalls = statefixture::kCannonball;

// Fixture for the tests below: it starts the event managers on a small set of tables and adds one
// SeaMonsterManager. Tests then reach into the manager's saved state directly to set up a fight,
// and read results back from the goods, the saves and the dialog's texts.
class SeaMonsterTest : public EventTest {
  protected:
    // Drop row 1 of the default tables is a monster row of rate 0; rows 3 and 4 are the ones
    // that can drop: 4 coins exactly, or 1 to 2 cannonballs.
    void ChangeTables(TableJson& t) override {
        t.Add<C_Drop>({{"_Id", 3},
                       {"_Goods_id", statefixture::kCoinGoods},
                       {"_Drop_type", 4},
                       {"_Drop_min", 4},
                       {"_Drop_max", 4},
                       {"_Drop_rate", 10}});
        // _Drop_max is exclusive here: 1 and 3 give a count from 1 to 2, while the equal bounds 4
        // and 4 of the row above give 4.
        t.Add<C_Drop>({{"_Id", 4},
                       {"_Goods_id", kBalls},
                       {"_Drop_type", 4},
                       {"_Drop_min", 1},
                       {"_Drop_max", 3},
                       {"_Drop_rate", 30}});
        // The single entry in _Rewards is what makes the kill's packet hold exactly one reward.
        // The flag is read while the tables are being filled, so changing it afterwards has no
        // effect.
        if (withMonsterRow) t.Add<C_Monster>({{"_Id", 1}, {"_Type", 1}, {"_Rewards", {1}}});
        questtables::AddQuests(t);
    }
    // Calls StateTest::SetUp directly and then starts the events itself. The quests are
    // initialised before the monster, whose kill is counted as quest progress.
    void SetUp() override {
        StateTest::SetUp();
        StartEvents();
        quests->InitData();
        monster = eng::Object::Create("SeaMonsterManager")->AddComponent<SeaMonsterManager>();
        monster->InitData();
    }
    double Balls() { return goods->GetUserGoodsById(kBalls)->count.ToDouble(); }
    // Sets an exact stock by taking away everything held and then adding n; for 0 the add is
    // skipped.
    void SetBalls(double n) {
        goods->ReduceUserGoodsCount(kBalls, goods->GetUserGoodsById(kBalls)->count);
        if (n > 0) goods->AddUserGoodsCount(kBalls, eng::BigNumber(n));
    }
    bool withMonsterRow = true;
    SeaMonsterManager* monster = nullptr;
};

TEST_F(SeaMonsterTest, TheWindowIsStrictAtBothEndsWhileTheCalendarsIsHalfOpen) {
    struct Case {
        const char* name;
        double startIn, endIn;
        bool monster, calendar;
    };
    // Offsets are relative to the current time, so 0 puts a bound exactly on it. Only the start
    // tells the two checks apart: there the calendar already counts the event as running and the
    // monster does not. At the end both say no.
    for (const Case& c : {Case{"at its start", 0, 100, false, true}, Case{"inside", -1, 100, true, true},
                          Case{"at its end", -100, 0, false, false}, Case{"before", 1, 100, false, false}}) {
        SCOPED_TRACE(c.name);
        SetWindow(E::Monster, c.startIn, c.endIn);
        EXPECT_EQ(SeaMonsterManager::IsInActTime(), c.monster);
        EXPECT_EQ(ActivityManager::IsActivityInTime(E::Monster), c.calendar);
    }
}

TEST_F(SeaMonsterTest, TheLootDrawSkipsRowsOfRateZero) {
    // A draw of exactly 0 lands on the first row with a positive rate; equal bounds give the
    // minimum.
    auto loot = SeaMonsterManager::DrawHitLoot([] { return 0.0; });
    ASSERT_TRUE(loot.has_value());
    EXPECT_EQ(loot->goodsId, statefixture::kCoinGoods);
    EXPECT_DOUBLE_EQ(loot->count.ToDouble(), 4);
    EXPECT_EQ(loot->fishId, 0);
    // The top of the range goes to the last row, whose count runs from 1 to 2.
    for (int i = 0; i < 50; ++i) {
        // Repeated so that a count equal to the exclusive maximum of 3 would have many chances to
        // show up.
        auto top = SeaMonsterManager::DrawHitLoot([] { return 0.999; });
        ASSERT_TRUE(top.has_value());
        EXPECT_EQ(top->goodsId, kBalls);
        EXPECT_GE(top->count.ToDouble(), 1);
        EXPECT_LE(top->count.ToDouble(), 2);
    }
}

TEST_F(SeaMonsterTest, ANewRunTopsOnlyAnEmptyStockUp) {
    struct Case {
        double before, after;
    };
    // Even one ball left prevents the top-up: 0 becomes 5, but 1 stays 1 rather than being raised
    // to 5.
    for (const Case& c : {Case{0, 5}, Case{1, 1}, Case{7, 7}}) {
        SCOPED_TRACE(c.before);
        SetBalls(c.before);
        // Starts from a killed monster, so the full health and the Normal state checked below can
        // only come from the reset.
        monster->saveUser_Monster.monsterState->hp = 0;
        monster->saveUser_Monster.monsterState->mState = SeaMonsterManager::E_MonsterState::Dead;
        monster->SetMonsterFistShow(false);
        monster->ResetUserSeaMonster();
        EXPECT_EQ(Balls(), c.after);
        EXPECT_EQ(monster->GetMonsterHp(), 100);
        EXPECT_EQ(monster->GetMonsterState(), SeaMonsterManager::E_MonsterState::Normal);
        EXPECT_FALSE(monster->GetMonsterShow()) << "the first-visit talk is not shown again";
    }
}

TEST_F(SeaMonsterTest, AHitLeavesItsLootOnTheGroundAndTheKillPaysOnce) {
    SetWindow(E::Monster, -10, 1000);
    auto* dialog = BuildSeaMonsterDialog(canvas);
    dialog->gameObject()->SetActive(true);
    monster->SetMonsterFistShow(false);
    dialog->ShowDialog({});
    // Each hit takes at least 1, so two calls are enough to kill from 2. If the first already
    // takes 2 or more, the second does nothing either, which is why one or two drops are accepted
    // below.
    monster->saveUser_Monster.monsterState->hp = 2;
    const size_t drops = saves->saveFarmStuff.farmStuffList.size();
    const size_t inbox = saves->saveLostRewardData.lostRewardStuffList.size();
    dialog->ReduceMonsterHp();
    dialog->ReduceMonsterHp();
    dialog->ReduceMonsterHp();  // nothing: already dead
    EXPECT_EQ(monster->GetMonsterHp(), 0);
    const size_t hits = saves->saveFarmStuff.farmStuffList.size() - drops;
    EXPECT_GE(hits, 1u);
    EXPECT_LE(hits, 2u);
    // Three calls, one packet: the inbox entry belongs to the kill and not to the hits, whose loot
    // goes to the farm list.
    ASSERT_EQ(saves->saveLostRewardData.lostRewardStuffList.size(), inbox + 1);
    EXPECT_EQ(saves->saveLostRewardData.lostRewardStuffList.back()->actType, E::Monster);
    EXPECT_EQ(saves->saveLostRewardData.lostRewardStuffList.back()->rewardStuffList->size(), 1u);
    EXPECT_EQ(quests->QuestProgress(GameData::E_QuestType::KillOctopus), 1);
    EXPECT_EQ(dialog->monsterHp->text(), "0/100");
}

TEST_F(SeaMonsterTest, TheNeedRefreshCountdownNeverShowsANegativeTime) {
    auto* dialog = BuildSeaMonsterDialog(canvas);
    dialog->gameObject()->SetActive(true);
    dialog->ShowDialog({});
    EXPECT_EQ(dialog->refreshNeedTime->text(), "--") << "nothing sets the time";
    // The label is worked out again on each update from the stored time minus now: 90 seconds
    // ahead reads 01m30s, and 5 seconds in the past falls back to the dashes.
    SeaMonsterManager::SetNeedRefreshTime(staterecord::Now() + 90);
    dialog->OnUpdateTimes(0);
    EXPECT_EQ(dialog->refreshNeedTime->text(), "01m30s");
    SeaMonsterManager::SetNeedRefreshTime(staterecord::Now() - 5);
    dialog->OnUpdateTimes(0);
    EXPECT_EQ(dialog->refreshNeedTime->text(), "--");
}

TEST_F(SeaMonsterTest, AnAdsCannonballsAreLostOnceTheDialogHasClosed) {
    auto* dialog = BuildSeaMonsterDialog(canvas);
    dialog->gameObject()->SetActive(true);
    dialog->ShowDialog({});
    SetBalls(0);
    ActionManagerExtension::PostActionEvent(nullptr, ID::AdsAddMonsterBullet, ActionArgs::None());
    EXPECT_EQ(Balls(), 10);
    // The manager is still alive here, yet the second event adds nothing: the balls are credited
    // by the open dialog, and the event is not kept for its next opening.
    dialog->gameObject()->SetActive(false);
    ActionManagerExtension::PostActionEvent(nullptr, ID::AdsAddMonsterBullet, ActionArgs::None());
    EXPECT_EQ(Balls(), 10);
}

class SeaMonsterWithoutRow : public SeaMonsterTest {
  protected:
    void ChangeTables(TableJson& t) override {
        // Must come before the base call, which reads the flag to decide whether to add the
        // monster row.
        withMonsterRow = false;
        SeaMonsterTest::ChangeTables(t);
    }
};

TEST_F(SeaMonsterWithoutRow, AKillWithoutTheMonsterRowPostsAnEmptyPacket) {
    const size_t inbox = saves->saveLostRewardData.lostRewardStuffList.size();
    // Uses up the full health in one call, with no dialog built, so the packet is posted by the
    // manager itself. Without the row the reward list exists but is empty.
    monster->SetMonsterHp(-100);
    ASSERT_EQ(saves->saveLostRewardData.lostRewardStuffList.size(), inbox + 1);
    EXPECT_TRUE(saves->saveLostRewardData.lostRewardStuffList.back()->rewardStuffList->empty());
    monster->SetMonsterHp(-5);
    EXPECT_EQ(saves->saveLostRewardData.lostRewardStuffList.size(), inbox + 1) << "the kill is handled once";
}

}  // namespace
