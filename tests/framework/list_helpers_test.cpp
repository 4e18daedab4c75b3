/*
 * Checks list lookups, rate-weighted random picks and shuffles against small lists written out in
 * the tests. Randomness is controlled in two ways: scripted draws passed as the last argument give
 * exact results, while the statistical tests run in a fixture that seeds the engine's generator
 * and compare frequencies within a tolerance. Pick results pass through a helper that reduces them
 * to names in pick order, so the scripted expectations cover order as well as content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/util/Random.h"
#include "framework/util/ListExtensions.h"
#include "framework/util/PluginExtension.h"

namespace {
// The selectors below do not read name, so it can tell rows apart even where ids, states or rates
// repeat.
struct Row {
    int id;
    std::string state;
    float rate;
    std::string name;
};
const auto kId = [](const Row& r) { return r.id; };
const auto kState = [](const Row& r) { return r.state; };
const auto kRate = [](const Row& r) { return r.rate; };

// Replays fixed draws, then repeats the last one.
ListExtensions::UniformSource Script(std::vector<double> draws) {
    // Held by shared_ptr so that copies of the returned callable go on with one sequence instead
    // of each starting over. The list needs at least one value, since front() on an empty deque is
    // undefined.
    auto q = std::make_shared<std::deque<double>>(draws.begin(), draws.end());
    return [q] {
        double v = q->front();
        if (q->size() > 1) q->pop_front();
        return v;
    };
}

// An absent result and an empty one both come out as an empty list, so a test that must tell them
// apart checks has_value() itself.
std::vector<std::string> Names(const std::optional<std::vector<Row>>& rows) {
    std::vector<std::string> out;
    if (rows)
        for (const Row& r : *rows) out.push_back(r.name);
    return out;
}

// The fixed seed makes the sampled frequencies repeat from run to run, so the tolerances do not
// fail by chance on some of them.
struct Seeded : ::testing::Test {
    void SetUp() override { eng::Random::Seed(20240607); }
    void TearDown() override { eng::Random::ResetSource(); }
};
}  // namespace

TEST(ListHelpers, FindByIdAndByState) {
    std::vector<Row> rows = {{1, "open", 1, "a"}, {2, "done", 1, "b"}, {2, "open", 1, "c"}};
    Row* found = ListExtensions::FindById(rows, kId, 2);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, "b") << "the earlier of two with the same id";
    EXPECT_EQ(found, &rows[1]) << "the list's own element, not a copy";
    EXPECT_EQ(ListExtensions::FindById(rows, kId, 9), nullptr);

    std::vector<std::shared_ptr<Row>> shared = {std::make_shared<Row>(rows[0]),
                                                std::make_shared<Row>(rows[2])};
    auto byPtr = ListExtensions::FindById(
        shared, [](const std::shared_ptr<Row>& r) { return r->id; }, 2);
    // Comparing shared_ptrs compares addresses, so this holds for the stored object and not for an
    // equal Row elsewhere.
    EXPECT_EQ(byPtr, shared[1]);

    EXPECT_EQ(Names(ListExtensions::GetElementsByState(rows, kState, "open")),
              (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(ListExtensions::GetElementsByState(rows, kState, "lost").empty());
}

TEST(ListHelpers, MissingArgumentsNameThemselves) {
    std::vector<Row> rows = {{1, "open", 1, "a"}};
    std::vector<Row>* none = nullptr;
    auto message = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { ListExtensions::FindById(none, kId, 1); }), "list");
    // The list has a row, so calling the empty selector would throw std::bad_function_call, which
    // the helper does not catch. The name comes back only if the selector is checked before use.
    EXPECT_EQ(message([&] { ListExtensions::FindById(rows, std::function<int(const Row&)>(), 1); }),
              "idSelector");
    EXPECT_EQ(message([&] {
                  ListExtensions::GetElementsByState(rows, std::function<std::string(const Row&)>(), "x");
              }),
              "stateSelector");
    EXPECT_EQ(message([&] {
                  ListExtensions::GetRandomElementsByRate(rows, std::function<float(const Row&)>(), 1);
              }),
              "rateSelector");
}

TEST(WeightedDraw, ScriptedDraws) {
    // The running sums are 0, 1, 1, 4. A draw of 0.25 gives target 1, met by "one"; 0.2500001
    // lands just above 1, so it also passes "nil", whose sum is still 1, and reaches "three".
    const std::vector<Row> rows = {
        {1, "", 0, "zero"}, {2, "", 1, "one"}, {3, "", 0, "nil"}, {4, "", 3, "three"}};
    struct Case {
        const char* what;
        std::vector<double> draws;
        // Counts distinct elements, not draws: 0.9 and 0.95 give targets 3.6 and 3.8, both
        // "three", so a third draw is needed for "one". With count 4 the script would repeat 0.1
        // forever, so the call has to stop once both positive-rate rows are taken.
        int count;
        std::vector<std::string> picked;
    } cases[] = {
        // total 4: target = r * 4; match on target <= running sum
        {"a draw of exactly 0 skips the leading zero-rate element", {0.0}, 1, {"one"}},
        {"the boundary belongs to the earlier element", {0.25}, 1, {"one"}},
        {"just past it", {0.2500001}, 1, {"three"}},
        {"the top end", {0.9999999}, 1, {"three"}},
        {"a repeated draw is wasted, order is first drawn", {0.9, 0.95, 0.1}, 2, {"three", "one"}},
        {"asked for more than the positive-rate elements: all of them", {0.5, 0.1}, 4, {"three", "one"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Names(ListExtensions::GetRandomElementsByRate(rows, kRate, c.count, Script(c.draws))),
                  c.picked);
    }
}

TEST(WeightedDraw, EmptyAndAbsentResults) {
    const std::vector<Row> empty;
    const std::vector<Row> zeros = {{1, "", 0, "a"}, {2, "", 0, "b"}};
    // Asking for nothing succeeds with an empty list, even from an empty source; asking for one
    // when no rate is positive gives no value at all.
    for (int count : {0, -1}) {
        auto r = ListExtensions::GetRandomElementsByRate(empty, kRate, count);
        ASSERT_TRUE(r.has_value());
        EXPECT_TRUE(r->empty());
    }
    EXPECT_FALSE(ListExtensions::GetRandomElementsByRate(empty, kRate, 1).has_value());
    EXPECT_FALSE(ListExtensions::GetRandomElementsByRate(zeros, kRate, 1).has_value());
}

TEST(WeightedDraw, EndsEvenWhenRoundingHidesAnElement) {
    // After a rate of 1e8 the single-precision running sum cannot grow by 1, so no draw ever lands
    // on the small ones; asking for all three must still end, with all three.
    const std::vector<Row> rows = {{1, "", 1e8f, "huge"}, {2, "", 1, "tiny"}, {3, "", 1, "wee"}};
    // The single draw repeats, so the target is about 3e7 each time and lands on "huge" again and
    // again.
    auto picked = Names(ListExtensions::GetRandomElementsByRate(rows, kRate, 3, Script({0.3})));
    // Sorted because the order in which the hidden elements follow is not part of the expectation.
    std::sort(picked.begin(), picked.end());
    EXPECT_EQ(picked, (std::vector<std::string>{"huge", "tiny", "wee"}));
}

TEST_F(Seeded, WeightedDrawFollowsTheRates) {
    const std::vector<Row> rows = {{1, "", 1, "first"}, {2, "", 0, "never"}, {3, "", 3, "third"}};
    std::map<std::string, int> hits;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        auto r = ListExtensions::GetRandomElementsByRate(rows, kRate, 1);
        ASSERT_TRUE(r && r->size() == 1);
        ++hits[r->front().name];
    }
    EXPECT_EQ(hits.count("never"), 0u);
    // Rates 1 and 3 of total 4 give 0.25 and 0.75. With 20000 samples the standard deviation is
    // about 0.003, so 0.02 leaves ample room.
    EXPECT_NEAR(hits["first"] / double(n), 0.25, 0.02);
    EXPECT_NEAR(hits["third"] / double(n), 0.75, 0.02);

    // Two of two: both, each first as often as its rate says.
    const std::vector<Row> two = {{1, "", 1, "a"}, {2, "", 3, "b"}};
    int aFirst = 0;
    for (int i = 0; i < 4000; ++i) {
        auto r = Names(ListExtensions::GetRandomElementsByRate(two, kRate, 2));
        ASSERT_EQ(r.size(), 2u);
        EXPECT_NE(r[0], r[1]);
        aFirst += r[0] == "a";
    }
    EXPECT_NEAR(aFirst / 4000.0, 0.25, 0.03);
}

TEST_F(Seeded, ShuffleIsUniformAndLeavesShortListsAlone) {
    std::vector<int> one = {7};
    PluginExtension::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
    std::vector<int> none;
    PluginExtension::Shuffle(none);
    EXPECT_TRUE(none.empty());

    std::map<std::vector<int>, int> seen;
    const int n = 12000;
    for (int i = 0; i < n; ++i) {
        std::vector<int> v = {1, 2, 3};
        PluginExtension::Shuffle(v);
        ++seen[v];
    }
    // Three values have 3! = 6 orders. A lost or doubled element would show up as a further key.
    EXPECT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) EXPECT_NEAR(count / double(n), 1.0 / 6, 0.02);
}

TEST(Shuffle, ScriptedDrawsSwapFromTheTop) {
    // n = 3: k = floor(r * 3) swaps with index 2; n = 2: k = floor(r * 2) swaps with index 1.
    std::vector<std::string> v = {"a", "b", "c"};
    // The draw 0.0 gives k = 0 and swaps "a" with "c"; then 0.9 gives floor(1.8) = 1, which swaps
    // index 1 with itself.
    PluginExtension::Shuffle(v, Script({0.0, 0.9}));
    EXPECT_EQ(v, (std::vector<std::string>{"c", "b", "a"}));
}
