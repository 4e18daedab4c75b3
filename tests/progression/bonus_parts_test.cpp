// The floating bonus's parts that need no running game: the weighted draw of its kind, the amounts
// of a kind without a property, the shipped table, and the drift of its object.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/util/Random.h"
#include "progression/BonusData.h"
#include "progression/BonusMovingItem.h"

namespace {

using Kind = BonusEnums::E_BonusType;

// Checks the bonus table and the drifting bonus object without a running game. Tables built here
// hold one property per kind, in the order gift box, ruby, coins, so a test chooses only the
// weights; the draw then gets a fixed roll, a seeded source or a source that repeats one word. The
// shipped table is loaded and checked for what the draw and the pictures need. The drift tests
// move one object either by direct steps from chosen values or by engine frames. The random source
// is global, so the fixtures put it back after each test.
BonusData Table(int giftBox, int ruby, int coins) {
    BonusData d;
    d._BonusProperties = {{Kind::GiftBox, 1, 5, "", "", giftBox},
                          {Kind::FreeRuby, 2, 10, "", "", ruby},
                          {Kind::Coins, 60, 300, "", "", coins}};
    return d;
}

// Every word the same: 0 draws the low end of a range, all ones the high end.
class SameWord : public eng::RandomSource {
  public:
    explicit SameWord(uint64_t w) : w_(w) {}
    uint64_t Next() override { return w_; }

  private:
    uint64_t w_;
};

class BonusDraw : public ::testing::Test {
  protected:
    // A source set by one test would otherwise go on feeding the tests that follow.
    void TearDown() override { eng::Random::ResetSource(); }
};

TEST_F(BonusDraw, TheFirstRunningSumThatReachesTheRollWinsAndWeightsOfNothingAreNeverDrawn) {
    struct Case {
        int w1, w2, w3, roll;
        Kind drawn;
    };
    // With weights 0, 10, 90 the running sums are 0, 10, 100: a roll of 10 is reached by the
    // ruby's sum, 11 only by the coins'. With 20, 30, 50 the border between gift box and ruby lies
    // in the same way between 20 and 21.
    const Case cases[] = {
        {0, 10, 90, 0, Kind::FreeRuby},  // a weight of 0 is skipped, also by a roll of 0
        {0, 10, 90, 10, Kind::FreeRuby}, {0, 10, 90, 11, Kind::Coins},    {0, 10, 90, 99, Kind::Coins},
        {20, 30, 50, 0, Kind::GiftBox},  {20, 30, 50, 20, Kind::GiftBox}, {20, 30, 50, 21, Kind::FreeRuby},
        {-5, 0, 7, 0, Kind::Coins},  // a negative weight counts for nothing
        {0, 0, 0, 0, Kind::None},    // nothing to draw
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w1) + "," + std::to_string(c.w2) + "," + std::to_string(c.w3) +
                     " roll " + std::to_string(c.roll));
        EXPECT_EQ(Table(c.w1, c.w2, c.w3).GetRandomBonus(c.roll).BonusType, c.drawn);
    }
    // An empty table and one whose weights are all 0 both answer None, so a caller has to be ready
    // for no bonus.
    EXPECT_EQ(BonusData{}.GetRandomBonus().BonusType, Kind::None);
    EXPECT_EQ(Table(0, 0, 0).GetRandomBonusId(), Kind::None);
}

TEST_F(BonusDraw, RandomDrawsFollowTheWeights) {
    eng::Random::Seed(7);
    const BonusData d = Table(0, 25, 75);
    int rubies = 0, coins = 0;
    for (int i = 0; i < 4000; ++i) {
        const Kind k = d.GetRandomBonusId();
        ASSERT_NE(k, Kind::GiftBox);
        (k == Kind::FreeRuby ? rubies : coins)++;
    }
    // Over 4000 draws the share of a 25 in 100 kind has a standard deviation of about 0.007, so
    // 0.03 leaves more than four of them. The fixed seed keeps the result the same from run to
    // run.
    EXPECT_NEAR(rubies / 4000.0, 0.25, 0.03);
    EXPECT_EQ(rubies + coins, 4000);
}

