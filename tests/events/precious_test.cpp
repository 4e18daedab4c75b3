// The reward-pack chains: the three chains built from their rows, points toward the points packs
// and their claims, the early end of a fully claimed run, and the chain dialogs: the slots with
// their locks and arrows, the claim of the first pack and the slide that follows, the ad packs,
// and the points dialog.
#include <gtest/gtest.h>

#include "data/config/GameTables.h"
#include "data/state/GameConfig.h"
#include "data/state/RewardRoad.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "events/PointsRewardsDialog.h"
#include "events/PreciousAdvanceDialog.h"
#include "events/PreciousItemGo.h"
#include "events/PreciousManager.h"
#include "events/PreciousNormalDialog.h"
#include "events/RewardIcons.h"
#include "framework/ui/UIStyle.h"
#include "tests/events/EventFixture.h"

namespace {

using namespace eventtest;
constexpr int kCoinGoods = 1001, kPointsGoods = 1002, kRewardBase = 100;
constexpr int kDisable = -1, kEnable = 0, kClaimed = 1;

class PreciousTest : public EventTest {
  protected:
    // Ten normal packs (ids 1 to 10, ad packs on the even ids), two advanced ones (11, 12) and two
    // points packs of 500 and 200 points (20, 21). Pack n gives n coins.
    void ChangeTables(TableJson& t) override {
        t.Add<C_Goods>({{"_Id", kCoinGoods}, {"_Type", static_cast<int>(GameData::E_GoodsType::Coin)}});
        t.Add<C_Goods>(
            {{"_Id", kPointsGoods}, {"_Type", static_cast<int>(GameData::E_GoodsType::PointsRewards)}});
        for (int id = 1; id <= 21; ++id)
            t.Add<C_Rewards>({{"_Id", kRewardBase + id},
                              {"_Reward_type", 3},
                              {"_Goods_id", kCoinGoods},
                              {"_Count", std::to_string(id)}});
        for (int id = 1; id <= 10; ++id)
            t.Add<C_Precious>({{"_Id", id},
                               {"_Activity_type", 24},
                               {"_Type", id % 2 == 0 ? 2 : 1},
                               {"_Name", id % 2 == 0 ? "AD" : "FREE"},
                               {"_Rewards", {kRewardBase + id}}});
        t.Add<C_Precious>(
            {{"_Id", 11}, {"_Activity_type", 25}, {"_Type", 1}, {"_Rewards", {kRewardBase + 11}}});
        t.Add<C_Precious>(
            {{"_Id", 12}, {"_Activity_type", 25}, {"_Type", 1}, {"_Rewards", {kRewardBase + 12}}});
        t.Add<C_Precious>({{"_Id", 20},
                           {"_Activity_type", 23},
                           {"_Type", 4},
                           {"_Score", 500},
                           {"_Rewards", {kRewardBase + 20}}});
        t.Add<C_Precious>({{"_Id", 21},
                           {"_Activity_type", 23},
                           {"_Type", 4},
                           {"_Score", 200},
                           {"_Rewards", {kRewardBase + 21}}});
    }
    void SetUp() override {
        StateTest::SetUp();
        StartEvents();
        packs = eng::Object::Create("PreciousManager")->AddComponent<PreciousManager>();
        packs->InitData();
        bus->Listen(ID::UpdatePointsRewardsState);
        bus->Listen(ID::UpdateButtonMsgImageState);
    }
    double Coins() const { return CurrencyManager::saveUserCurrency.Coins.ToDouble(); }
    std::vector<PreciousManager::PreciousPtr>& Chain(E type) {
        return *packs->GetUserPreciousListByType(type);
    }
    PreciousManager::SavePrecious StoredRecord() {
        PreciousManager::SavePrecious r;
        std::string error;
        staterecord::Read(PreciousManager::SaveJsonKey, "SavePrecious", r, error);
        return r;
    }
    template <class T>
    T* Open(E type, int slots) {
        T* d = BuildPreciousDialog<T>(canvas, type, slots);
        d->gameObject()->SetActive(true);
        d->ShowDialog({});
        return d;
    }
    PreciousManager* packs = nullptr;
};

TEST_F(PreciousTest, AFirstStartBuildsTheThreeChainsAndStoresThem) {
    const auto stored = StoredRecord();
    ASSERT_EQ(stored.UserNormalPreciousList.size(), 10u);
    ASSERT_EQ(stored.UserAvancePreciousList.size(), 2u);
    ASSERT_EQ(stored.UserPointsRewardsList.size(), 2u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(stored.UserNormalPreciousList[i]->preciousId, static_cast<int>(i) + 1);
        EXPECT_EQ(stored.UserNormalPreciousList[i]->preciouState, kEnable);
        EXPECT_EQ(stored.UserNormalPreciousList[i]->actType, E::PreciousNormal);
    }
    for (const auto& p : stored.UserPointsRewardsList) {
        EXPECT_EQ(p->preciouState, kDisable);
        EXPECT_EQ(p->pointsRewardsScore, 0);
    }
    EXPECT_NE(Stored(PreciousManager::SaveJsonKey).find("\"UserAvancePreciousList\""), std::string::npos);
    // A new run of the advanced chain unclaims only that chain.
    packs->SetPreciousState(E::PreciousAdvance, 11, kClaimed);
    packs->SetPreciousState(E::PreciousNormal, 1, kClaimed);
    packs->ResetUserPrecious(E::PreciousAdvance);
    EXPECT_EQ(Chain(E::PreciousAdvance)[0]->preciouState, kEnable);
    EXPECT_EQ(Chain(E::PreciousNormal)[0]->preciouState, kClaimed);
    // Lookups of a pack that is not there.
    EXPECT_EQ(packs->GetIndexOfUserPreciousByPreciousId(E::PreciousNormal, 99), 0);
    EXPECT_EQ(packs->GetUserPreciousByPreciousId(E::Treasure, 1), nullptr);
    EXPECT_EQ(packs->GetUserPreciousListByType(E::Treasure), nullptr);
}

TEST_F(PreciousTest, PointsFillTheLowestPackAndStayOnIt) {
    struct Step {
        int points;
        int first, second;  // scores after the step
        int firstState;
        bool posted;  // UpdatePointsRewardsState's argument
        bool redDot;  // UpdateButtonMsgImageState posted
    };
    const Step steps[] = {
        {300, 300, 0, kDisable, false, false},
        {300, 600, 0, kEnable, true, true},  // beyond the need, the points stay on the pack
        {100, 600, 100, kEnable, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.points);
        bus->posts.clear();
        packs->AddPointsRewards(E::PointsRewards, s.points);
        EXPECT_EQ(Chain(E::PointsRewards)[0]->pointsRewardsScore, s.first);
        EXPECT_EQ(Chain(E::PointsRewards)[1]->pointsRewardsScore, s.second);
        EXPECT_EQ(Chain(E::PointsRewards)[0]->preciouState, s.firstState);
        ASSERT_GE(bus->posts.size(), 1u);
        EXPECT_EQ(bus->posts[0].Get<bool>(0), s.posted);
        EXPECT_EQ(bus->posts.size(), s.redDot ? 2u : 1u);
        if (s.redDot) {
            EXPECT_EQ(bus->posts[1].Get<E>(0), E::PointsRewards);
        }
    }
    EXPECT_EQ(StoredRecord().UserPointsRewardsList[0]->pointsRewardsScore, 600);

    // A credit of 2 points-rewards goods through the road is 200 points: the second pack fills.
    RewardRoad::CreditGoodsById(kPointsGoods, eng::BigNumber(2));
    EXPECT_EQ(Chain(E::PointsRewards)[1]->pointsRewardsScore, 300);
    EXPECT_EQ(Chain(E::PointsRewards)[1]->preciouState, kEnable);
    // Every pack full: points are dropped.
    packs->AddPointsRewards(E::PointsRewards, 50);
    EXPECT_EQ(Chain(E::PointsRewards)[1]->pointsRewardsScore, 300);

    // Claims: each claimable pack once; a repeated or unknown claim grants nothing.
    const double coins = Coins();
    EXPECT_TRUE(packs->GetPointsRewardsReward(E::PointsRewards, 20, {}));
    EXPECT_EQ(Coins() - coins, 20);
    EXPECT_FALSE(packs->GetPointsRewardsReward(E::PointsRewards, 20, {}));
    EXPECT_FALSE(packs->GetPointsRewardsReward(E::PointsRewards, 99, {}));
    EXPECT_EQ(Coins() - coins, 20);
    EXPECT_TRUE(packs->IsAllRewardsClaimed(E::PointsRewards) == false);
}

TEST_F(PreciousTest, APointsPackWithoutItsRowStaysLockedAndTheLogSaysWhy) {
    auto& rows = packs->cfgPreciousList;
    std::erase_if(rows, [](const auto& row) { return row && row->id() == 20; });
    eng::log::Capture log;
    bus->posts.clear();
    packs->AddPointsRewards(E::PointsRewards, 50);
    EXPECT_EQ(Chain(E::PointsRewards)[0]->preciouState, kDisable);
    EXPECT_TRUE(log.Contains("points pack 20 has no table row")) << log.All();
    ASSERT_EQ(bus->posts.size(), 1u) << "no red dot for a pack that cannot open";
    EXPECT_FALSE(bus->posts[0].Get<bool>(0));
    EXPECT_FALSE(packs->GetPointsRewardsReward(E::PointsRewards, 20, {}));
}

TEST_F(PreciousTest, AShortClaimGrantsNothing) {
    packs->AddPointsRewards(E::PointsRewards, 499);
    const double coins = Coins();
    EXPECT_FALSE(packs->GetPointsRewardsReward(E::PointsRewards, 20, {}));
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(Chain(E::PointsRewards)[0]->preciouState, kDisable);
}

TEST_F(PreciousTest, AFullyClaimedRunEndsHalfAnHourLaterOnlyWhenThatIsEarlier) {
    struct Case {
        const char* name;
        double startIn, endIn;  // the window, from now
        double expectedEndIn;   // the stored end after the last claim, from now
    };
    for (const Case& c :
         {Case{"two days left", -60, 2 * 86400, 1800}, Case{"ten minutes left", -60, 600, 600},
          Case{"the clock set back before the start", 3600, 3600 + 7200, 3600 + 7200}}) {
        SCOPED_TRACE(c.name);
        packs->ResetUserPrecious(E::PreciousNormal);
        SetWindow(E::PreciousNormal, c.startIn, c.endIn);
        const double now = staterecord::Now();
        for (const auto& p : Chain(E::PreciousNormal)) {
            EXPECT_FALSE(packs->IsAllRewardsClaimed(E::PreciousNormal));
            packs->SetPreciousState(E::PreciousNormal, p->preciousId, kClaimed);
        }
        EXPECT_TRUE(packs->IsAllRewardsClaimed(E::PreciousNormal));
        EXPECT_DOUBLE_EQ(ActivityManager::GetActivityEndTime(E::PreciousNormal) - now, c.expectedEndIn);
    }
}

TEST_F(PreciousTest, AnEmptyChainCountsAsClaimedAndPullsTheEndIn) {
    packs->cfgPreciousList.clear();
    packs->savePrecious.UserAvancePreciousList.clear();
    SetWindow(E::PreciousAdvance, -60, 86400);
    auto* dialog = Open<PreciousAdvanceDialog>(E::PreciousAdvance, 6);
    EXPECT_TRUE(dialog->emptyMsgText->activeSelf());
    EXPECT_DOUBLE_EQ(ActivityManager::GetActivityEndTime(E::PreciousAdvance) - staterecord::Now(), 1800);
}

// What the slots show: the pack position of each, its lock and its arrow.
struct SlotLook {
    int idText;  // -1: empty slot
    bool lock;
    char arrow;  // 'R', 'B', 'L' or 0
};
std::vector<SlotLook> Looks(PreciousDialog* d) {
    std::vector<SlotLook> out;
    for (size_t s = 0; s < d->preciousGoList.size(); ++s) {
        PreciousItemGo* w = d->WidgetIn(s);
        if (!w) {
            out.push_back({-1, false, 0});
            continue;
        }
        char arrow = 0;
        if (w->arrowRight->activeSelf()) arrow = 'R';
        if (w->arrowBottom->activeSelf()) arrow = 'B';
        if (w->arrowLeft->activeSelf()) arrow = 'L';
        out.push_back({std::stoi(w->idText->text()), w->lockImage->activeSelf(), arrow});
    }
    return out;
}
void ExpectLooks(PreciousDialog* d, const std::vector<SlotLook>& want) {
    auto got = Looks(d);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].idText, want[i].idText);
        EXPECT_EQ(got[i].lock, want[i].lock);
        EXPECT_EQ(got[i].arrow, want[i].arrow);
    }
}

