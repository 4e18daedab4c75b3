// The lucky spin's wheel: its fill, its draws, its timed refresh and its payout, on a fake wall
// clock and with the draws scripted where the proportions matter.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "data/state/FuncOpenManager.h"
#include "tasks/RouletteManager.h"
#include "tests/data/StateFixture.h"
#include "tests/tasks/QuestTables.h"

namespace {

using namespace statefixture;
using Roulette = RouletteManager;

// Follows prize rows from the table to the wheel's cells, through a weighted draw and into the
// player's goods. A test starts the wheel itself with StartWheel after the game is up, which
// leaves room to act before the load. Show rates decide which rows get a cell and drop rates
// decide which cell wins, so the two are tested separately. As with the quests, the wall clock and
// the timer event are moved independently. The static drawSource replaces the random draw where an
// exact result is expected.
constexpr int kPrizeGoods = 400;  // prize goods 400, 401, ... (stock goods)

class RouletteTest : public StateTest {
  protected:
    // The prize rows of the table: (goods offset, count, Show_rate, Drop_rate).
    struct Prize {
        int goods, count, show, drop;
    };
    // Eight rows, as many as the wheel has cells. ChangeTables turns them into table rows, so a
    // fixture that wants others has to replace them before calling the base version.
    std::vector<Prize> prizes = {{0, 5, 60, 40}, {1, 2, 100, 100}, {2, 1, 60, 50},   {3, 2, 60, 40},
                                 {4, 5, 80, 80}, {5, 5, 100, 100}, {6, 5, 100, 100}, {7, 5, 80, 80}};

    // Twelve goods, 400 to 411, give every prize offset from 0 to 11 a goods row; a larger offset
    // would point to goods that this fixture doesn't add.
    void ChangeTables(TableJson& t) override {
        for (int g = 0; g < 12; ++g) t.Add<C_Goods>({{"_Id", kPrizeGoods + g}, {"_Type", 5}});
        int id = 1;
        for (const Prize& p : prizes)
            t.Add<C_Roulette>({{"_Id", id++},
                               {"_Goods_id", kPrizeGoods + p.goods},
                               {"_Count", p.count},
                               {"_Show_rate", p.show},
                               {"_Drop_rate", p.drop}});
        questtables::AddQuests(t);
    }

    void SetUp() override {
        StateTest::SetUp();
        StartGame();
    }
    // drawSource is static and outlives the test. A script left in place would steer the next
    // test's draws, and one that captured a local by reference would read a dead variable.
    void TearDown() override {
        Roulette::drawSource = nullptr;
        StateTest::TearDown();
    }

    // Adds a new component and loads it, and the wheel pointer moves to it. After Restart it has
    // to be called again before the pointer is used.
    Roulette* StartWheel() {
        wheel = eng::Object::Find("managers")->AddComponent<Roulette>();
        wheel->InitData();
        return wheel;
    }
    double Now() const { return clock->UtcSeconds(); }
    void Tick() { TimeManager::Instance()->PostEvent("Roulette", 1); }
    // Lists the goods in cell order and ignores left, so cells already won are included.
    std::vector<int> WheelGoods() const {
        std::vector<int> out;
        for (const auto& c : wheel->saveRouletteData.RouletteList) out.push_back(c->dropData->goods_id());
        return out;
    }

    Roulette* wheel = nullptr;
};

TEST_F(RouletteTest, FirstLoadFillsTheWheelGivesTheFreeSpinAndSetsTheNextRefresh) {
    StartWheel();
    const auto& d = wheel->saveRouletteData;
    ASSERT_EQ(d.RouletteList.size(), 8u);
    EXPECT_TRUE(d.TodayFreeLuckySpin);
    EXPECT_EQ(d.currentIndex, 0);
    EXPECT_EQ(wheel->GetRouletteLeftCount(), 8);
    // The next refresh is stored as a due time, 43200 s or 12 hours ahead, unlike the quests'
    // stamp of the last refresh.
    EXPECT_DOUBLE_EQ(Roulette::GetRouletteRefreshTime(), Now() + 43200);
    EXPECT_FALSE(FuncOpenManager::IsAllActRewardClaimed(GameData::E_Activity::Roulette));

    // The stored cell keeps its row in the table's own form.
    auto stored = nlohmann::ordered_json::parse(Stored("save_roulette"));
    // The stored text was parsed as ordered_json, which keeps the keys in their written order;
    // plain json would sort them and the comparison of the order would mean nothing.
    std::vector<std::string> keys;
    for (auto& [k, v] : stored["RouletteList"][0]["dropData"].items()) keys.push_back(k);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"_Id", "_Name", "_Goods_id", "_Count", "_Show_rate", "_Drop_rate"}));
    EXPECT_EQ(stored["RouletteList"][0]["left"], 1);
    EXPECT_EQ(stored["TodayFreeLuckySpin"], true);
}