TEST_F(BonusDraw, AKindWithoutItsPropertyStillPaysBetweenBothEndsOfItsFallback) {
    BonusData d;
    // Only the coins have a property, so their amounts come straight from it, while the other two
    // kinds must use the fallback.
    d._BonusProperties = {{Kind::Coins, 3, 15, "Sprites/Goods/coins", "Sprites/Goods/coins_big", 1}};
    EXPECT_EQ(d.GetQuantity(Kind::Coins), 3);
    EXPECT_EQ(d.GetAdQuantity(Kind::Coins), 15);
    eng::Random::SetSource(std::make_shared<SameWord>(0));
    EXPECT_EQ(d.GetQuantity(Kind::FreeRuby), 1);
    EXPECT_EQ(d.GetAdQuantity(Kind::FreeRuby), 4);
    // The ruby showed the low ends, 1 and 4; the gift box shows the high ends, 4 and 7, which are
    // included in the range.
    eng::Random::SetSource(std::make_shared<SameWord>(~0ull));
    EXPECT_EQ(d.GetQuantity(Kind::GiftBox), 4);
    EXPECT_EQ(d.GetAdQuantity(Kind::GiftBox), 7);
    // The fallback covers amounts only: a kind without its property has no picture, and the
    // getters return null.
    EXPECT_EQ(d.GetIcon(Kind::GiftBox), nullptr);
    EXPECT_EQ(d.GetBigIcon(Kind::GiftBox), nullptr);
}

TEST(BonusTable, TheShippedTableHasOnePropertyPerKindWithPicturesAndAWeight) {
    auto d = BonusData::Load();
    ASSERT_TRUE(d.has_value()) << BonusData::AssetPath();
    for (Kind k : {Kind::GiftBox, Kind::FreeRuby, Kind::Coins}) {
        SCOPED_TRACE(static_cast<int>(k));
        int n = 0;
        // Counted by hand because Find hands back a single property and would hide a duplicate.
        for (const auto& p : d->_BonusProperties) n += p.BonusType == k;
        EXPECT_EQ(n, 1);
        const BonusData::BonusProperty* p = d->Find(k);
        ASSERT_NE(p, nullptr);
        EXPECT_GT(p->Percents, 0);
        EXPECT_GT(p->Adquantity, p->quantity);
        EXPECT_NE(d->GetIcon(k), nullptr) << p->Icon;
        EXPECT_NE(d->GetBigIcon(k), nullptr) << p->BigIcon;
    }
}

TEST(BonusTable, ADamagedTableIsRefused) {
    std::string error;
    // One field of the wrong type refuses the whole table, and the error has to name that field.
    EXPECT_FALSE(BonusData::Parse("{\"_BonusProperties\": [{\"quantity\": \"many\"}]}", &error).has_value());
    EXPECT_NE(error.find("quantity"), std::string::npos) << error;
}

// ---- the drift ---------------------------------------------------------------------------------

class BonusDrift : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Engine::Reset();
        eng::Random::Seed(42);
        eng::Object* o = eng::Object::Create("BonusItem");
        // The object stays inactive while its ends, band and callback are set, because activating
        // it is what starts a pass from them.
        o->SetActive(false);
        item = o->AddComponent<BonusMovingItem>();
        item->_PositionStart = {-2, 0.5f, 0};
        item->_PositionEnd = {2, 0.5f, 0};
        item->_OffsetRandomUp = {0, 0.3f, 0};
        item->_OffsetRandomDown = {0, 0.2f, 0};
        item->OnMovingEnd = [this] { ++turns; };
    }
    void TearDown() override {
        eng::Engine::Reset();
        eng::Random::ResetSource();
    }
    // The band is the 0.5 height less 0.2 and plus 0.3, so 0.3 to 0.8, with a little room for
    // float rounding.
    void ExpectInBand() const {
        EXPECT_GE(item->_TransformPosition.y, 0.3f - 1e-5f);
        EXPECT_LE(item->_TransformPosition.y, 0.8f + 1e-5f);
        EXPECT_GE(item->_Speed, BonusMovingItem::kMinSpeed);
        EXPECT_LE(item->_Speed, BonusMovingItem::kMaxSpeed);
    }
    BonusMovingItem* item = nullptr;
    int turns = 0;
};

