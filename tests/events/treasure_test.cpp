// The treasure board: a new run's board, and the board screen played through its items' drag
// steps: highlights, moves, merges with their delay, swaps, the bin, the chests, the auto-merge
// and the octopus arms, with the two locks that keep a pending merge and a running auto-merge from
// being disturbed. The wall clock stands still: every wait runs on frame time.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "data/state/GameConfig.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "events/TreasureDialog.h"
#include "events/TreasureManager.h"
#include "tests/events/EventFixture.h"

namespace {

using namespace eventtest;
using Chest = GameData::E_Chest;
constexpr int kArm = GameConfig::OctopusArmId;

class TreasureTest : public EventTest {
  protected:
    // Item rows for levels 1 to 12 (the highest is 12), the three chests, octopus arms. The
    // bronze chest gives 1000 coins, the silver 2000, the gold 3000 (plain counts).
    void ChangeTables(TableJson& t) override {
        t.Add<C_Goods>({{"_Id", kArm}, {"_Type", static_cast<int>(GameData::E_GoodsType::OctopusArm)}});
        for (int c = 1; c <= 3; ++c)
            t.Add<C_Rewards>({{"_Id", 200 + c},
                              {"_Reward_type", 1},
                              {"_Goods_id", statefixture::kCoinGoods},
                              {"_Count", std::to_string(1000 * c)}});
        for (int c = 1; c <= 3; ++c)
            t.Add<C_Treasure_Chest>(
                {{"_Id", c}, {"_Type", c}, {"_Need_key", 9 + c}, {"_Rewards", {200 + c}}});
        for (int l = 1; l <= 12; ++l)
            t.Add<C_Treasure_Item>({{"_Id", l}, {"_Level", l}, {"_Icon", "Sprites/Treasure/item_01"}});
    }
    void SetUp() override {
        StateTest::SetUp();
        StartEvents();
        board = eng::Object::Create("TreasureManager")->AddComponent<TreasureManager>();
        board->InitData();
        board->ResetUserTreasure(E::Treasure);
        dialog = BuildTreasureDialog(canvas);
    }
    // The board holds exactly these levels (place -> level), then the screen opens on it.
    void Open(const std::map<int, int>& levels) {
        for (int i = 0; i < TreasureManager::placeCount; ++i) {
            auto it = levels.find(i);
            board->UpdateMergePlaceObject(i, it == levels.end() ? -1 : it->second);
        }
        dialog->gameObject()->SetActive(true);
        dialog->ShowDialog({});
        eng::Canvas::UpdateAll();
    }
    std::map<int, int> Levels() const {
        std::map<int, int> out;
        for (const auto& p : board->saveUser_Treasure.UserMergePlaceObjectList)
            if (p->itemId != -1) out[p->id] = p->itemId;
        return out;
    }
    MergePlaceGo* Place(int i) const { return dialog->PlaceOf(i); }
    MergeItemGo* Item(int i) const { return Place(i) ? Place(i)->GetItemGo() : nullptr; }
    eng::Vec3 At(int i) const { return Place(i)->childHold->transform()->position(); }
    // Drags the item of a place to a world point and lets go.
    bool DragDrop(int from, eng::Vec3 to) {
        MergeItemGo* item = Item(from);
        if (!item || !item->BeginDrag()) return false;
        item->DragTo(to);
        item->Drop();
        return true;
    }
    static double Coins() { return CurrencyManager::saveUserCurrency.Coins.ToDouble(); }
    static double Rubies() { return CurrencyManager::saveUserCurrency.Ruby.ToDouble(); }
    double Arms() { return goods->GetUserGoodsById(kArm)->count.ToDouble(); }
    int Medium() const {
        return static_cast<int>(std::count(haptics.begin(), haptics.end(), eng::HapticPreset::Medium));
    }
    eng::Vec3 ChestAt(Chest c) {
        for (const auto& ref : dialog->chestGoList)
            if (ref->chestType == c) return ref->transform()->position();
        return {};
    }
    TreasureChest* ChestOf(Chest c) {
        for (const auto& ref : dialog->chestGoList)
            if (ref->chestType == c) return ref.get();
        return nullptr;
    }