TEST_F(PreciousTest, TheNormalChainClaimsItsFirstSlotAndSlidesTheRestForward) {
    SetWindow(E::PreciousNormal, -60, 2 * 86400);
    auto* d = Open<PreciousNormalDialog>(E::PreciousNormal, 6);
    // Packs 0 to 5; only slot 0 unlocked; the path right, down, left, down, right, down.
    ExpectLooks(
        d, {{0, false, 'R'}, {1, true, 'B'}, {2, true, 'L'}, {3, true, 'B'}, {4, true, 'R'}, {5, true, 'B'}});
    EXPECT_FALSE(d->emptyMsgText->activeSelf());
    EXPECT_EQ(d->WidgetIn(0)->freeBtn->gameObject()->activeSelf(), true);
    EXPECT_EQ(d->WidgetIn(1)->adBtn->gameObject()->activeSelf(), true);
    EXPECT_EQ(d->WidgetIn(1)->adBtnText->text(), "AD");

    // A claim outside slot 0 grants nothing.
    const double coins = Coins();
    ASSERT_TRUE(d->WidgetIn(2)->freeBtn->Click());
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(Chain(E::PreciousNormal)[2]->preciouState, kEnable);

    // Claiming slot 0: its coins, then the slide with its stagger: slot i starts at i x 0.05 s.
    const eng::Vec3 slot1 = d->preciousGoList[1]->transform()->position();
    ASSERT_TRUE(d->WidgetIn(0)->freeBtn->Click());
    EXPECT_EQ(Coins() - coins, 1);
    EXPECT_EQ(Chain(E::PreciousNormal)[0]->preciouState, kClaimed);
    EXPECT_TRUE(d->IsItemMoving);
    Frame(0);
    PreciousItemGo* moved = d->WidgetIn(0);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->idText->text(), "1");
    EXPECT_NEAR(moved->transform()->position().x, slot1.x, 1e-3) << "it keeps its place on screen";
    PreciousItemGo* risen = d->WidgetIn(5);
    ASSERT_NE(risen, nullptr);
    EXPECT_EQ(risen->idText->text(), "6");
    EXPECT_FLOAT_EQ(risen->transform()->localPosition().y, PreciousDialog::kRiseFrom);
    // At 0.1 s the packs of slots 0 and 1 are moving, the one of slot 4 not yet.
    RunFor(0.1);
    EXPECT_NE(d->WidgetIn(0)->transform()->localPosition().x, 0);
    const float slot4x = d->WidgetIn(4)->transform()->localPosition().x;
    RunFor(0.1);
    EXPECT_NE(d->WidgetIn(4)->transform()->localPosition().x, slot4x) << "slot 4 starts at 0.2 s";
    // A claim during the slide is ignored.
    ASSERT_TRUE(d->WidgetIn(0)->freeBtn->gameObject()->activeSelf() ||
                d->WidgetIn(0)->adBtn->gameObject()->activeSelf());
    bus->posts.clear();
    ActionManagerExtension::PostActionEvent(nullptr, ID::GetPreciousReward, ActionArgs{2});
    EXPECT_EQ(Chain(E::PreciousNormal)[1]->preciouState, kEnable);
    RunFor(0.6);
    EXPECT_FALSE(d->IsItemMoving);
    // After the slide the path ends at the last slot: slot 5 shows no arrow.
    ExpectLooks(
        d, {{1, false, 'R'}, {2, true, 'B'}, {3, true, 'L'}, {4, true, 'B'}, {5, true, 'R'}, {6, true, 0}});
    for (size_t s = 0; s < 6; ++s) {
        EXPECT_FLOAT_EQ(d->WidgetIn(s)->transform()->localPosition().x, 0);
        EXPECT_FLOAT_EQ(d->WidgetIn(s)->transform()->localPosition().y, 0);
    }

    // Pack 1 is an ad pack: its button asks for the ad (none plays here: nothing claimed); the
    // claim comes with the completed ad's post.
    ASSERT_TRUE(d->WidgetIn(0)->adBtn->Click());
    EXPECT_EQ(Chain(E::PreciousNormal)[1]->preciouState, kEnable);
    ActionManagerExtension::PostActionEvent(nullptr, ID::GetPreciousReward, ActionArgs{2});
    EXPECT_EQ(Chain(E::PreciousNormal)[1]->preciouState, kClaimed);
    EXPECT_EQ(Coins() - coins, 1 + 2);
}

