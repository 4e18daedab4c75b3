/*
 * Pins random draws and generated ids to exact results by swapping the shared source of 64-bit
 * words behind them. Scripted words of all zeros or all ones show which ends of a range can be
 * drawn, while seeded runs check coverage and repeatability. The source outlives a test, so the
 * fixture resets it after each one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <regex>
#include <set>

#include "engine/util/Random.h"

using eng::Random;

namespace {

// Replays the words it is given, then repeats the last one.
class ScriptedSource : public eng::RandomSource {
  public:
    explicit ScriptedSource(std::deque<uint64_t> words) : words_(std::move(words)) {}
    uint64_t Next() override {
        uint64_t w = words_.front();
        // Keeping the last word leaves front() valid however many words a draw takes; the script
        // itself must not start empty.
        if (words_.size() > 1) words_.pop_front();
        return w;
    }

  private:
    std::deque<uint64_t> words_;
};

constexpr uint64_t kTop = ~uint64_t{0};

class RandomTest : public ::testing::Test {
  protected:
    void TearDown() override { Random::ResetSource(); }
    void Script(std::deque<uint64_t> words) {
        Random::SetSource(std::make_shared<ScriptedSource>(std::move(words)));
    }
};

}  // namespace

TEST_F(RandomTest, ExtremesOfTheSourceGiveTheEndsOfEachRange) {
    Script({0});
    EXPECT_EQ(Random::Range(3, 10), 3);
    EXPECT_EQ(Random::Range(-5, 5), -5);
    EXPECT_EQ(Random::Range(2.5f, 7.25f), 2.5f);
    EXPECT_EQ(Random::Value(), 0.0f);

    Script({kTop});
    EXPECT_EQ(Random::Range(3, 10), 9) << "the integer top is excluded";
    EXPECT_EQ(Random::Range(0, 1000), 999);
    // The width here, 2^32 - 1, does not fit in an int, so a span computed in signed 32-bit
    // arithmetic would overflow.
    EXPECT_EQ(Random::Range(INT_MIN, INT_MAX), INT_MAX - 1);
    EXPECT_EQ(Random::Range(2.5f, 7.25f), 7.25f) << "the float top is included";
    // In float arithmetic min + (max - min) need not round back to max, so the exact top is
    // checked with inexact ends too.
    EXPECT_EQ(Random::Range(-0.1f, 0.7f), 0.7f);
    EXPECT_EQ(Random::Value(), 1.0f);
    EXPECT_EQ(Random::ValueDouble(), 1.0);

    // Empty and reversed integer ranges give min.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 3), 5);
}

TEST_F(RandomTest, IntegerDrawsCoverTheRangeWithoutItsTop) {
    Random::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        int v = Random::Range(-3, 7);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 7);
        seen.insert(v);
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_EQ(seen.size(), 10u);
}

TEST_F(RandomTest, SeedGivesARepeatableSequence) {
    auto draw = [] {
        std::vector<double> out;
        for (int i = 0; i < 64; ++i) {
            out.push_back(Random::Range(0, 1 << 30));
            out.push_back(Random::Range(0.0f, 100.0f));
        }
        return out;
    };
    Random::Seed(42);
    auto first = draw();
    std::string firstId = eng::NewUuid();
    Random::Seed(42);
    EXPECT_EQ(draw(), first);
    // This id follows the same 128 draws as firstId, so it matches only if the replay took equally
    // many words.
    EXPECT_EQ(eng::NewUuid(), firstId) << "ids come from the same source";
    Random::Seed(43);
    EXPECT_NE(draw(), first);
}

TEST_F(RandomTest, UuidsAreVersionFourText) {
    const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    Script({0});
    EXPECT_EQ(eng::NewUuid(), "00000000-0000-4000-8000-000000000000");
    Script({kTop});
    // The variant digit keeps its top bits at binary 10, so 0 becomes 8 and f becomes b.
    EXPECT_EQ(eng::NewUuid(), "ffffffff-ffff-4fff-bfff-ffffffffffff");
    // The scripted source would repeat one id and fail the count of distinct ids below.
    Random::ResetSource();
    std::set<std::string> ids;
    for (int i = 0; i < 2000; ++i) {
        std::string id = eng::NewUuid();
        ASSERT_EQ(id.size(), 36u);
        ASSERT_TRUE(std::regex_match(id, form)) << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 2000u);
}
