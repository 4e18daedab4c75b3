// The exchange map's pieces on small tables: the path piece between two nodes, the cats' draws,
// gifts by player level and their returns, and a device clock set backwards.
#include <gtest/gtest.h>

#include <optional>

#include "data/state/GameConfig.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "events/HelpCat.h"
#include "events/SimpleExchangeDialog.h"
#include "framework/util/Utility.h"
#include "support/HarnessAds.h"
#include "tests/events/ExchangeFixture.h"

namespace {

using namespace exchangetest;
using Saves = GameSaveAndLoadManager;

TEST(MapPath, ThePieceFillsAsTheBestShipClimbsToTheNextNode) {
    struct Case {
        int best, level, next;
        float fill;
    };
    // The fill is the share of the way from level to next, held between 0 and 1: best 5 between 3
    // and 8 gives (5 - 3) / (8 - 3) = 0.4, and best 20 stays at 1. With both nodes at 6 the span
    // is zero, so the piece is empty below 6 and full from 6 on.
    for (const Case& c :
         {Case{1, 3, 8, 0}, Case{3, 3, 8, 0}, Case{5, 3, 8, 0.4f}, Case{8, 3, 8, 1}, Case{20, 3, 8, 1},
          // two nodes asking the same level: no division by zero
          Case{2, 6, 6, 0}, Case{6, 6, 6, 1}})
        EXPECT_FLOAT_EQ(SimpleExchangeItem::PathFill(c.best, c.level, c.next), c.fill)
            << c.best << " " << c.level << " " << c.next;
}

class MapCats : public ExchangeTest {
  protected:
    // Goods 21 (hearts), in its place among the goods.
    void MoreTables(TableJson& t) override {
        std::vector<statefixture::Json> later;
        // The predicate returns true for the rows to drop and copies each one first. With the ids
        // above 21 out of the way, row 21 is added and the copies follow it, which keeps the goods
        // in their order.
        t.RemoveRows<C_Goods>([&later](const statefixture::Json& r) {
            if (r["_Id"].get<int>() <= 21) return false;
            later.push_back(r);
            return true;
        });
        t.Add<C_Goods>({{"_Id", 21}, {"_Type", 22}});
        for (const auto& r : later) t.Add<C_Goods>(r);
    }
    void SetUp() override {
        ExchangeTest::SetUp();
        // HelpCat::draw is static and the lambda holds this fixture, so TearDown must clear it
        // before the fixture is gone. It reads nextDraw at each call, so a test changes the draw
        // by setting the field.
        HelpCat::draw = [this] { return nextDraw; };
        interstitials.emplace();
        eng::Object* o = eng::Object::Create("map");
        map = o->AddComponent<SimpleExchangeDialog>();
        white = MakeCat(o, 0, -1);
        cat = MakeCat(o, 1, 1);        // beside node 101 (a level-3 ship)
        lockedCat = MakeCat(o, 2, 2);  // beside node 102 (a level-8 ship)
    }
    void TearDown() override {
        HelpCat::draw = nullptr;
        interstitials.reset();
        ExchangeTest::TearDown();
    }
    HelpCat* MakeCat(eng::Object* parent, int index, int target) {
        eng::Object* o = eng::Object::Create("cat" + std::to_string(index), parent);
        auto* c = o->AddComponent<HelpCat>();
        c->index = index;
        c->target = target;
        c->PopHelp = eng::Ref<eng::Object>(eng::Object::Create("bubble", o));
        // The cat goes into the dialog's own list, so map must be created before the first
        // MakeCat.
        map->helpCatList.emplace_back(c);
        return c;
    }
    double Now() const { return clock->UtcSeconds(); }