    TreasureManager* board = nullptr;
    TreasureDialog* dialog = nullptr;
};

TEST_F(TreasureTest, ANewRunGivesFiveLowItemsOnPlacesSevenToElevenAndClosedChests) {
    for (int run = 0; run < 5; ++run) {
        board->ResetUserTreasure(E::Treasure);
        const auto& places = board->saveUser_Treasure.UserMergePlaceObjectList;
        ASSERT_EQ(places.size(), 30u);
        for (const auto& p : places) {
            EXPECT_FALSE(p->isAdPlace);
            if (p->id >= 7 && p->id <= 11) {
                EXPECT_GE(p->itemId, 1);
                EXPECT_LE(p->itemId, 3);
            } else {
                EXPECT_EQ(p->itemId, -1);
            }
        }
        ASSERT_EQ(board->saveUser_Treasure.UserTreasureChestList.size(), 3u);
        for (const auto& c : board->saveUser_Treasure.UserTreasureChestList) EXPECT_EQ(c->state, -1);
    }
    EXPECT_NE(Stored(TreasureManager::SaveJsonKey).find("\"UserMergePlaceObjectList\""), std::string::npos);
    // The screen shows the board as stored.
    Open(Levels());
    EXPECT_EQ(dialog->mergePlaceGoList.size(), 30u);
    EXPECT_EQ(dialog->GetNotEmptyPlace().size(), 5u);
    EXPECT_EQ(dialog->autoMergePrice->text(), "5");
}

TEST_F(TreasureTest, ADragHighlightsTheEqualItemsUntilItIsReleased) {
    Open({{0, 2}, {5, 2}, {9, 2}, {3, 1}});
    MergeItemGo* item = Item(0);
    ASSERT_TRUE(item->BeginDrag());
    item->DragTo(At(0) + eng::Vec3{-4, 0, 0});
    auto lit = [this](int i) { return Place(i)->imageFlash->activeSelf(); };
    EXPECT_TRUE(lit(5));
    EXPECT_TRUE(lit(9));
    EXPECT_FALSE(lit(3));
    EXPECT_FALSE(lit(0));
    EXPECT_FLOAT_EQ(item->transform()->localScale().x, MergeItemGo::kDragScale);
    EXPECT_TRUE(item->sortCanvas->overrideSorting());
    item->Drop();
    for (int i : {0, 5, 9, 3}) EXPECT_FALSE(lit(i));
    EXPECT_FLOAT_EQ(item->transform()->localScale().x, 1);
    EXPECT_FLOAT_EQ(item->transform()->localPosition().y, 0) << "far from everything: straight back";
}

TEST_F(TreasureTest, DropsMoveMergeSwapSellOrReturn) {
    struct Case {
        const char* name;
        std::map<int, int> before;
        int from;
        int to;         // a place, or -1: the bin, -2: far away
        eng::Vec3 off;  // from the target's point
        double wait;    // frame time after the drop
        std::map<int, int> after;
        double coins;
        int haptics;
    };
    const Case cases[] = {
        {"onto an empty place within reach", {{0, 3}}, 0, 1, {0.3f, 0.2f, 0}, 0.3, {{1, 3}}, 0, 0},
        {"just out of reach of every place", {{0, 3}}, 0, -2, {}, 0.1, {{0, 3}}, 0, 0},
        {"onto its own place", {{0, 3}}, 0, 0, {0.1f, 0, 0}, 0.1, {{0, 3}}, 0, 0},
        {"equal level 4: a 5 after the delay", {{0, 4}, {1, 4}}, 0, 1, {}, 0.45, {{1, 5}}, 0, 1},
        {"equal level 10: a silver key", {{0, 10}, {8, 10}}, 0, 8, {}, 0.45, {{8, 11}}, 0, 1},
        {"equal level 11: a swap", {{0, 11}, {1, 11}}, 0, 1, {}, 0.45, {{0, 11}, {1, 11}}, 0, 0},
        {"unequal: a swap", {{2, 9}, {3, 4}}, 2, 3, {}, 0.3, {{2, 4}, {3, 9}}, 0, 0},
        {"the bin sells a level 3 for 350", {{4, 3}, {5, 1}}, 4, -1, {0.1f, 0.1f, 0}, 0.1, {{5, 1}}, 350, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.before);
        haptics.clear();
        const double coins = Coins();
        eng::Vec3 to = c.to >= 0    ? At(c.to)
                       : c.to == -1 ? dialog->deleteBtn->transform()->position()
                                    : At(c.from) + eng::Vec3{-4, 0, 0};
        ASSERT_TRUE(DragDrop(c.from, to + c.off));
        RunFor(c.wait);
        EXPECT_EQ(Levels(), c.after);
        EXPECT_EQ(Coins() - coins, c.coins);
        EXPECT_EQ(Medium(), c.haptics);
        // The screen agrees with the record, every item resting on its place.
        Frame(0);
        for (const auto& [place, level] : c.after) {
            MergeItemGo* item = Item(place);
            ASSERT_NE(item, nullptr) << place;
            EXPECT_EQ(item->itemIndex, level);
            EXPECT_NEAR(item->transform()->localPosition().x, 0, 1e-3);
            EXPECT_NEAR(item->transform()->localPosition().y, 0, 1e-3);
        }
        dialog->gameObject()->SetActive(false);
        Frame(0);
    }
}

TEST_F(TreasureTest, AMoveGlidesAtTwentyUnitsASecond) {
    Open({{0, 2}});
    // 0.4 units from place 1: a glide of 0.02 s.
    const eng::Vec3 to = At(1) + eng::Vec3{0.4f, 0, 0};
    MergeItemGo* item = Item(0);
    ASSERT_TRUE(item->BeginDrag());
    item->DragTo(to);
    item->Drop();
    EXPECT_EQ(item->holdPlace.get(), Place(1));
    const float start = item->transform()->localPosition().x;
    ASSERT_GT(start, 1);
    Frame(0.005);
    Frame(0.005);
    const float midway = item->transform()->localPosition().x;
    EXPECT_GT(midway, 0.1f * start);
    EXPECT_LT(midway, 0.9f * start);
    Frame(0.015);
    EXPECT_NEAR(item->transform()->localPosition().x, 0, 1e-3) << "done after 0.02 s";
}

TEST_F(TreasureTest, TheItemsOfAPendingMergeAreLocked) {
    Open({{0, 3}, {1, 3}, {2, 3}});
    const double rubies = Rubies();
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, 20);
    ASSERT_TRUE(DragDrop(0, At(1)));
    RunFor(0.1);
    // The third item dropped on the same place returns like a drop on nothing.
    MergeItemGo* third = Item(2);
    ASSERT_TRUE(third->BeginDrag());
    third->DragTo(At(1));
    EXPECT_FALSE(Place(1)->imageFlash->activeSelf()) << "a locked item is not offered";
    third->Drop();
    EXPECT_EQ(third->holdPlace.get(), Place(2));
    // Neither item of the merge can be dragged; no auto-merge starts, nothing is charged.
    EXPECT_FALSE(Item(0)->BeginDrag());
    EXPECT_FALSE(Item(1)->BeginDrag());
    dialog->AutoMerge();
    EXPECT_FALSE(dialog->isMerging);
    EXPECT_EQ(Rubies(), rubies + 20);
    RunFor(0.4);
    EXPECT_EQ(Levels(), (std::map<int, int>{{1, 4}, {2, 3}})) << "never a level 5";
}