TEST_F(RouletteTest, ARestartKeepsTheWheelItWasGiven) {
    StartWheel();
    // A left of 0 marks the cell as won. It must survive the restart, or a prize could be won
    // twice from the same wheel.
    wheel->saveRouletteData.RouletteList[3]->left = 0;
    wheel->saveData();
    const auto before = WheelGoods();
    Restart();
    StartWheel();
    EXPECT_EQ(WheelGoods(), before);
    EXPECT_EQ(wheel->saveRouletteData.RouletteList[3]->left, 0);
    EXPECT_EQ(wheel->GetRouletteLeftCount(), 7);
}

TEST_F(RouletteTest, ASaveBeforeLoadingIsRefusedWithItsLogLine) {
    eng::log::Capture log;
    // Added without InitData, so the component is still unloaded when the save is tried.
    auto* early = eng::Object::Find("managers")->AddComponent<Roulette>();
    early->saveData();
    EXPECT_TRUE(log.Contains("Inventor can not be altered bevore it is loaded. Your change is lost."));
    EXPECT_FALSE(IsStored("save_roulette"));
}

TEST_F(RouletteTest, TheTimedRefreshComesAtItsTimeCountsFromTheTickAndWaitsForABackwardClock) {
    StartWheel();
    const double due = Roulette::GetRouletteRefreshTime();
    // Taking the free spin away makes it a marker: a refresh gives it back, so true after a tick
    // means that a refresh has run.
    wheel->SetTodayLuckySpin(false);
    clock->Set(due - 1);
    Tick();
    EXPECT_FALSE(wheel->saveRouletteData.TodayFreeLuckySpin);
    // The due second itself already counts; one second earlier nothing happened.
    clock->Set(due);
    Tick();
    EXPECT_TRUE(wheel->saveRouletteData.TodayFreeLuckySpin);
    EXPECT_DOUBLE_EQ(Roulette::GetRouletteRefreshTime(), due + 43200);

    // Three days away: one refresh, the next 43200 s after the tick that noticed it.
    wheel->SetTodayLuckySpin(false);
    clock->Set(due + 3 * 86400);
    Tick();
    EXPECT_TRUE(wheel->saveRouletteData.TodayFreeLuckySpin);
    EXPECT_DOUBLE_EQ(Roulette::GetRouletteRefreshTime(), due + 3 * 86400 + 43200);
    wheel->SetTodayLuckySpin(false);
    Tick();
    EXPECT_FALSE(wheel->saveRouletteData.TodayFreeLuckySpin);

    // A clock set back a day waits its own 12 hours at most, from where it went back.
    const double next = Roulette::GetRouletteRefreshTime();
    // The due time now lies 24 hours ahead, longer than one full wait. The tick shortens it to 12
    // hours from the present and gives no free spin for it.
    clock->Set(next - 86400);
    Tick();
    EXPECT_FALSE(wheel->saveRouletteData.TodayFreeLuckySpin);
    EXPECT_DOUBLE_EQ(Roulette::GetRouletteRefreshTime(), next - 86400 + 43200);
}

