/*
 * Writes records to JSON text and reads them back, where a macro inside each struct lists the
 * members that take part. Reading yields an empty optional on failure and can fill an error that
 * starts with the path of the bad member. Overlay reads into an existing record and changes it
 * only if the whole text fits. The sample records below feed tests of key order, defaults, wrong
 * types, exact numbers, pointer lists and large arrays, and the last test mixes in nlohmann's own
 * conversions.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "engine/core/Log.h"
#include "engine/util/Json.h"

using eng::BigNumber;
namespace json = eng::json;

namespace {

// The values have gaps, so a written 3 shows that the enum's number is used and not its position,
// which would be 1 for Fish.
enum class Kind : int { None = 0, Fish = 3, Coin = 9 };

struct Item {
    int id = 0;
    BigNumber count;
    HARBOUR_RECORD(Item, id, count)
};

struct Drop {
    int fishId = 0;
    int goodsId = 0;
    BigNumber count;
    HARBOUR_RECORD(Drop, fishId, goodsId, count)
};

// Gathers the supported kinds of member in one record. Many defaults are not zero, so a test can
// tell a member that kept its default from one that was reset.
struct Everything {
    int version = 2;
    std::string name = "harbour";
    bool on = true;
    double rate = 0.5;
    float speed = 1.25f;
    Kind kind = Kind::Fish;
    uint8_t small = 7;
    int64_t big = -5;
    uint64_t unsignedBig = 5;
    BigNumber coins{20, 1};
    Item best{9, BigNumber(5)};
    eng::Vec2 where{1.5f, -2};
    std::vector<int> ids{1, 2};
    std::vector<std::shared_ptr<Item>> shared;
    // A list of unique_ptr cannot be copied, so the whole record can only be moved, also out of
    // the optional that Read returns.
    std::vector<std::unique_ptr<Item>> owned;
    std::deque<std::string> queue;
    std::map<std::string, int> counts;
    std::optional<int> maybe;
    std::optional<Item> maybeItem;
    HARBOUR_RECORD(Everything, version, name, on, rate, speed, kind, small, big, unsignedBig, coins, best,
                   where, ids, shared, owned, queue, counts, maybe, maybeItem)
};

struct Keyed {
    int id = 0;
    std::string label;
    // Pairs each member with its JSON key, which allows keys such as "display-name" that are no
    // C++ identifier.
    HARBOUR_RECORD_KEYS(Keyed, (id, "_Id"), (label, "display-name"))
};

class Guarded {
  public:
    int hidden() const { return hidden_; }
    void SetHidden(int v) { hidden_ = v; }

  private:
    int hidden_ = 3;
    // Placed inside the class, the macro can name the private member, so reading sets hidden_
    // without going through SetHidden.
    HARBOUR_RECORD(Guarded, hidden_)

  public:
    int afterMacroStillPublic = 1;
};

struct Numbers {
    double d = 0;
    float f = 0;
    HARBOUR_RECORD(Numbers, d, f)
};

}  // namespace

TEST(JsonWrite, MembersInDeclarationOrderWithExactNames) {
    Drop drop{4, 11, BigNumber(1.5, 2)};
    EXPECT_EQ(json::Write(drop), R"({"fishId":4,"goodsId":11,"count":{"coefficient":1.5,"magnitude":2}})");
    EXPECT_EQ(json::Write(Keyed{7, "x"}), R"({"_Id":7,"display-name":"x"})");

    Everything e;
    // A filled pointer followed by a null one shows both forms in the written list: an object and
    // a plain null.
    e.shared.push_back(std::make_shared<Item>(Item{1, BigNumber(2)}));
    e.shared.push_back(nullptr);
    e.queue = {"a", "b"};
    e.counts = {{"z", 1}, {"a", 2}};
    std::string text = json::Write(e);
    std::vector<size_t> positions;
    // The quotes and the colon belong to the search text: without them "on" would be found inside
    // "version" and "big" inside "unsignedBig", and the order check below would compare the wrong
    // places.
    for (const char* key :
         {"version", "name", "on", "rate", "speed", "kind", "small", "big", "unsignedBig", "coins", "best",
          "where", "ids", "shared", "owned", "queue", "counts", "maybe", "maybeItem"}) {
        positions.push_back(text.find(std::string("\"") + key + "\":"));
        ASSERT_NE(positions.back(), std::string::npos) << key;
    }
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << text;
    EXPECT_NE(text.find(R"("kind":3)"), std::string::npos) << "enums as integers";
    EXPECT_NE(text.find(R"("where":{"x":1.5,"y":-2.0})"), std::string::npos);
    EXPECT_NE(text.find(R"("shared":[{"id":1,"count":{"coefficient":2.0,"magnitude":0}},null])"),
              std::string::npos);
    EXPECT_NE(text.find(R"("maybe":null)"), std::string::npos);
}

TEST(JsonRead, MissingMembersKeepCreationDefaultsAndUnknownOnesAreIgnored) {
    auto e =
        json::Read<Everything>(R"({"name":"dock","unknown":{"deep":[1,2]},)"
                               R"("best":{"count":{"coefficient":2,"magnitude":1}},"ids":[],"maybe":4})");
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->name, "dock");
    EXPECT_EQ(e->version, 2);
    EXPECT_EQ(e->rate, 0.5);
    EXPECT_EQ(e->coins, BigNumber(20, 1));
    EXPECT_EQ(e->best.id, 9) << "a nested record keeps its owner's defaults for what the text lacks";
    EXPECT_EQ(e->best.count, BigNumber(2, 1));
    EXPECT_TRUE(e->ids.empty()) << "a present member replaces the default";
    EXPECT_EQ(e->maybe, 4);
    EXPECT_FALSE(e->maybeItem.has_value());

    // Integer and fraction forms both read into floating members; integral fractions into integers.
    auto n =
        json::Read<Everything>(R"({"rate":3,"speed":-2,"version":4.0,"unsignedBig":18446744073709551615})");
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->rate, 3.0);
    EXPECT_EQ(n->speed, -2.0f);
    EXPECT_EQ(n->version, 4);
    // This is 2^64 - 1, which a double would round up to 2^64, so it has to be read as an unsigned
    // integer all the way.
    EXPECT_EQ(n->unsignedBig, std::numeric_limits<uint64_t>::max());

    auto guarded = json::Read<Guarded>(R"({"hidden_":12})");
    ASSERT_TRUE(guarded.has_value());
    EXPECT_EQ(guarded->hidden(), 12);
}

TEST(JsonRead, AnyWrongTypeFailsTheWholeReadWithoutThrowing) {
    struct Case {
        const char* text;
        const char* path;  // expected at the start of the error, "" for top-level failures
    };
    // Besides plainly wrong types, the table holds numbers that do not fit: 300 for eight bits,
    // 3000000000 for an int, 1e300 for a float, -1 for an unsigned member and 2.5 for a whole one.
    // Booleans and numbers do not stand in for each other in either direction.
    const Case cases[] = {
        {"{", ""},
        {"", ""},
        {"[]", ""},
        {"null", ""},
        {"17", ""},
        {R"({"version":"2"})", "version:"},
        {R"({"version":2.5})", "version:"},
        {R"({"version":3000000000})", "version:"},
        {R"({"name":5})", "name:"},
        {R"({"on":1})", "on:"},
        {R"({"rate":"x"})", "rate:"},
        {R"({"speed":1e300})", "speed:"},
        {R"({"small":300})", "small:"},
        {R"({"unsignedBig":-1})", "unsignedBig:"},
        {R"({"kind":"Fish"})", "kind:"},
        {R"({"coins":5})", "coins:"},
        {R"({"best":[]})", "best:"},
        {R"({"best":{"id":true}})", "best.id:"},
        {R"({"where":{"x":"1"}})", "where.x:"},
        {R"({"ids":[1,"a"]})", "ids[1]:"},
        {R"({"ids":{}})", "ids:"},
        {R"({"shared":[null,{"id":"x"}]})", "shared[1].id:"},
        {R"({"owned":[{"count":[]}]})", "owned[0].count:"},
        {R"({"queue":"x"})", "queue:"},
        {R"({"counts":{"a":true}})", "counts.a:"},
        {R"({"maybe":"4"})", "maybe:"},
        {R"({"maybeItem":{"id":{}}})", "maybeItem.id:"},
        {R"({"name":null})", "name:"},
    };
    for (const auto& c : cases) {
        std::string error;
        std::optional<Everything> e;
        EXPECT_NO_THROW(e = json::Read<Everything>(c.text, &error)) << c.text;
        EXPECT_FALSE(e.has_value()) << c.text;
        EXPECT_FALSE(error.empty()) << c.text;
        // Tests that the error begins with the path; an empty path matches at once, so those rows
        // just need some message. List positions count from 0 and include nulls, hence
        // shared[1].id for the item after a null.
        EXPECT_EQ(error.rfind(c.path, 0), 0u) << c.text << " gave: " << error;
    }
}

TEST(JsonOverlay, PresentMembersReplaceAbsentOnesStay) {
    Everything e;
    e.version = 40;
    e.name = "kept";
    e.shared.push_back(std::make_shared<Item>(Item{3, BigNumber(1)}));
    // A second owner of the same item, kept so that a later comparison can show the list still
    // points to that object and not to an equal copy.
    auto keptItem = e.shared[0];

    EXPECT_TRUE(
        json::Overlay(R"({"rate":0.75,"best":{"count":{"coefficient":1,"magnitude":2}},"extra":1})", e));
    EXPECT_EQ(e.rate, 0.75);
    EXPECT_EQ(e.version, 40);
    EXPECT_EQ(e.name, "kept");
    EXPECT_EQ(e.best.id, 9) << "an overlaid member is read as in a fresh record";
    EXPECT_EQ(e.best.count, BigNumber(1, 2));
    ASSERT_EQ(e.shared.size(), 1u);
    EXPECT_EQ(e.shared[0], keptItem);

    // A wrong type anywhere leaves the record exactly as it was, also the members before it.
    std::string error;
    // The bad element comes last on purpose: version and name are valid and read before it, yet
    // must not reach the record.
    EXPECT_FALSE(json::Overlay(R"({"version":1,"name":"changed","ids":[true]})", e, &error));
    EXPECT_EQ(e.version, 40);
    EXPECT_EQ(e.name, "kept");
    EXPECT_EQ(e.ids, (std::vector<int>{1, 2}));
    EXPECT_EQ(error.rfind("ids[0]:", 0), 0u) << error;
    EXPECT_FALSE(json::Overlay("{not json", e));
    EXPECT_EQ(e.version, 40);
}

TEST(JsonNumbers, DoublesAndFloatsReadBackExactly) {
    // Edge values first: the largest and smallest doubles, some below the normal range, negative
    // zero, and fractions such as 0.1 that have no exact binary form.
    std::vector<double> doubles = {0.1,
                                   1.0 / 3,
                                   2.0 / 3,
                                   DBL_MAX,
                                   -DBL_MAX,
                                   DBL_MIN,
                                   DBL_EPSILON,
                                   4.9e-324,
                                   1e-300,
                                   -0.0,
                                   1e21,
                                   1e22,
                                   123456789.123456789,
                                   0.3,
                                   9007199254740993.0,
                                   5e-324 * 3};
    std::mt19937_64 bits(12345);
    while (doubles.size() < 2000) {
        // Random bit patterns reach all sizes of number, where random values from a range would
        // crowd near its top. Patterns for NaN and infinity are skipped, since those are written
        // as zero and could not come back.
        uint64_t word = bits();
        double d;
        std::memcpy(&d, &word, sizeof d);
        if (std::isfinite(d)) doubles.push_back(d);
    }
    for (double d : doubles) {
        // A double too large for a float turns infinite and is replaced by 0.1, so the float
        // member can make the round trip too.
        Numbers n{d, static_cast<float>(std::isfinite(static_cast<float>(d)) ? static_cast<float>(d) : 0.1f)};
        auto back = json::Read<Numbers>(json::Write(n));
        ASSERT_TRUE(back.has_value());
        // Compares bytes because == would treat -0.0 and 0.0 as the same and miss a lost sign.
        ASSERT_EQ(std::memcmp(&back->d, &n.d, sizeof d), 0) << json::Write(n);
        ASSERT_EQ(std::memcmp(&back->f, &n.f, sizeof(float)), 0) << json::Write(n);
    }
}

TEST(JsonNumbers, NonFiniteIsWrittenAsZeroWithAWarning) {
    eng::log::Capture capture;
    Numbers n{std::nan(""), std::numeric_limits<float>::infinity()};
    EXPECT_EQ(json::Write(n), R"({"d":0.0,"f":0.0})");
    EXPECT_EQ(capture.Count("non-finite"), 2);
    std::vector<double> list{1, -HUGE_VAL};
    EXPECT_EQ(json::Write(list), "[1.0,0.0]");
}

TEST(JsonPointers, SharedAndUniqueRecordListsRoundTrip) {
    Everything e;
    for (int i = 0; i < 3; ++i) e.shared.push_back(std::make_shared<Item>(Item{i, BigNumber(i + 0.5, i)}));
    // The null goes between filled entries, at index 1, so the items sit at 0, 2 and 3 and the
    // reader must keep the gap.
    e.shared.insert(e.shared.begin() + 1, nullptr);
    e.owned.push_back(std::make_unique<Item>(Item{8, BigNumber(1, 40)}));
    auto back = json::Read<Everything>(json::Write(e));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->shared.size(), 4u);
    EXPECT_EQ(back->shared[1], nullptr);
    for (size_t i : {0u, 2u, 3u}) {
        ASSERT_NE(back->shared[i], nullptr);
        EXPECT_NE(back->shared[i], e.shared[i]) << "read into new objects";
        EXPECT_EQ(back->shared[i]->id, e.shared[i]->id);
        EXPECT_EQ(back->shared[i]->count, e.shared[i]->count);
    }
    ASSERT_EQ(back->owned.size(), 1u);
    EXPECT_EQ(back->owned[0]->count, BigNumber(1, 40));
    // Equal text on a second write covers the members that are not compared one by one.
    EXPECT_EQ(json::Write(*back), json::Write(e));
}

TEST(JsonTopLevel, LargeArraysOfRecordsAndComposition) {
    std::vector<Drop> drops;
    // Coefficients run from 0 to 24998.75, so many records start above 1000. Comparing counts by
    // value keeps that from mattering.
    for (int i = 0; i < 20000; ++i) drops.push_back(Drop{i, i % 7, BigNumber(i * 1.25, i % 50)});
    auto back = json::Read<std::vector<Drop>>(json::Write(drops));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), drops.size());
    for (size_t i = 0; i < drops.size(); ++i) {
        ASSERT_EQ((*back)[i].fishId, drops[i].fishId);
        ASSERT_EQ((*back)[i].count, drops[i].count);
    }
    // One bad element fails the whole array; the good record before it is not returned.
    EXPECT_FALSE(json::Read<std::vector<Drop>>(R"([{"fishId":1},{"fishId":"2"}])").has_value());

    // Records compose with nlohmann's own conversions.
    nlohmann::ordered_json j = Keyed{5, "five"};
    EXPECT_EQ(j["_Id"], 5);
    EXPECT_EQ(j.get<Keyed>().label, "five");
    // Called through nlohmann, the same wrong type throws, whereas json::Read turns it into an
    // empty optional.
    EXPECT_THROW(nlohmann::ordered_json::parse(R"({"_Id":"x"})").get<Keyed>(), std::exception);
    // Goes through a JSON tree without any text in between, with the result again wrapped in an
    // optional.
    auto fromTree = json::FromJson<Keyed>(json::ToJson(Keyed{6, "six"}));
    ASSERT_TRUE(fromTree.has_value());
    EXPECT_EQ(fromTree->id, 6);

    // Broken UTF-8 in a string never throws out of Write.
    EXPECT_NO_THROW(json::Write(Keyed{1, std::string("a\xff") + "b"}));
}
