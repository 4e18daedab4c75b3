// Operations on the harbour records: ground capacity and drops, the gift-box stock, ship prices
// and the reward inbox.
#include "tests/data/StateFixture.h"

using namespace statefixture;
using eng::BigNumber;
using ID = ActionEnums::ActionID;

namespace {

// Starts the game, adds a listener and lets the start-up writes go out, so that a test counting
// writes or posts sees its own. The listener hears nothing until a test names the action to listen
// for.
class HarbourRecords : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        StartGame();
        bus = eng::Object::Create("listener")->AddComponent<BusListener>();
        Frame(1);  // the start-up's writes are out; the window is idle
    }
    // Each call makes a separate record, even for equal arguments; the removal test depends on
    // that.
    static RewardStuffPtr Drop(int fish, int goods, double count) {
        return std::make_shared<User_RewardStuff>(fish, goods, count);
    }
    // The record as stored now.
    template <class T>
    static T StoredRecord(const char* key) {
        // Reads the stored text, not the manager's memory, so a change still waiting for the save
        // window is not visible here. Unreadable text fails the test, and the default record
        // returned then lets the remaining checks run without touching an empty optional.
        auto r = eng::json::Read<T>(Stored(key));
        EXPECT_TRUE(r.has_value()) << key;
        return r ? *r : T{};
    }
    BusListener* bus = nullptr;
};

}  // namespace