TEST_F(RouletteTest, EveryDrawWinsInProportionToItsWeightAndAZeroWeightNever) {
    StartWheel();
    auto& list = wheel->saveRouletteData.RouletteList;
    list.resize(3);
    const int weights[] = {0, 5, 1};
    for (int i = 0; i < 3; ++i) {
        // The cell gets a new row built from a copy in stored form, so the row it pointed to
        // before keeps its own weight.
        auto row = std::make_shared<C_Roulette>(*list[static_cast<size_t>(i)]->dropData);
        nlohmann::json j = StoredRow(*row);
        j["_Drop_rate"] = weights[i];
        list[static_cast<size_t>(i)]->dropData = ReadStoredRoulette(j);
        list[static_cast<size_t>(i)]->left = 1;
    }
    ASSERT_EQ(wheel->WinnableWeight(), 6);
    std::map<int, int> wins;
    // Tries each of the six possible draws once, so the counts equal the weights: five wins for
    // cell 1 and one for cell 2. Cell 0 is missing even though draw 0 was among them.
    for (int a = 0; a < 6; ++a) ++wins[wheel->IndexForDraw(a)];
    EXPECT_EQ(wins, (std::map<int, int>{{1, 5}, {2, 1}}));

    // Through the draw itself, scripted.
    int a = 0;
    Roulette::drawSource = [&a](int total) {
        EXPECT_EQ(total, 6);
        return a;
    };
    std::map<int, int> drawn;
    // The loop must count with the outer variable, because the script returns it by reference; a
    // new loop variable would leave every draw at the same value.
    for (a = 0; a < 6; ++a) ++drawn[wheel->GetRandomIndex()];
    EXPECT_EQ(drawn, wins);

    // Won cells and zero weights leave nothing to win.
    list[1]->left = 0;
    list[2]->left = 0;
    // The only cell with left above 0 weighs nothing, so there is no winner and the index is -1.
    EXPECT_EQ(wheel->GetRandomIndex(), -1);
}

// One table size for the fill: how many prize rows there are, and whether they suffice for eight
// different cells.
struct FillCase {
    const char* name;
    int rows;
    bool distinct;
};

class RouletteFillTest : public RouletteTest, public ::testing::WithParamInterface<FillCase> {
  protected:
    // Replaces the prizes before the base version reads them. Row i gets a show rate of 10 * (i +
    // 1), so with twelve rows the rates run from 10 to 120.
    void ChangeTables(TableJson& t) override {
        prizes.clear();
        for (int i = 0; i < GetParam().rows; ++i) prizes.push_back({i, 1 + i, 10 * (i + 1), 10});
        RouletteTest::ChangeTables(t);
    }
};

