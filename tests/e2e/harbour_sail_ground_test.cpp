// The catch on the ground in the real harbour: stored drops shown again after a restart, a swipe
// collecting them (fish into the depot at the end of the swipe, coins to the wallet), and the
// 600-object limit beyond which records stack.
#include <gtest/gtest.h>

#include "data/config/GameTables.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "engine/render/Camera.h"
#include "framework/ui/UIManager.h"
#include "harbour/ground/FarmManager.h"
#include "support/GameHarness.h"

namespace {

class HarbourGround : public ::testing::Test {
  protected:
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        ASSERT_TRUE(h.StartToHarbour());
        if (UIManager* ui = UIManager::Instance()) ui->CloseAllDialog();
        fishId = GameTables::Main().GetCfgFishList().front()->id();
    }
    static GameSaveAndLoadManager* Save() { return GameSaveAndLoadManager::Instance(); }
    static double Depot(int id) {
        auto f = Save()->GetDepotFishById(id);
        return f ? f->fishCount.ToDouble() : 0;
    }
    static void SwipeAll() {
        std::vector<eng::Vec2> pts;
        for (auto& ref : FarmManager::Instance()->farmFishGoList)
            if (DropItem* d = ref.get())
                pts.push_back(eng::Camera::MainWorldToScreen(d->transform()->position()));
        ASSERT_FALSE(pts.empty());
        game::drive::Swipe(pts, 0.05 * static_cast<double>(pts.size()));
    }
    GameHarness h;
    int fishId = 0;
};

TEST_F(HarbourGround, StoredDropsComeBackAfterARestartAndOneSwipeCollectsThem) {
    Save()->saveFarmStuff.farmStuffList.clear();
    {
        SaveBatchScope batch;
        for (int i = 0; i < 3; ++i) Save()->AddFarmStuff(std::make_shared<User_RewardStuff>(fishId, 99, 2.5));
        Save()->AddFarmStuff(std::make_shared<User_RewardStuff>(0, 1, 40));
    }
    ASSERT_TRUE(h.Restart());
    if (UIManager* ui = UIManager::Instance()) ui->CloseAllDialog();
    game::drive::Frames(3);
    ASSERT_EQ(Save()->saveFarmStuff.farmStuffList.size(), 4u);
    ASSERT_EQ(FarmManager::Instance()->DropObjectCount(), 4);

    const double fishBefore = Depot(fishId);
    const double coinsBefore = CurrencyManager::saveUserCurrency.Coins.ToDouble();
    SwipeAll();
    game::drive::Frames(1);
    EXPECT_TRUE(Save()->saveFarmStuff.farmStuffList.empty());
    EXPECT_EQ(FarmManager::Instance()->DropObjectCount(), 0);
    EXPECT_DOUBLE_EQ(Depot(fishId) - fishBefore, 7.5);
    game::drive::Wait(0.8);
    EXPECT_DOUBLE_EQ(CurrencyManager::saveUserCurrency.Coins.ToDouble() - coinsBefore, 40);

    // Collected drops stay collected.
    ASSERT_TRUE(h.Restart());
    game::drive::Frames(3);
    EXPECT_TRUE(Save()->saveFarmStuff.farmStuffList.empty());
    EXPECT_EQ(FarmManager::Instance()->DropObjectCount(), 0);
}

TEST_F(HarbourGround, Beyond600ObjectsRecordsStackOntoTheLeastLoadedDropOfTheSameFish) {
    FarmManager* farm = FarmManager::Instance();
    farm->ClearFarm();
    for (int i = 0; i < 599; ++i)
        farm->CheckAndSpawnFarmStuffGo(
            std::make_shared<User_RewardStuff>(i % 2 ? fishId : 0, i % 2 ? 99 : 1, 1), true);
    ASSERT_EQ(farm->DropObjectCount(), 599);
    farm->CheckAndSpawnFarmStuffGo(std::make_shared<User_RewardStuff>(fishId, 99, 1), true);
    EXPECT_EQ(farm->DropObjectCount(), 600);
    // The 601st record of a fish already lying there stacks; two more go onto different drops.
    for (int i = 0; i < 3; ++i)
        farm->CheckAndSpawnFarmStuffGo(std::make_shared<User_RewardStuff>(fishId, 99, 1), true);
    EXPECT_EQ(farm->DropObjectCount(), 600);
    size_t stacked = 0;
    for (auto& ref : farm->farmFishGoList)
        if (ref.get() && ref->stuffDataList.size() > 1) ++stacked;
    EXPECT_EQ(stacked, 3u);
    // A fish id with no drop on the ground makes a new object even past the limit.
    farm->CheckAndSpawnFarmStuffGo(std::make_shared<User_RewardStuff>(fishId + 1000, 99, 1), true);
    EXPECT_EQ(farm->DropObjectCount(), 601);
}

}  // namespace