    SimpleExchangeDialog* map = nullptr;
    HelpCat *white = nullptr, *cat = nullptr, *lockedCat = nullptr;
    // 50 falls between the two thresholds: neither a bubble nor an interstitial unless a test sets
    // another draw.
    int nextDraw = 50;
    std::optional<harnessads::InterstitialRequests> interstitials;
};

TEST_F(MapCats, BubblesAndInterstitialsFollowTheDraw) {
    struct Case {
        int draw;
        bool bubble, interstitial;
    };
    // A level-3 ship opens node 101, whose cat can then be clicked; node 102 needs level 8.
    player->SetUnlockedPlaneId(3);
    exchange->CheckExchangeRequests(E::SimpleExchange);
    // The cases sit on the two thresholds: a draw of 75 shows the bubble and 74 does not, while 39
    // requests the interstitial and 40 does not.
    for (const Case& c :
         {Case{74, false, false}, Case{75, true, false}, Case{39, false, true}, Case{40, false, false}}) {
        SCOPED_TRACE(c.draw);
        nextDraw = c.draw;
        // The bubble is decided when the cat becomes active, so the cat is switched off and on to
        // take the new draw.
        cat->gameObject()->SetActive(false);
        cat->gameObject()->SetActive(true);
        EXPECT_EQ(cat->PopHelp->activeSelf(), c.bubble);
        interstitials->Clear();
        cat->OnClickCat();
        EXPECT_EQ(interstitials->count(), c.interstitial ? 1 : 0);
        EXPECT_FALSE(cat->gameObject()->activeSelf());
    }
}

TEST_F(MapCats, ALockedNodesCatStaysAndAnOpenOnesCatPaysByPlayerLevel) {
    lockedCat->OnClickCat();
    EXPECT_TRUE(lockedCat->gameObject()->activeSelf());
    EXPECT_TRUE(Saves::GetMapCatState(2));

    player->SetUnlockedPlaneId(3);
    exchange->CheckExchangeRequests(E::SimpleExchange);
    // Level 4: 300 s of the level's offline coins (150 a second).
    player->SetPlayerLevel(4);
    double coins = Coins();
    cat->OnClickCat();
    EXPECT_DOUBLE_EQ(Coins() - coins, 300 * 150);
    EXPECT_FALSE(Saves::GetMapCatState(1));
    // Level 5: fifty of goods 21 (hearts here, which fill the season pass).
    player->SetPlayerLevel(5);
    // The first claim hid the cat, so it is shown again for the second one.
    cat->gameObject()->SetActive(true);
    coins = Coins();
    cat->OnClickCat();
    EXPECT_DOUBLE_EQ(Coins(), coins);
    EXPECT_EQ(Tier(201)->exchangeScore, 50);
}

TEST_F(MapCats, TheCatsReturnStrictlyAfterTheirTimeAndWaitWhenTheClockGoesBack) {
    map->CheckCat();
    const double set = Now();
    EXPECT_DOUBLE_EQ(Saves::GetMapCatRefreshTime(), set + GameConfig::DefMapCatRefreshTime);
    // Leaves the save as a claim does; the next CheckCat brings the object in line with it.
    Saves::SetMapCatState(1, false);
    // 43200 s is the 12 hour wait, so this is exactly the return time stored by the first
    // CheckCat.
    clock->Set(set + 43200);
    map->CheckCat();
    EXPECT_FALSE(cat->gameObject()->activeSelf()) << "exactly at the time: not yet";
    clock->Set(set + 43200.5);
    map->CheckCat();
    EXPECT_TRUE(cat->gameObject()->activeSelf());
    EXPECT_TRUE(white->gameObject()->activeSelf());

    // The clock goes back a day: the cats and the white cat wait, at most their own 12 hours.
    Saves::SetMapCatState(1, false);
    white->OnClickCat();  // the fishing talk, next in 12 hours
    const double fishing = Saves::GetCatFishingRefresh();
    // The fishing time was stored at set + 43200.5 for 12 hours later, so from here it lies
    // 172800.5 s ahead, far beyond the cap.
    clock->Set(set - 86400);
    map->CheckCat();
    EXPECT_FALSE(cat->gameObject()->activeSelf());
    white->InitData();
    EXPECT_FALSE(white->PopHelp->activeSelf());
    white->OnClickCat();  // the idle talk: the fishing time stands, capped to 12 hours from now
    EXPECT_LT(Saves::GetCatFishingRefresh(), fishing);
    EXPECT_LE(Saves::GetCatFishingRefresh() - Utility::TimeRelate::GetCurrentTimeInSeconds(),
              GameConfig::DefCatFishingRefreshTime);
    EXPECT_LE(Saves::GetMapCatRefreshTime() - Utility::TimeRelate::GetCurrentTimeInSeconds(),
              GameConfig::DefMapCatRefreshTime);
    EXPECT_TRUE(exchange->IsAllActRewardClaimed(E::SimpleExchange));
}

}  // namespace

namespace {

TEST_F(ExchangeTest, TheRewardRowCellFollowsItsNodeAndClaimsIt) {
    eng::Object* o = eng::Object::Create("row");
    auto* cell = o->AddComponent<SimpleExchangeReward>();
    cell->rewardsBg = o->AddComponent<eng::Image>();
    cell->defaultSprite = eng::Sprite::CreateBlank("default", 8, 8);
    cell->enableSprite = eng::Sprite::CreateBlank("enable", 8, 8);
    cell->doneSprite = eng::Sprite::CreateBlank("done", 8, 8);
    cell->rewardParent = eng::Object::Create("holder", o)->transform();
    // Index 0 is the first node's row, id 101. The sprites are assigned before this call because
    // InitData picks one of them.
    cell->InitData(0);
    ASSERT_NE(cell->cfgExchangeData, nullptr);
    EXPECT_EQ(cell->cfgExchangeData->id(), 101);
    EXPECT_EQ(cell->rewardsBg->sprite(), cell->defaultSprite);
    cell->GetReward();  // locked: nothing paid
    EXPECT_EQ(Node(101)->preRewardState, S::Disable);

    player->SetUnlockedPlaneId(3);
    exchange->CheckExchangeRequests(E::SimpleExchange);
    // The cell picks its sprite in InitData, so it is filled again once the node has opened;
    // GetReward below changes the sprite by itself.
    cell->InitData(0);
    EXPECT_EQ(cell->rewardsBg->sprite(), cell->enableSprite);
    const double coins = Coins();
    cell->GetReward();
    EXPECT_DOUBLE_EQ(Coins() - coins, 40);
    EXPECT_EQ(cell->rewardsBg->sprite(), cell->doneSprite);
    cell->InitData(7);  // past the table's rows: an empty cell
    EXPECT_EQ(cell->cfgExchangeData, nullptr);
}

}  // namespace
