// The depot: completion at load, putting fish in and taking them out, upgrades, random entries.
#include <set>

#include "tests/data/StateFixture.h"
#include "tests/tasks/QuestTables.h"

using namespace statefixture;
using eng::BigNumber;
using ID = ActionEnums::ActionID;

namespace {

// A source that repeats one word: every draw of a range lands on the same value.
class SameWord : public eng::RandomSource {
  public:
    uint64_t Next() override { return 0x9e3779b97f4a7c15ull; }
};

// Fixture with the quest tables added, a bus listener, and both toast outlets redirected into
// `toasts`. Fish toasts are recorded as "text|icon" and ordinary ones as the bare text, so one
// list shows which kind appeared and in what order.
class Depot : public StateTest {
  protected:
    void ChangeTables(TableJson& t) override { questtables::AddQuests(t); }
    void SetUp() override {
        StateTest::SetUp();
        StartGame();
        quests->InitData();
        bus = eng::Object::Create("listener")->AddComponent<BusListener>();
        StateOutlets::ShowFishToast = [this](const std::string& text, const std::string& icon) {
            toasts.push_back(text + "|" + icon);
        };
        StateOutlets::ShowToast = [this](const std::string& key) { toasts.push_back(key); };
        Frame(1);
    }
    // Keeps the list's own order and any duplicates, so tests can check sorting and merging with
    // it.
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const auto& e : saves->saveDepotObj.DepotFishList) ids.push_back(e->id);
        return ids;
    }
    // Replaces the stored text and loads it into the running manager, without a restart. Entries
    // must be fetched again afterwards, since the list is rebuilt from the text.
    void StoreDepot(const std::string& json) {
        eng::Stores::Secure().SetString("saved_depot_fish", json);
        saves->LoadAll();
    }
    BusListener* bus = nullptr;
    std::vector<std::string> toasts;
};

// Builds one stored entry as JSON. With magnitude 0 the coefficient is the plain count, so
// Entry(5, 9, 3, 1) is fish 5 with 9 held, level 3 and state 1.
std::string Entry(int id, int count, int level = 1, int state = 0) {
    return R"({"id":)" + std::to_string(id) + R"(,"fishCount":{"coefficient":)" + std::to_string(count) +
           R"(,"magnitude":0},"level":)" + std::to_string(level) + R"(,"state":)" + std::to_string(state) +
           "}";
}

}  // namespace

TEST_F(Depot, LoadingCompletesADepotWithFewerEntriesThanFishAndAlwaysSorts) {
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 5, 6})) << "a new game holds one entry per fish";
    for (const auto& e : saves->saveDepotObj.DepotFishList) EXPECT_TRUE(e->fishCount.IsZero());

    // Two entries, out of order, against six fish rows: fish 1, 3, 4 and 6 are added, and the
    // stored values of fish 5 must survive the sort.
    StoreDepot(R"({"DepotFishList":[)" + Entry(5, 9, 3, 1) + "," + Entry(2, 4) + "]}");
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    auto five = saves->GetDepotFishById(5);
    EXPECT_EQ(five->fishCount, BigNumber(9));
    EXPECT_EQ(five->level, 3);
    EXPECT_EQ(five->state, 1);

    // As many entries as fish rows (one of them for a fish the table lacks): no completion, but
    // the list is sorted.
    StoreDepot(R"({"DepotFishList":[)" + Entry(77, 1) + "," + Entry(6, 1) + "," + Entry(3, 1) + "," +
               Entry(1, 1) + "," + Entry(2, 1) + "," + Entry(5, 1) + "]}");
    // Six entries meet six rows, so the count alone decides: the absent fish 4 is not added, and
    // the unknown fish 77 stays and sorts last.
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 5, 6, 77}));
}

TEST_F(Depot, StoredValuesOutsideTheirRangeAreClampedAtLoad) {
    // Fish 1 has a count below zero, a level below 1 and a state above 1. Fish 2 appears twice,
    // with 3 and 4 held and levels 40 and 2, and must end as one entry of 7 at level 5.
    StoreDepot(R"({"DepotFishList":[)" + Entry(1, -5, 0, 7) + "," + Entry(2, 3, 40) + "," +
               Entry(2, 4, 2, 1) + "]}");
    auto one = saves->GetDepotFishById(1);
    EXPECT_TRUE(one->fishCount.IsZero());
    EXPECT_EQ(one->level, 1);
    EXPECT_EQ(one->state, 1);
    auto two = saves->GetDepotFishById(2);
    EXPECT_EQ(two->level, 5) << "the top depot level of the table";
    EXPECT_EQ(two->fishCount, BigNumber(7)) << "two entries of one fish are merged";
    const auto ids = Ids();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 2), 1);
}