TEST_F(PreciousTest, TheLastPacksMoveUpAndTheLastClaimShowsTheEmptyMessage) {
    SetWindow(E::PreciousNormal, -60, 2 * 86400);
    for (int id = 1; id <= 7; ++id) packs->SetPreciousState(E::PreciousNormal, id, kClaimed);
    auto* d = Open<PreciousNormalDialog>(E::PreciousNormal, 6);
    ExpectLooks(
        d, {{7, false, 'R'}, {8, true, 'B'}, {9, true, 'L'}, {-1, false, 0}, {-1, false, 0}, {-1, false, 0}});
    // Pack 8 (position 7) is an ad pack: the completed ad's post claims it.
    ActionManagerExtension::PostActionEvent(nullptr, ID::GetPreciousReward, ActionArgs{8});
    RunFor(0.7);
    ExpectLooks(
        d, {{8, false, 'R'}, {9, true, 'B'}, {-1, false, 0}, {-1, false, 0}, {-1, false, 0}, {-1, false, 0}});
    for (int id : {9, 10}) {
        ActionManagerExtension::PostActionEvent(nullptr, ID::GetPreciousReward, ActionArgs{id});
        RunFor(0.7);
    }
    EXPECT_TRUE(d->emptyMsgText->activeSelf());
    EXPECT_EQ(d->WidgetIn(0), nullptr);
    EXPECT_DOUBLE_EQ(ActivityManager::GetActivityEndTime(E::PreciousNormal) - staterecord::Now(), 1800);
}