TEST_F(TreasureTest, ClosingWithinTheMergeDelayKeepsBothItems) {
    Open({{0, 4}, {1, 4}});
    ASSERT_TRUE(DragDrop(0, At(1)));
    RunFor(0.2);
    dialog->gameObject()->SetActive(false);
    RunFor(0.5);
    EXPECT_EQ(Levels(), (std::map<int, int>{{0, 4}, {1, 4}}));
    EXPECT_EQ(Medium(), 0);
    dialog->gameObject()->SetActive(true);
    dialog->ShowDialog({});
    EXPECT_TRUE(Item(0)->BeginDrag()) << "the lock went with the closed dialog";
}

TEST_F(TreasureTest, TheBoardIsLockedWhileAnAutoMergeRuns) {
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, 10);
    goods->AddUserGoodsCount(kArm, eng::BigNumber(3));
    Open({{0, 1}, {1, 1}, {2, 5}});
    dialog->AutoMerge();
    ASSERT_TRUE(dialog->isMerging);
    Frame(1.0 / 60);
    // During the first move: the 5 cannot be taken, and the arms do nothing.
    EXPECT_FALSE(DragDrop(2, At(0)));
    dialog->ClickOctopus();
    EXPECT_EQ(Arms(), 3);
    RunFor(0.6);
    EXPECT_FALSE(dialog->isMerging);
    EXPECT_EQ(Levels(), (std::map<int, int>{{0, 2}, {2, 5}}));
    EXPECT_TRUE(DragDrop(2, At(5))) << "unlocked after the last pass";
}