TEST_F(BonusDrift, APassStartsAtEitherEndInTheBandAndFacesItsWay) {
    std::set<bool> ways;
    for (int i = 0; i < 40; ++i) {
        // Each activation draws a new end, height and speed, so switching on and off forty times
        // samples forty starts.
        item->gameObject()->SetActive(true);
        const float x = item->_TransformPosition.x;
        EXPECT_FLOAT_EQ(x, item->_Direction ? -2.f : 2.f);
        EXPECT_EQ(item->_TransformPosition.z, 0);
        ExpectInBand();
        EXPECT_EQ(item->transform()->localEulerAngles().y, item->_Direction ? 0.f : 180.f);
        ways.insert(item->_Direction);
        item->gameObject()->SetActive(false);
    }
    EXPECT_EQ(ways.size(), 2u) << "both ends start a pass";
}

TEST_F(BonusDrift, ATurnAtOrPastTheEndReversesRedrawsAndCallsBackWithoutClamping) {
    item->gameObject()->SetActive(true);
    // Direction, place and speed are overwritten after activation, which would otherwise draw them
    // anew. At speed 0.5 the two steps cover 0.05 and 0.1.
    item->_Direction = true;
    item->_TransformPosition.x = 1.9f;
    item->_Speed = 0.5f;
    item->transform()->SetLocalEulerAngles({0, 0, 15});
    item->Step(0.1f);  // 1.95: not there yet
    EXPECT_EQ(turns, 0);
    EXPECT_FLOAT_EQ(item->_TransformPosition.x, 1.95f);
    item->Step(0.2f);  // 2.05: past the end
    EXPECT_EQ(turns, 1);
    EXPECT_FALSE(item->_Direction);
    EXPECT_FLOAT_EQ(item->_TransformPosition.x, 2.05f) << "not clamped at the turn";
    ExpectInBand();
    // The checks so far read the item's own fields; the transform is compared only after Apply has
    // written them to it.
    item->Apply();
    EXPECT_EQ(item->transform()->localEulerAngles().y, 180.f);
    EXPECT_EQ(item->transform()->localEulerAngles().z, 15.f) << "z is kept";
    EXPECT_EQ(item->transform()->localPosition().x, item->_TransformPosition.x);

    // On the way back it does not turn again at once though it stands past the end.
    const float speed = item->_Speed;
    // The speed was read after the turn, since a turn draws a new one.
    item->Step(0.1f);
    EXPECT_EQ(turns, 1);
    EXPECT_FLOAT_EQ(item->_TransformPosition.x, 2.05f - speed * 0.1f);
    // Reaching the start exactly is a turn too.
    item->_TransformPosition.x = -2 + speed * 0.5f;
    // The item was put half a second's travel before the start: at speed 0.6 it goes from -1.7 by
    // 0.3 to -2.
    item->Step(0.5f);
    EXPECT_EQ(turns, 2);
    EXPECT_TRUE(item->_Direction);
}

TEST_F(BonusDrift, FramesCarryItAcrossAndBack) {
    item->gameObject()->SetActive(true);
    for (int i = 0; i < 60 * 30; ++i) eng::Engine::Step(1.0 / 60);
    // 30 s at 0.5..0.8 units a second over a 4-unit pass: three to six turns.
    EXPECT_GE(turns, 3);
    // A pass takes 8 s at the slowest speed and 5 s at the fastest, so 30 s hold three to six of
    // them.
    EXPECT_LE(turns, 6);
    // Turns are not clamped, but one frame at 0.8 units a second overshoots by only about 0.013,
    // well inside the 0.1 allowed.
    EXPECT_GE(item->transform()->localPosition().x, -2.1f);
    EXPECT_LE(item->transform()->localPosition().x, 2.1f);
}

}  // namespace