TEST_F(Depot, TakingOutMoreThanHeldChangesNothingAndPostsNothing) {
    bus->Listen(ID::UpdateTruckResourceFish);
    saves->CheckAndAddDepotFish(User_RewardStuff(3, kFishGoods, 5));
    // Five are held and six asked for, so the request is refused as a whole instead of emptying
    // the stock.
    EXPECT_FALSE(saves->CheckAndReduceDepotFish(3, BigNumber(6)));
    EXPECT_TRUE(bus->posts.empty());
    EXPECT_TRUE(saves->CheckAndReduceDepotFish(3, BigNumber(-5))) << "the amount's absolute value is taken";
    EXPECT_TRUE(saves->GetDepotFishCountById(3).IsZero());
    // One post in total, so only the successful withdrawal posted; its first argument is the fish
    // id.
    ASSERT_EQ(bus->posts.size(), 1u);
    EXPECT_EQ(bus->posts[0].Get<int>(0), 3);
    // Asking for nothing is satisfied by an empty stock, but the next line shows that an unknown
    // fish is refused even for zero.
    EXPECT_TRUE(saves->CheckEnoughFish(3, BigNumber(0)));
    EXPECT_FALSE(saves->CheckAndReduceDepotFish(42, BigNumber(0)));
}

TEST_F(Depot, AFirstCatchShowsItsToastOnceAndCountsForQuestsAndAchievements) {
    saves->CheckAndAddDepotFish(User_RewardStuff(4, kFishGoods, 3));
    saves->CheckAndAddDepotFish(User_RewardStuff(4, kFishGoods, 2));
    // Two catches give one toast, because the first one sets the entry's state to 1, which marks
    // the fish as caught.
    EXPECT_EQ(toasts, (std::vector<std::string>{"Salmon|Sprites/Icon/fish4"}));
    EXPECT_EQ(saves->GetDepotFishCountById(4), BigNumber(5));
    EXPECT_EQ(saves->GetDepotFishById(4)->state, 1);
    EXPECT_EQ(quests->QuestProgress(GameData::E_QuestType::CollectFish), 5);
    EXPECT_EQ(player->GetUserAchievementById(1)->achieveValue, BigNumber(5));  // kind Fishing

    // A catch too large for an int counts as the largest int for the quest, never as garbage, and
    // the quest's count stops at the largest int rather than wrapping.
    saves->CheckAndAddDepotFish(User_RewardStuff(4, kFishGoods, BigNumber(1, 5)));
    // The quest already stood at 5, so adding the largest int on top would overflow; the sum has
    // to stop at the limit.
    EXPECT_EQ(quests->QuestProgress(GameData::E_QuestType::CollectFish), 2147483647.0);

    // A fish kind without an entry (an older depot) gets one, with its first-catch toast.
    saves->saveDepotObj.DepotFishList.erase(saves->saveDepotObj.DepotFishList.begin());  // fish 1
    saves->CheckAndAddDepotFish(User_RewardStuff(1, kFishGoods, 1));
    // The new entry is appended at the back, not put in its sorted place; sorting belongs to
    // loading.
    EXPECT_EQ(saves->saveDepotObj.DepotFishList.back()->id, 1);
    EXPECT_EQ(saves->saveDepotObj.DepotFishList.back()->state, 1);
    EXPECT_EQ(toasts.back(), "Cod|Sprites/Icon/fish1");

    // A fish the table does not know stays out of the depot.
    saves->CheckAndAddDepotFish(User_RewardStuff(42, kFishGoods, 1));
    EXPECT_EQ(saves->GetDepotFishById(42), nullptr);
    EXPECT_TRUE(saves->GetDepotFishCountById(42).IsZero());
}