TEST_F(TreasureTest, AutoMergeJoinsPairsPassAfterPass) {
    struct Case {
        const char* name;
        std::map<int, int> before, after;
        int passes;
    };
    const Case cases[] = {
        {"11 and 11 make 12 on the first place", {{3, 11}, {17, 11}}, {{3, 12}}, 2},
        {"1, 1, 2, 2, 2 make one 4", {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 2}}, {{0, 4}}, 4},
        {"1, 1, 1 make 1 and 2", {{0, 1}, {1, 1}, {2, 1}}, {{0, 1}, {1, 2}}, 2},
        {"no pair still costs", {{0, 1}, {1, 2}}, {{0, 1}, {1, 2}}, 1},
        {"12 and 12 make a 13, beyond every row", {{0, 12}, {1, 12}}, {{0, 13}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, 5);
        const double rubies = Rubies();
        Open(c.before);
        dialog->AutoMerge();
        RunFor(2.0);
        EXPECT_FALSE(dialog->isMerging);
        EXPECT_EQ(Levels(), c.after);
        EXPECT_EQ(dialog->autoMergePasses, c.passes);
        EXPECT_EQ(rubies - Rubies(), 5);
        dialog->gameObject()->SetActive(false);
        Frame(0);
    }
    // The level beyond every row shows the highest row's picture with its number, and the other
    // places keep working.
    Open({{0, 13}, {1, 2}, {2, 2}});
    EXPECT_TRUE(Item(0)->levelText->gameObject()->activeSelf());
    EXPECT_EQ(Item(0)->levelText->text(), "13");
    ASSERT_TRUE(DragDrop(1, At(2)));
    RunFor(0.5);
    EXPECT_EQ(Levels(), (std::map<int, int>{{0, 13}, {2, 3}}));
}

// The auto-merge is paid for and stored whole in the same frame; the passes on the screen only
// show it. Closed at any moment of the show, the screen leaves the whole merge on the board (and
// in the store), and opens again on it.
TEST_F(TreasureTest, ClosingTheScreenWhileAnAutoMergeIsShownLeavesTheWholeMerge) {
    // 1, 1, 2, 2, 2 take four passes (about 0.9 s): close in the tap's frame, within the first
    // move, between the first pass's joins, in the second pass, in the closing pass.
    for (double closeAfter : {0.0, 0.05, 0.15, 0.4, 0.75}) {
        SCOPED_TRACE(closeAfter);
        CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, 5);
        const double rubies = Rubies();
        Open({{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 2}});
        dialog->AutoMerge();
        ASSERT_TRUE(dialog->isMerging);
        EXPECT_EQ(Levels(), (std::map<int, int>{{0, 4}})) << "stored in the tap's frame";
        RunFor(closeAfter);
        ASSERT_TRUE(dialog->isMerging) << "still showing";
        if (closeAfter == 0.4) {
            // The screen shows the first pass done while the board already holds the last.
            std::map<int, int> shown;
            for (MergeItemGo* item : dialog->GetNotEmptyPlace())
                shown[item->holdPlace->index] = item->itemIndex;
            EXPECT_EQ(shown, (std::map<int, int>{{0, 2}, {2, 2}, {3, 3}}));
        }
        dialog->gameObject()->SetActive(false);
        RunFor(1.0);
        EXPECT_FALSE(dialog->isMerging);
        EXPECT_EQ(rubies - Rubies(), 5);
        // What the store holds, read back.
        board->saveUser_Treasure = {};
        board->LoadData();
        EXPECT_EQ(Levels(), (std::map<int, int>{{0, 4}}));
        dialog->gameObject()->SetActive(true);
        dialog->ShowDialog({});
        const std::vector<MergeItemGo*> shown = dialog->GetNotEmptyPlace();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->holdPlace.get(), Place(0));
        EXPECT_EQ(shown[0]->itemIndex, 4);
        dialog->gameObject()->SetActive(false);
        Frame(0);
    }
}

TEST_F(TreasureTest, AutoMergeShortOfRubiesChangesNothingButStillSounds) {
    CurrencyManager::saveUserCurrency.Ruby = eng::BigNumber(4);
    Open({{0, 1}, {1, 1}});
    sound->soundLastPlayTime.clear();
    TakeToasts();
    dialog->AutoMerge();
    EXPECT_EQ(sound->soundLastPlayTime.count(SoundController::E_Sound::Goal), 1u);
    EXPECT_EQ(TakeToasts(), std::vector<std::string>{"Not enough ruby!"});
    EXPECT_TRUE(dialog->isMerging) << "until the next frame";
    Frame(1.0 / 60);
    Frame(1.0 / 60);
    EXPECT_FALSE(dialog->isMerging);
    RunFor(0.5);
    EXPECT_EQ(Levels(), (std::map<int, int>{{0, 1}, {1, 1}}));
    EXPECT_EQ(Rubies(), 4);
}