TEST_F(PreciousTest, AnAdCompletionAfterTheDialogClosedIsLost) {
    auto* d = Open<PreciousNormalDialog>(E::PreciousNormal, 6);
    d->gameObject()->SetActive(false);
    ActionManagerExtension::PostActionEvent(nullptr, ID::GetPreciousReward, ActionArgs{1});
    EXPECT_EQ(Chain(E::PreciousNormal)[0]->preciouState, kEnable);
}

TEST_F(PreciousTest, ThePointsDialogShowsEveryPackAndClaimsTheClaimableOne) {
    packs->AddPointsRewards(E::PointsRewards, 600);
    packs->AddPointsRewards(E::PointsRewards, 50);
    auto* d = BuildPointsRewardsDialog(canvas);
    d->gameObject()->SetActive(true);
    d->ShowDialog({});
    PreciousItemGo* first = d->GetItemGo(20);
    PreciousItemGo* second = d->GetItemGo(21);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->lockImage->activeSelf());
    EXPECT_EQ(first->idText->text(), "0");
    EXPECT_EQ(d->score->text(), "50/200") << "the pack collecting points";
    EXPECT_FLOAT_EQ(d->scoreSlider->value(), 0.25f);
    EXPECT_EQ(d->GetItemGo(99), nullptr);

    // A tap on the claimable card claims it once: its rewards get their marks.
    const double coins = Coins();
    ASSERT_TRUE(first->cardBtn->Click());
    EXPECT_EQ(Coins() - coins, 20);
    EXPECT_EQ(Chain(E::PointsRewards)[0]->preciouState, kClaimed);
    ASSERT_TRUE(first->cardBtn->Click());
    ASSERT_TRUE(second->cardBtn->Click()) << "still collecting: nothing";
    EXPECT_EQ(Coins() - coins, 20);
    // New points redraw the dialog.
    packs->AddPointsRewards(E::PointsRewards, 50);
    EXPECT_EQ(d->score->text(), "100/200");
}