TEST_P(RouletteFillTest, TheWheelHoldsEightCells) {
    StartWheel();
    const auto goods = WheelGoods();
    ASSERT_EQ(goods.size(), 8u);
    const std::set<int> kinds(goods.begin(), goods.end());
    if (GetParam().rows == 8) {
        // With exactly eight rows nothing has to be chosen, so the cells follow the table order,
        // here and after each refresh below.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(goods[static_cast<size_t>(i)], kPrizeGoods + i);
    } else if (GetParam().distinct) {
        EXPECT_EQ(kinds.size(), 8u);
    } else {
        // Five rows for eight cells: the first fill must show all five, and the other three cells
        // are repeats.
        EXPECT_EQ(kinds.size(), static_cast<size_t>(GetParam().rows));
    }
    // One fill could be right by luck, so the rules are checked over twenty more.
    for (int round = 0; round < 20; ++round) {
        wheel->RefreshRouletteData();
        const auto again = WheelGoods();
        const std::set<int> k(again.begin(), again.end());
        EXPECT_EQ(again.size(), 8u);
        if (GetParam().distinct) {
            EXPECT_EQ(k.size(), 8u);
        }
        if (GetParam().rows == 8) {
            EXPECT_EQ(again, goods);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, RouletteFillTest,
                         ::testing::Values(FillCase{"Exactly8InTableOrder", 8, true},
                                           FillCase{"MoreThan8Distinct", 12, true},
                                           FillCase{"FewerThan8Repeat", 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RouletteTest, TheFillNeverPlacesAZeroShowRateRow) {
    prizes.clear();
    StartWheel();
    wheel->cfgDropStuffList.clear();
    for (int i = 0; i < 10; ++i) {
        nlohmann::json j = {{"_Id", i + 1},
                            {"_Name", ""},
                            {"_Goods_id", kPrizeGoods + i},
                            {"_Count", 1},
                            {"_Show_rate", i == 0 ? 0 : 10},
                            {"_Drop_rate", 1}};
        wheel->cfgDropStuffList.push_back(ReadStoredRoulette(j));
    }
    // The lowest draw lands on the first row that has any weight. If the zero row counted, it
    // would be picked at once; instead the fill takes 401 to 408 in turn, a placed row not being
    // drawn again.
    Roulette::drawSource = [](int) { return 0; };
    wheel->RefreshRouletteData();
    const auto goods = WheelGoods();
    EXPECT_EQ(goods, (std::vector<int>{401, 402, 403, 404, 405, 406, 407, 408}));
}

TEST_F(RouletteTest, WithFewerThanEightWeightedRowsTheFillRepeatsThemAndNeverDrawsAZeroRow) {
    StartWheel();
    // Three rows with a weight among ten: the wheel repeats those three, in their proportions.
    const auto fill = [&](int weighted) {
        wheel->cfgDropStuffList.clear();
        for (int i = 0; i < 10; ++i) {
            nlohmann::json j = {{"_Id", i + 1},
                                {"_Name", ""},
                                {"_Goods_id", kPrizeGoods + i},
                                {"_Count", 1},
                                {"_Show_rate", i < weighted ? 10 * (i + 1) : 0},
                                {"_Drop_rate", 1}};
            wheel->cfgDropStuffList.push_back(ReadStoredRoulette(j));
        }
    };
    // Rows 0, 1 and 2 get the show rates 10, 20 and 30, the other seven get 0.
    fill(3);
    std::map<int, int> seen;
    // 200 rounds place 1600 cells, enough that chance is very unlikely to reverse the order of the
    // rows with rates 10 and 30.
    for (int round = 0; round < 200; ++round) {
        wheel->RefreshRouletteData();
        const auto goods = WheelGoods();
        ASSERT_EQ(goods.size(), 8u);
        for (int g : goods) ++seen[g - kPrizeGoods];
    }
    EXPECT_EQ(seen.size(), 3u) << "only the three weighted rows are ever placed";
    EXPECT_GT(seen[2], seen[0]) << "the repeats follow the weights";

    // With no weight at all nothing is drawn, and the wheel stays empty.
    fill(0);
    wheel->RefreshRouletteData();
    EXPECT_TRUE(wheel->saveRouletteData.RouletteList.empty());
    EXPECT_EQ(wheel->GetRandomIndex(), -1);
}

TEST_F(RouletteTest, APaidCellCreditsItsGoodsUsesTheFreeSpinAndCountsTheQuest) {
    // The quests must be loaded before the payout, since an unloaded quest manager refuses the
    // count and the spin would be lost.
    quests->InitData();
    StartWheel();
    BusListener* bus = eng::Object::Find("managers")->AddComponent<BusListener>();
    bus->Listen(ActionEnums::ActionID::UpdateButtonMsgImageState);
    const auto cell = wheel->saveRouletteData.RouletteList[2];
    const int gid = cell->dropData->goods_id();
    wheel->GetRewards(2, nullptr);
    EXPECT_EQ(goods->GetUserGoodsById(gid)->count, eng::BigNumber(cell->dropData->count()));
    EXPECT_EQ(cell->left, 0);
    EXPECT_EQ(wheel->saveRouletteData.currentIndex, 2);
    EXPECT_FALSE(wheel->saveRouletteData.TodayFreeLuckySpin);
    EXPECT_TRUE(FuncOpenManager::IsAllActRewardClaimed(GameData::E_Activity::Roulette));
    EXPECT_EQ(quests->QuestProgress(GameData::E_QuestType::PlayRoulette), 1);
    EXPECT_EQ(bus->posts.size(), 2u);
    EXPECT_EQ(wheel->GetRouletteLeftCount(), 7);

    // Cell 2 was paid above; the other seven empty the wheel.
    for (int i = 0; i < 8; ++i)
        if (i != 2) wheel->GetRewards(i, nullptr);
    EXPECT_FALSE(wheel->IsNotEmptyRoulette());
    EXPECT_EQ(wheel->GetRandomIndex(), -1);
    // An empty wheel is filled again with eight cells, but the free spin stays used. Only the
    // timed refresh in the earlier test gave it back.
    wheel->CheckGoodsDataList();
    EXPECT_EQ(wheel->GetRouletteLeftCount(), 8);
    EXPECT_FALSE(wheel->saveRouletteData.TodayFreeLuckySpin);
}

}  // namespace