TEST_F(TreasureTest, OctopusArmsFillTheFirstEmptyPlaces) {
    struct Case {
        int arms;
        int empty;
        double left;
    };
    for (const Case& c : {Case{7, 4, 3}, Case{2, 5, 0}}) {
        SCOPED_TRACE(c.arms);
        std::map<int, int> full;
        for (int i = 0; i < 30 - c.empty; ++i) full[i + c.empty] = 6;  // places 0 .. empty-1 are free
        goods->ReduceUserGoodsCount(kArm, goods->GetUserGoodsById(kArm)->count);
        goods->AddUserGoodsCount(kArm, eng::BigNumber(c.arms));
        Open(full);
        EXPECT_EQ(dialog->octopusArmText->text(), std::to_string(c.arms));
        dialog->ClickOctopus();
        EXPECT_EQ(Arms(), c.left);
        EXPECT_EQ(dialog->octopusArmText->text(), std::to_string(static_cast<int>(c.left)));
        const int filled = std::min(c.arms, c.empty);
        for (int i = 0; i < c.empty; ++i) {
            const auto rec = board->GetMergePlaceObject(i);
            if (i < filled) {
                EXPECT_GE(rec->itemId, 1);
                EXPECT_LE(rec->itemId, 3);
            } else {
                EXPECT_EQ(rec->itemId, -1);
            }
        }
        // The first stands in place at once, the next drops in from 50 above.
        EXPECT_FLOAT_EQ(Item(0)->transform()->localPosition().y, 0);
        EXPECT_FLOAT_EQ(Item(1)->transform()->localPosition().y, 50);
        RunFor(0.3);
        EXPECT_NEAR(Item(1)->transform()->localPosition().y, 0, 1e-3);
        dialog->gameObject()->SetActive(false);
        Frame(0);
    }
    // A full board spends nothing.
    std::map<int, int> full;
    for (int i = 0; i < 30; ++i) full[i] = 6;
    Open(full);
    dialog->ClickOctopus();
    EXPECT_EQ(Arms(), 0) << "none were left";
    goods->AddUserGoodsCount(kArm, eng::BigNumber(2));
    dialog->ClickOctopus();
    EXPECT_EQ(Arms(), 2);
}

TEST_F(TreasureTest, ChestsOpenOnceWithTheirOwnKey) {
    Open({{0, 10}, {1, 10}, {2, 10}, {3, 12}});
    TakeToasts();
    // The wrong key: a punch, the bubble, the toast, and back to its place.
    ASSERT_TRUE(DragDrop(0, ChestAt(Chest::Silver)));
    EXPECT_EQ(TakeToasts(), std::vector<std::string>{"Open Chest Need Silver Key!"});
    EXPECT_TRUE(ChestOf(Chest::Silver)->keyToast->activeSelf());
    EXPECT_EQ(Levels().at(0), 10);
    // The right key opens the bronze chest once, with its plain count of coins.
    const double coins = Coins();
    ASSERT_TRUE(DragDrop(1, ChestAt(Chest::Bronze)));
    EXPECT_EQ(Coins() - coins, 1000);
    EXPECT_EQ(board->GetUserChestByType(Chest::Bronze)->state, 1);
    EXPECT_TRUE(ChestOf(Chest::Bronze)->markIcon->activeSelf());
    EXPECT_EQ(Levels().count(1), 0u) << "the key is used up";
    EXPECT_TRUE(TakeToasts().empty());
    // Again on the opened chest: first the opened toast, then the need-key one; the key stays.
    ASSERT_TRUE(DragDrop(2, ChestAt(Chest::Bronze)));
    EXPECT_EQ(TakeToasts(),
              (std::vector<std::string>{"Bronze Chest was opened!", "Open Chest Need Bronze Key!"}));
    EXPECT_EQ(Coins() - coins, 1000);
    EXPECT_EQ(Levels().at(2), 10);
    ASSERT_TRUE(DragDrop(3, ChestAt(Chest::Gold)));
    EXPECT_EQ(board->GetUserChestByType(Chest::Gold)->state, 1);
    EXPECT_EQ(Coins() - coins, 4000);
}

TEST_F(TreasureTest, TheChestBubbleShowsForOneAndAHalfSecondsAndTheBinExplainsItself) {
    Open({});
    TreasureChest* chest = ChestOf(Chest::Gold);
    ASSERT_TRUE(chest->chestBtn->Click());
    EXPECT_TRUE(chest->keyToast->activeSelf());
    RunFor(1.0);
    ASSERT_TRUE(chest->chestBtn->Click());  // does not restart it
    RunFor(0.6);
    EXPECT_FALSE(chest->keyToast->activeSelf());
    TakeToasts();
    ASSERT_TRUE(dialog->deleteBtn->Click());
    EXPECT_EQ(TakeToasts(), std::vector<std::string>{"Move to trash!"});
}

}  // namespace