// The pack cards and the light event panels share one reward-icon pool. A card's icons are the
// card's 120 cells with a white count whatever the pool held last (three must fit a card), and a
// panel taking them back afterwards gets its own look again.
TEST_F(PreciousTest, PackIconsKeepTheCardLookWhateverThePoolHeldLast) {
    auto looks = [](eng::Object* holder) {
        std::vector<std::pair<float, int>> out;  // cell width, count colour is white
        for (RewardGoodsGo* cell : rewardicons::Under(holder->transform()))
            out.push_back({eng::RectOf(cell)->sizeDelta().x, cell->ItemCount->color() == uistyle::kWhite});
        return out;
    };
    const auto reward = GameTables::Main().gameData().GetC_Rewards(kRewardBase + 1);
    ASSERT_TRUE(reward);
    eng::Object* panel = eng::CreateUIObject("Panel", canvas);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(rewardicons::Take(panel->transform(), *reward, true));
    rewardicons::ReturnAll(panel->transform());  // the pool's oldest free cells are panel cells now

    auto* d = Open<PreciousNormalDialog>(E::PreciousNormal, 6);
    for (size_t s = 0; s < d->preciousGoList.size(); ++s) {
        SCOPED_TRACE(s);
        PreciousItemGo* w = d->WidgetIn(s);
        ASSERT_TRUE(w);
        EXPECT_EQ(looks(w->itemParent.get()), (std::vector<std::pair<float, int>>{{120.0f, 1}}));
    }
    d->ShowDialog({});  // the cards give their icons back and take them again
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(rewardicons::Take(panel->transform(), *reward, true));
    EXPECT_EQ(looks(panel), (std::vector<std::pair<float, int>>(3, {130.0f, 0})));
}

}  // namespace