// The capacity is farm_count × (1000 + increase) / 1000, cut to a whole number: 50 × 1200 / 1000 =
// 60. Floats above 2^27 lie 16 apart, so 134221000 is rounded to 134220992 and the quotient is cut
// to 134220. Doing the sum in integers or doubles would give 134221 and change the result.
TEST_F(HarbourRecords, GroundCapacityIsComputedInSinglePrecision) {
    struct Case {
        const char* name;
        int farmCount;
        int techLevel;  // stored FarmCount level; -1: the table has no FarmCount row at all
        int capacity;
    };
    const Case cases[] = {
        {"farm_count 50 with a tech increase of 200", 50, 2, 60},
        {"the level-0 tech row adds nothing", 50, 0, 50},
        {"without any FarmCount row the capacity is farm_count", 50, -1, 50},
        // 1000 × 134221 is not a float; the float product / 1000 is 134220.99..., one drop less.
        {"a product beyond float precision loses the last drop", 134221, -1, 134220},
        {"a stored tech level above the top reads as the top level", 50, 99, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TableJson t = DefaultTables();
        t.Row_<C_Player>(1)["_Farm_count"] = c.farmCount;
        // Type 3 is FarmCount; dropping its rows tests the lookup that finds none.
        if (c.techLevel < 0) t.RemoveRows<C_TechLevel>([](const Json& r) { return r["_Type"] == 3; });
        ASSERT_EQ(t.Install(dir.File("config")), "");
        // The -1 marks a missing table row and is not itself a level, so 0 is stored in its place.
        AccessData::SetUnlockedTechLevel(CfgGameData::E_TechType::FarmCount, std::max(c.techLevel, 0));
        EXPECT_EQ(saves->GetFarmCapacity(), c.capacity);
    }
}

TEST_F(HarbourRecords, AFullGroundStoresAndWritesNothing) {
    AccessData::SetUnlockedTechLevel(CfgGameData::E_TechType::FarmCount, 2);  // 60 drops
    {
        // The batch gathers the 60 adds, which fill the ground exactly to its capacity.
        SaveBatchScope batch;
        for (int i = 0; i < 60; ++i) saves->AddFarmStuff(Drop(1, kFishGoods, 1));
    }
    ASSERT_EQ(saves->saveFarmStuff.farmStuffList.size(), 60u);
    Frame(1);
    int writes = 0;
    // The probe is set after the frame above, so the write for the 60 drops is not counted.
    staterecord::WriteProbe = [&](const std::string&) { ++writes; };
    saves->AddFarmStuff(Drop(2, kFishGoods, 1));
    // A write put off by the refused drop would come out in this frame; without it the zero below
    // would prove little.
    Frame(1);
    EXPECT_EQ(saves->saveFarmStuff.farmStuffList.size(), 60u);
    EXPECT_EQ(writes, 0);
}

// Removal compares pointers, not contents, and a batch puts it off until the scope closes.
TEST_F(HarbourRecords, DropsAreRemovedByIdentityAndInsideABatchOnlyAtItsFlush) {
    auto a = Drop(1, kFishGoods, 3);
    auto b = Drop(1, kFishGoods, 3);  // equal to a, a different record
    saves->AddFarmStuff(a);
    saves->AddFarmStuff(b);
    Frame(1);
    {
        SaveBatchScope batch;
        // This copy has the same values as a and b but is in neither place of the list, so it
        // removes nothing.
        saves->RemoveFarmStuff(std::make_shared<User_RewardStuff>(*a));  // equal, not the same
        saves->RemoveFarmStuff(a);
        EXPECT_EQ(saves->saveFarmStuff.farmStuffList.size(), 2u) << "still on the ground inside the batch";
    }
    ASSERT_EQ(saves->saveFarmStuff.farmStuffList.size(), 1u);
    // This compares pointers: the survivor is b itself, although a had the same contents.
    EXPECT_EQ(saves->saveFarmStuff.farmStuffList.front(), b);
    // No frame has run since the batch closed, so closing it must both apply the removal and write
    // the record.
    EXPECT_EQ(StoredRecord<SaveFarmStuff>("save_farm_fish").farmStuffList.size(), 1u);
    EXPECT_TRUE(saves->IsInFarmStuff(kFishGoods));
    EXPECT_FALSE(saves->IsInFarmStuff(kCoinGoods));
}

TEST_F(HarbourRecords, TheChosenBoxStockFollowsWhatGrewAndWhatIsLeft) {
    bus->Listen(ID::UpdateBottomButtonInfo);
    // Before any box is added there is no current one, so callers have to expect null.
    ASSERT_EQ(saves->GetCurrentBox(), nullptr);
    saves->AddUserBox(301, 3);  // the normal stock is empty: rare becomes the choice
    EXPECT_EQ(saves->userGroundSaveObj.currentBox, 301);
    EXPECT_EQ(saves->GetCurrentBox()->count, 3);
    saves->AddUserBox(300, 2);  // rare boxes remain: the choice stays
    EXPECT_EQ(saves->userGroundSaveObj.currentBox, 301);
    // Three reductions use up the three rare boxes, which lets the next normal box take over the
    // choice.
    saves->ReduceUserBox(301);
    saves->ReduceUserBox(301);
    saves->ReduceUserBox(301);
    saves->AddUserBox(300, 1);  // rare is empty now: normal becomes the choice
    EXPECT_EQ(saves->userGroundSaveObj.currentBox, 300);
    // Both adds count, 2 and then 1, though the first of them did not change the choice.
    EXPECT_EQ(saves->GetBoxByGoodsId(300)->count, 3);
    EXPECT_EQ(saves->GetBoxByGoodsId(302), nullptr);
    ASSERT_EQ(bus->posts.size(), 3u);
    EXPECT_EQ(bus->posts[0].Get<std::string>(0), "UserBox");
    Frame(1);
    const auto stored = StoredRecord<SaveGroundObject>("save_ground_list");
    EXPECT_EQ(stored.currentBox, 300);
    EXPECT_EQ(stored.normalUserBox->GoodsId, 300);
    EXPECT_EQ(stored.rareUserBox->id, 1);
}

TEST_F(HarbourRecords, APriceEntryIsCreatedFromTheShipRowOnFirstUse) {
    int writes = 0;
    // The comparison adds 1 for the price record and 0 for any other key, so unrelated writes do
    // not disturb the count.
    staterecord::WriteProbe = [&](const std::string& key) { writes += key == "save_plane_price"; };
    // The first question about kind 7 stores an entry with both prices, coin 700 and ruby 17, in a
    // single write. The ruby query after it therefore writes nothing.
    EXPECT_EQ(saves->GetCoinPrice(7), BigNumber(700));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(saves->GetRubyPrice(7), BigNumber(17));
    EXPECT_EQ(writes, 1) << "the second query reads the entry";
    // The second argument counts powers of a thousand: 1.5 with magnitude 1 is 1500.
    saves->SetCoinPrice(7, BigNumber(1.5, 1));
    EXPECT_EQ(saves->GetCoinPrice(7), BigNumber(1500));
    // A kind without a ship row answers the fixed prices and stores nothing.
    EXPECT_EQ(saves->GetCoinPrice(99), BigNumber(100));
    EXPECT_EQ(saves->GetRubyPrice(99), BigNumber(10));
    // Setting a price does not create an entry for a kind without a ship row; the list still holds
    // just the one for kind 7.
    saves->SetRubyPrice(99, BigNumber(1));
    EXPECT_EQ(saves->saveUserPlanePrice.PlanePriceList.size(), 1u);
    EXPECT_EQ(saves->GetCurrentPlaneIndex(), 1);
}

TEST_F(HarbourRecords, InboxEntriesFromConfiguredRewardsUseTheRewardRule) {
    auto& game = GameTables::Main().gameData();
    // Earn-time rewards multiply by the offline coins per second (150), then add a positive param.
    saves->AddLostReward(GameData::E_Activity::SeasonPass,
                         {game.GetC_Rewards(1), game.GetC_Rewards(2), game.GetC_Rewards(3)});
    saves->AddLostReward(static_cast<GameData::E_Activity>(33), {game.GetC_Rewards(3)});
    const auto& list = saves->saveLostRewardData.lostRewardStuffList;
    // One call makes one entry however many rewards it is given: the first entry holds three, the
    // second one.
    ASSERT_EQ(list.size(), 2u);
    const auto& first = *list[0];
    EXPECT_EQ(first.actType, GameData::E_Activity::SeasonPass);
    EXPECT_EQ(first.name, "SeasonPass");
    ASSERT_EQ(first.rewardStuffList->size(), 3u);
    EXPECT_EQ((*first.rewardStuffList)[0]->count, BigNumber(300));
    EXPECT_EQ((*first.rewardStuffList)[1]->count, BigNumber(305));
    EXPECT_EQ((*first.rewardStuffList)[2]->count, BigNumber(5));
    EXPECT_EQ((*first.rewardStuffList)[2]->goodsId, kCannonball);
    EXPECT_EQ((*first.rewardStuffList)[2]->fishId, 0);
    EXPECT_EQ(first.time, "2025-06-15 15:06:40");  // local time: the fake clock's zone is UTC
    EXPECT_EQ(list[1]->name, "33") << "a value without a name is stored as its number";
}

TEST_F(HarbourRecords, APopUpEntryHoldsTheCallersListItself) {
    // Starting at -1 tells a callback that never ran from one that was given index 0.
    int shownIndex = -1;
    StateOutlets::ShowPopRewardsDialog = [&](int i) { shownIndex = i; };
    auto rewards = std::make_shared<RewardStuffList>();
    rewards->push_back(Drop(0, kCannonball, 2));
    saves->AddPopRewardList(GameData::E_Activity::Monster, rewards);
    EXPECT_EQ(shownIndex, 0);
    rewards->push_back(Drop(0, kCoinGoods, 50));  // the caller keeps changing its list
    const auto& entry = *saves->saveLostRewardData.lostRewardStuffList.back();
    // Entries made from a ready list carry no name, unlike those made from configured rewards
    // above.
    EXPECT_EQ(entry.name, "");
    // The entry shares the caller's list by pointer, so the reward pushed after the call is in the
    // inbox too.
    EXPECT_EQ(entry.rewardStuffList, rewards);
    // Pushing to the shared list tells the manager nothing, so the change needs an explicit save
    // to reach the store.
    saves->SaveLostReward();
    Frame(1);
    EXPECT_EQ(
        StoredRecord<SaveLostReward>("save_lost_reward").lostRewardStuffList.back()->rewardStuffList->size(),
        2u);
}

TEST_F(HarbourRecords, RemovingAnInboxEntryPostsItsIndexAndAlwaysRefreshesTheButton) {
    bus->Listen(ID::RemoveLostReward);
    int refreshed = 0;
    StateOutlets::CheckPopLostRewardBtn = [&] { ++refreshed; };
    saves->AddPopRewardList(GameData::E_Activity::Monster, std::make_shared<RewardStuffList>());
    saves->AddPopRewardList(GameData::E_Activity::Treasure, std::make_shared<RewardStuffList>());
    // Indexes past the end and below zero remove and post nothing, yet they still refresh the
    // button.
    saves->RemovePopRewardList(5);
    saves->RemovePopRewardList(-1);
    EXPECT_TRUE(bus->posts.empty());
    saves->RemovePopRewardList(0);
    ASSERT_EQ(bus->posts.size(), 1u);
    EXPECT_EQ(bus->posts[0].Get<int>(0, -1), 0);
    // Removal shifts the later entries down by one, so an index kept from before no longer names
    // the same entry.
    EXPECT_EQ(saves->saveLostRewardData.lostRewardStuffList.front()->actType, GameData::E_Activity::Treasure);
    // One refresh for each of the three removal calls, including the two that removed nothing; the
    // adds cause none.
    EXPECT_EQ(refreshed, 3);
}

// Compares the stored text literally, so renaming or reordering a member fails here before it
// makes existing saves unreadable.
TEST_F(HarbourRecords, RecordsAreStoredWithTheirExactMemberNamesAndOrder) {
    saves->AddFarmStuff(Drop(3, kFishGoods, 1500));
    saves->AddUserBox(300, 1);
    // The count is changed through the pointer, past any method that would save it, so SaveAll
    // below has to write it.
    saves->GetDepotFishById(2)->fishCount = 4;
    saves->SaveAll();
    EXPECT_EQ(Stored("save_farm_fish"),
              R"({"farmStuffList":[{"fishId":3,"goodsId":99,"count":{"coefficient":1.5,"magnitude":1}}]})");
    EXPECT_EQ(Stored("save_ground_list"),
              R"({"listSeaBoxes":[],"listUserBoxes":[],"normalUserBox":{"id":0,"GoodsId":300,"count":1},)"
              R"("rareUserBox":{"id":1,"GoodsId":301,"count":0},"currentBox":300})");
    // Searches for one fish's entry, because the record lists other fish as well.
    EXPECT_NE(Stored("saved_depot_fish")
                  .find(R"({"id":2,"fishCount":{"coefficient":4.0,"magnitude":0},)"
                        R"("fishPrice":{"coefficient":0.0,"magnitude":0},"level":1,"state":0})"),
              std::string::npos)
        << Stored("saved_depot_fish");
    EXPECT_EQ(Stored("save_plane_price"), R"({"CurrentPlaneIndex":1,"PlanePriceList":[]})");
}