TEST_F(Depot, AnUpgradeSpendsFishCansRaisesTheLevelAndIsStored) {
    std::vector<eng::Vec3> pops;
    StateOutlets::FxPopCurrency = [&](CfgGameData::E_Currency c, const BigNumber& amount, eng::Vec3 pos) {
        EXPECT_EQ(c, CfgGameData::E_Currency::FishingCan);
        EXPECT_EQ(amount, BigNumber(100));
        pops.push_back(pos);
    };
    auto entry = saves->UpgradeDepotFish(2, eng::Vec3(1, 2, 0));
    ASSERT_EQ(entry, saves->GetDepotFishById(2));
    EXPECT_EQ(entry->level, 2);
    // The wallet goes down by the 100 that the pop reports, leaving 900.
    EXPECT_EQ(CurrencyManager::saveUserCurrency.FishCan, BigNumber(900));
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_FLOAT_EQ(pops[0].y, 2.f);
    // The stored text is read only after a frame has run, which gives the pending save its chance
    // to be written.
    Frame(1);
    auto stored = eng::json::Read<SaveDepotObject>(Stored("saved_depot_fish"));
    ASSERT_TRUE(stored);
    // Index 1 is fish 2, because the list is sorted by id and starts at 1.
    EXPECT_EQ(stored->DepotFishList[1]->level, 2) << "the bought level is stored with the spent fish cans";

    // At the top level (no row for the next one) nothing is spent.
    entry->level = 5;
    // A refused upgrade returns null, and the unchanged balance shows that the table row is
    // checked before anything is spent.
    EXPECT_EQ(saves->UpgradeDepotFish(2, {}), nullptr);
    EXPECT_EQ(CurrencyManager::saveUserCurrency.FishCan, BigNumber(900));

    // Short of fish cans: the wallet's toast, no level.
    CurrencyManager::saveUserCurrency.FishCan = BigNumber(50);
    EXPECT_EQ(saves->UpgradeDepotFish(3, {}), nullptr);
    EXPECT_EQ(saves->GetDepotFishById(3)->level, 1);
    EXPECT_EQ(toasts.back(), "Not enough Fish Can!");
    EXPECT_EQ(saves->UpgradeDepotFish(42, {}), nullptr);
}

TEST_F(Depot, RandomEntriesComeFromTheLargestTwentyStocksWithoutRedraws) {
    TableJson t = DefaultTables();
    // Adds 19 rows to the six existing fish. The LoadAll below then completes the depot to 25
    // entries, which the loop over all ids needs.
    for (int id = 7; id <= 25; ++id) t.Add<C_Fish>({{"_Id", id}});
    ASSERT_EQ(t.Install(dir.File("config")), "");
    saves->LoadAll();
    EXPECT_FALSE(saves->GetMaxRandomDeoptFish(5, true).has_value()) << "nothing in stock";
    // Each stock equals its id, so the twenty largest are exactly fish 6 to 25.
    for (int id = 1; id <= 25; ++id) saves->GetDepotFishById(id)->fishCount = id;  // 1..5 are the smallest
    std::set<int> seen;
    // With eight even draws from twenty, one run misses a given fish with a chance of about 0.66
    // (19/20 to the power 8). Over 200 runs that becomes negligible, so all twenty can be expected
    // in `seen`.
    for (int run = 0; run < 200; ++run) {
        auto picked = saves->GetMaxRandomDeoptFish(8, true);
        ASSERT_TRUE(picked.has_value());
        // An upper bound only, since a repeated draw is skipped and leaves the result shorter.
        EXPECT_LE(picked->size(), 8u);
        std::set<int> ids;
        for (const auto& e : *picked) {
            EXPECT_EQ(e, saves->GetDepotFishById(e->id)) << "the entries themselves";
            EXPECT_GT(e->id, 5) << "only the twenty largest stocks can be drawn";
            EXPECT_TRUE(ids.insert(e->id).second) << "no entry twice";
        }
        seen.insert(ids.begin(), ids.end());
    }
    EXPECT_EQ(seen.size(), 20u);

    // A repeated draw is skipped, not drawn again.
    eng::Random::SetSource(std::make_shared<SameWord>());
    // Both draws land on the same entry, so one remains. Drawing again until two differ would
    // never end with this source.
    auto twice = saves->GetMaxRandomDeoptFish(2, false);
    ASSERT_TRUE(twice.has_value());
    EXPECT_EQ(twice->size(), 1u);
}

TEST_F(Depot, AnEntryHasItsLogTextForm) {
    auto e = saves->GetDepotFishById(3);
    e->fishCount = 12;
    e->state = 1;
    // The level was not set here and is the 1 of a new game; the quantity is printed as a plain
    // number.
    EXPECT_EQ(e->ToString(), "[C_Fish]{id:3, quantity:12, level:1, state:1}");
}
