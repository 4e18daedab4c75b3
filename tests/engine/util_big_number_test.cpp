/*
 * Pins down a number kept as a coefficient times 1000 to the power of a magnitude. Normalised
 * means that the coefficient's size is at least 1 and below 1000, except at magnitude 0, where
 * fractions and zero stay as they are, and at the highest magnitude, where results saturate. The
 * tests run from text through arithmetic and ordering to doubles and JSON. Most compare both
 * fields, because equality goes by value and would accept an unnormalised result. Where bad input
 * is logged, a capture opened beforehand counts the messages.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/util/BigNumber.h"

using eng::BigNumber;

namespace {

// Holds the parts expected after normalising, so "0.5K" is listed as 500 with magnitude 0, not as
// 0.5 with magnitude 1.
struct ParseCase {
    const char* text;
    double coefficient;
    int64_t magnitude;
};

// Build a number from raw fields without normalising, as stored records and game helpers do.
BigNumber Raw(double c, int64_t m) {
    BigNumber b;
    b.coefficient = c;
    b.magnitude = m;
    return b;
}

// Checks the fields one by one, since == would also accept 1500 at magnitude 0 for 1.5 at
// magnitude 1. The coefficient may be off by a few of the last binary digits; the magnitude may
// not.
void ExpectParts(const BigNumber& b, double c, int64_t m, const std::string& what) {
    EXPECT_DOUBLE_EQ(b.coefficient, c) << what;
    EXPECT_EQ(b.magnitude, m) << what;
}

}  // namespace

TEST(BigNumberParse, ReadsNumbersWithMagnitudeNames) {
    // After K, M, B and T the names count in letters: a to z are 5 to 30, aa to zz are 31 to 706,
    // and aaa is 707. For two letters the magnitude is 31 + 26 x first + second with a as 0, so
    // "ba" gives 31 + 26 + 0 = 57.
    const ParseCase cases[] = {
        {"0", 0, 0},
        {"7", 7, 0},
        {"999", 999, 0},
        {"1000", 1, 1},
        {"1500", 1.5, 1},
        {"1.5K", 1.5, 1},
        {"0.5K", 500, 0},
        {"3M", 3, 2},
        {"4B", 4, 3},
        {"5T", 5, 4},
        {"1a", 1, 5},
        {"2z", 2, 30},
        {"2.25aa", 2.25, 31},
        {"1az", 1, 56},
        {"1ba", 1, 57},
        {"1zz", 1, 706},
        {"1aaa", 1, 707},
        {"-3M", -3, 2},
        {"+4", 4, 0},
        {"0.25", 0.25, 0},
        {".5", 0.5, 0},
        {"5.", 5, 0},
        {"1.5e12", 1.5, 4},
        {"1E3", 1, 1},
        {"2.5e-3", 0.0025, 0},
        {"-1.5e+6", -1.5, 2},
        {"1e400", 10, 133},
        {"1.5e3K", 1.5, 2},
        {"2e", 2, 9},
        {"  12K\t", 12, 1},
        {"1234567", 1.234567, 2},
        {"0.001M", 1, 1},
    };
    // A small e is an exponent when digits follow and a name otherwise: "2e" is magnitude 9, while
    // "1.5e3K" applies both and gives 1.5 at magnitude 2. "1e400" is too large for a double but
    // still reads, as 400 = 3 x 133 + 1 leaves 10 at magnitude 133.
    for (const auto& c : cases) {
        auto parsed = BigNumber::TryParse(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        ExpectParts(*parsed, c.coefficient, c.magnitude, c.text);
    }
}

TEST(BigNumberParse, RejectsBadText) {
    // Near misses of valid text: blanks may surround a number but not split it, as in "1 K", and
    // case counts, so "1k0" and "1A" hold no name.
    for (const char* text :
         {"",    " ",  "abc", "K",     "1.5KK", "1.5Q", "1k0", "--1", "1,000", "1 K", "nan",
          "inf", "1E", "1e-", "1.2.3", ".",     "-",    "1Ka", "1A",  "0x10",  "1aA"}) {
        EXPECT_FALSE(BigNumber::TryParse(text).has_value()) << '"' << text << '"';
        // Parse answers bad text with zero, the same as for "0"; a caller that must tell them
        // apart needs TryParse.
        EXPECT_TRUE(BigNumber::Parse(text).IsZero()) << '"' << text << '"';
    }
}

TEST(BigNumberParse, MagnitudeNamesAndTheirInverse) {
    const std::pair<int64_t, const char*> names[] = {
        {0, ""},   {1, "K"},   {2, "M"},   {3, "B"},   {4, "T"},   {5, "a"},    {6, "b"},
        {30, "z"}, {31, "aa"}, {32, "ab"}, {56, "az"}, {57, "ba"}, {706, "zz"}, {707, "aaa"}};
    for (auto [magnitude, name] : names) {
        EXPECT_EQ(BigNumber::MagnitudeName(magnitude), name) << magnitude;
        EXPECT_EQ(BigNumber::MagnitudeFromName(name), magnitude) << name;
    }
    // Three-letter names end at 707 + 17576 - 1 = 18282, so the loop also crosses into four
    // letters. The ASSERT stops at the first mismatch instead of reporting thousands.
    for (int64_t m = 0; m < 20000; ++m) {
        ASSERT_EQ(BigNumber::MagnitudeFromName(BigNumber::MagnitudeName(m)), m);
    }
    EXPECT_EQ(BigNumber::MagnitudeFromName(BigNumber::MagnitudeName(BigNumber::kMaxMagnitude)),
              BigNumber::kMaxMagnitude);
    EXPECT_FALSE(BigNumber::MagnitudeFromName("zzzzzzzzzzzzzzzzzzzz").has_value());  // beyond the limit
    EXPECT_FALSE(BigNumber::MagnitudeFromName("k0").has_value());
}

TEST(BigNumberArithmetic, ResultsAreNormalisedAndExact) {
    struct Case {
        const char* name;
        BigNumber result;
        double coefficient;
        int64_t magnitude;
    };
    const int64_t huge = 1'000'000'000'000;
    // Rows cover carries and borrows between magnitudes: 1B - 1 is 999,999,999, so 999.999999 at
    // magnitude 2. Magnitudes do not go below 0, so 1K / 1M becomes 0.001 at 0. The rows with huge
    // lie far outside the range of a double, so they work only if the magnitudes are combined on
    // their own, and a product past the highest magnitude stays there instead of wrapping.
    const Case cases[] = {
        {"1K + 1K", BigNumber(1, 1) + BigNumber(1, 1), 2, 1},
        {"999 + 1", BigNumber(999) + 1.0, 1, 1},
        {"1M - 1K crosses down", BigNumber(1, 2) - BigNumber(1, 1), 999, 1},
        {"1K - 1M goes negative", BigNumber(1, 1) - BigNumber(1, 2), -999, 1},
        {"1aa - 1 loses nothing visible", BigNumber(1, 31) - 1.0, 1, 31},
        {"1.5K - 1.5K is zero", BigNumber(1.5, 1) - BigNumber(1.5, 1), 0, 0},
        {"0.5 + 0.25", BigNumber(0.5) + BigNumber(0.25), 0.75, 0},
        {"0.5 + 1K", BigNumber(0.5) + BigNumber(1, 1), 1.0005, 1},
        {"1B - 1 (gap of three)", BigNumber(1, 3) - 1.0, 999.999999, 2},
        {"2M * 3K", BigNumber(2, 2) * BigNumber(3, 1), 6, 3},
        {"500 * 4", BigNumber(500) * 4.0, 2, 1},
        {"1aa * 1aa", BigNumber(1, 31) * BigNumber(1, 31), 1, 62},
        {"6B / 3K", BigNumber(6, 3) / BigNumber(3, 1), 2, 2},
        {"1 / 4", BigNumber(1) / BigNumber(4), 0.25, 0},
        {"1K / 1M", BigNumber(1, 1) / BigNumber(1, 2), 0.001, 0},
        {"1 / 4K", BigNumber(1) / BigNumber(4, 1), 0.00025, 0},
        {"far below a double vanishes", BigNumber(3) / BigNumber(1, 200), 0, 0},
        {"-8M / 2", BigNumber(-8, 2) / 2.0, -4, 2},
        {"2 * -3K", 2.0 * BigNumber(-3, 1), -6, 1},
        {"10 - 1K", 10.0 - BigNumber(1, 1), -990, 0},
        {"huge + huge", BigNumber(5, huge) + BigNumber(5, huge), 10, huge},
        {"huge - huge/1000", BigNumber(1, huge) - BigNumber(1, huge - 1), 999, huge - 1},
        {"huge * huge", BigNumber(2, huge) * BigNumber(3, huge), 6, 2 * huge},
        {"huge / huge", BigNumber(9, 2 * huge) / BigNumber(3, huge), 3, huge},
        {"huge + small", BigNumber(1, huge) + BigNumber(7, 3), 1, huge},
        {"saturates", BigNumber(1, BigNumber::kMaxMagnitude) * BigNumber(1, BigNumber::kMaxMagnitude), 1,
         BigNumber::kMaxMagnitude},
    };
    // Compared with plain equality, stricter than ExpectParts: the coefficients must match to the
    // last bit.
    for (const auto& c : cases) {
        EXPECT_EQ(c.result.coefficient, c.coefficient) << c.name;
        EXPECT_EQ(c.result.magnitude, c.magnitude) << c.name;
    }
}

// Working on coefficients alone would fail here: 1.001 - 1 in doubles, scaled back by 1000, is
// about 0.99999999999989 and not 1.
TEST(BigNumberArithmetic, WholeAmountsBelowTwoToThe53StayWhole) {
    // Whole amounts of a thousand and more keep a fractional coefficient (1001 is 1.001 x 1000);
    // their sums, differences and products are still exact whole numbers.
    EXPECT_EQ((BigNumber(1001.0) - BigNumber(1000.0)).ToDouble(), 1.0);
    EXPECT_EQ(BigNumber(1001.0).ToDouble(), 1001.0);
    EXPECT_EQ((BigNumber(1234567.0) * BigNumber(3.0)).ToDouble(), 3703701.0);
    EXPECT_EQ((BigNumber(4179.0) + BigNumber(27091.0)).ToDouble(), 31270.0);

    // A fixed seed makes each run replay the same amounts. It must not be zero, because shifts and
    // xors would then yield zero for good.
    uint64_t seed = 88172645463325252ull;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    int64_t expected = 0;
    BigNumber n;
    for (int step = 0; step < 20000; ++step) {
        // Mixes amounts up to 9, 40,000 and 900 billion, so small steps meet large totals. The 199
        // largest steps add up to at most 1.8e14, well below 2^53, where a double still holds each
        // whole number.
        const int64_t size = step % 101 == 0 ? 900'000'000'000 : (step % 9 == 0 ? 40'000 : 9);
        const int64_t amount = 1 + static_cast<int64_t>(next() % static_cast<uint64_t>(size));
        // Subtracts only what the total can cover, so it stays at zero or above; otherwise one
        // draw in three still adds.
        if (expected < amount || next() % 3 == 0) {
            n += BigNumber(static_cast<double>(amount));
            expected += amount;
        } else {
            n -= BigNumber(static_cast<double>(amount));
            expected -= amount;
        }
        ASSERT_EQ(n.ToDouble(), static_cast<double>(expected)) << "step " << step;
        // Also compares with a number built afresh from the total, so rounding errors cannot pile
        // up unseen in the running one.
        ASSERT_EQ(n, BigNumber(static_cast<double>(expected))) << "step " << step;
    }
    // Beyond 2^53 the numbers are approximate again, and still normalised.
    BigNumber huge = BigNumber(9e15) + BigNumber(3e15);
    // Doubles of this size lie 2 apart, so the tolerance allows two steps.
    EXPECT_NEAR(huge.ToDouble(), 1.2e16, 4);
    EXPECT_GE(huge.coefficient, 1.0);
    EXPECT_LT(huge.coefficient, 1000.0);
}

TEST(BigNumberArithmetic, CompoundOperatorsAndSigns) {
    BigNumber b(2, 1);
    // Each result feeds the next: 2K + 500 = 2.5K, less 3K is -500, times -2M is 1B, divided by
    // 1000 is 1M.
    b += 500.0;
    ExpectParts(b, 2.5, 1, "+=");
    b -= BigNumber(3, 1);
    ExpectParts(b, -500, 0, "-=");
    b *= BigNumber(-2, 2);
    ExpectParts(b, 1, 3, "*=");
    b /= 1000.0;
    ExpectParts(b, 1, 2, "/=");
    ExpectParts(-b, -1, 2, "unary minus");
    ExpectParts(eng::Abs(BigNumber(-7, 4)), 7, 4, "Abs");
    EXPECT_EQ(BigNumber(-7, 4).Sign(), -1);
    EXPECT_EQ(BigNumber().Sign(), 0);
    ExpectParts(-BigNumber(), 0, 0, "minus zero is zero");
    // Looks at the sign bit itself, because -0.0 equals 0.0 and would pass the check above.
    EXPECT_FALSE(std::signbit((-BigNumber()).coefficient));
}

TEST(BigNumberArithmetic, DivisionByZeroIsZeroAndWarns) {
    eng::log::Capture capture;
    ExpectParts(BigNumber(5, 2) / BigNumber(), 0, 0, "x / 0");
    ExpectParts(BigNumber(5) / 0.0, 0, 0, "x / 0.0");
    EXPECT_EQ(capture.Count("division by zero"), 2);
}

TEST(BigNumberCompare, OrdersByValueOnNormalisedForms) {
    // Each row is strictly smaller than the next.
    const BigNumber ascending[] = {
        BigNumber(-1, 40),
        BigNumber(-2, 1),
        BigNumber(-999),
        BigNumber(-0.001),
        BigNumber(),
        BigNumber(0.001),
        BigNumber(999.5),
        BigNumber(1, 1),
        BigNumber(1.0000001, 1),
        BigNumber(999, 1),
        BigNumber(1, 2),
        BigNumber(1, 31),
        BigNumber(1, BigNumber::kMaxMagnitude),
    };
    // Pairs each row with all rows, itself included, so the order of the indices gives the
    // expected answer.
    const size_t n = std::size(ascending);
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            EXPECT_EQ(ascending[i] < ascending[j], i < j) << i << " < " << j;
            EXPECT_EQ(ascending[i] == ascending[j], i == j) << i << " == " << j;
            EXPECT_EQ(ascending[i] >= ascending[j], i >= j) << i << " >= " << j;
        }
    }
    // Hand-made, unnormalised fields compare by value.
    EXPECT_EQ(Raw(1500, 0), BigNumber(1.5, 1));
    EXPECT_EQ(Raw(2500, 1), BigNumber(2.5, 2));
    // 0.5K is 500 and so less than 501, although its magnitude is higher: comparing magnitudes
    // first without normalising would get this wrong.
    EXPECT_LT(Raw(0.5, 1), BigNumber(501));
    EXPECT_EQ(Raw(0, 7), BigNumber());
    // Exact: no tolerance.
    EXPECT_NE(BigNumber(1, 1), BigNumber(1.0000000000001, 1));
    // Mixed with plain numbers.
    EXPECT_TRUE(BigNumber(1, 1) == 1000);
    EXPECT_TRUE(BigNumber(1, 1) > 999.9);
    EXPECT_TRUE(5 < BigNumber(6));
}

TEST(BigNumberConvert, ToDoubleNeverOverflowsSilently) {
    struct Case {
        BigNumber value;
        double expected;
        bool inRange;
    };
    // The largest double is about 1.797e308, so 179 at magnitude 102 fits and 180 does not. Out of
    // range, the call returns false but still stores the largest double with the right sign.
    const Case cases[] = {
        {BigNumber(), 0, true},
        {BigNumber(1.5, 2), 1.5e6, true},
        {BigNumber(-2.5, 1), -2500, true},
        {BigNumber(0.125), 0.125, true},
        {BigNumber(1, 102), 1e306, true},
        {BigNumber(179, 102), 1.79e308, true},
        {BigNumber(180, 102), DBL_MAX, false},
        {BigNumber(1, 103), DBL_MAX, false},
        {BigNumber(-1, 5000), -DBL_MAX, false},
    };
    for (const auto& c : cases) {
        // Starts at 1 so that the zero row shows the output is really written.
        double out = 1;
        EXPECT_EQ(c.value.TryToDouble(out), c.inRange) << c.expected;
        EXPECT_DOUBLE_EQ(out, c.expected);
        EXPECT_DOUBLE_EQ(c.value.ToDouble(), c.expected);
    }
}

TEST(BigNumberConvert, FromDoubleNormalisesAndRejectsNonFinite) {
    ExpectParts(BigNumber::FromDouble(1.5e6), 1.5, 2, "1.5e6");
    ExpectParts(BigNumber::FromDouble(-0.25), -0.25, 0, "-0.25");
    ExpectParts(BigNumber::FromDouble(DBL_MAX), DBL_MAX / 1e306, 102, "DBL_MAX");
    ExpectParts(BigNumber(int64_t{1'000'000'000'000}), 1, 4, "int64");
    eng::log::Capture capture;
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        ExpectParts(BigNumber::FromDouble(bad), 0, 0, "non-finite");
    }
    EXPECT_EQ(capture.Count("non-finite"), 3);
}

TEST(BigNumberJson, ObjectFormBothWays) {
    // The ordered type keeps the order of insertion and the plain one sorts its keys; the two
    // names happen to sort the same way.
    nlohmann::ordered_json j = BigNumber(1.5, 2);
    EXPECT_EQ(j.dump(), R"({"coefficient":1.5,"magnitude":2})");
    nlohmann::json plain = BigNumber(-2, 40);
    EXPECT_EQ(plain.dump(), R"({"coefficient":-2.0,"magnitude":40})");

    ExpectParts(nlohmann::ordered_json::parse(R"({"coefficient":1500,"magnitude":3})").get<BigNumber>(), 1.5,
                4, "normalised on read");
    ExpectParts(nlohmann::json::parse(R"({"magnitude":3,"coefficient":2.5})").get<BigNumber>(), 2.5, 3,
                "any member order");
    ExpectParts(nlohmann::json::parse(R"({"coefficient":7})").get<BigNumber>(), 7, 0, "missing magnitude");
}

TEST(BigNumberJson, MalformedOrNonFiniteReadsAsZero) {
    eng::log::Capture capture;
    // Built as a tree because JSON text has no way to write infinity.
    nlohmann::ordered_json nonFinite;
    nonFinite["coefficient"] = std::numeric_limits<double>::infinity();
    nonFinite["magnitude"] = 2;
    const nlohmann::ordered_json bad[] = {
        nonFinite,
        nlohmann::ordered_json::parse(R"({"coefficient":"12","magnitude":1})"),
        nlohmann::ordered_json::parse(R"({"coefficient":null,"magnitude":1})"),
        nlohmann::ordered_json::parse(R"({"coefficient":3,"magnitude":1.5})"),
        nlohmann::ordered_json::parse(R"({"coefficient":3,"magnitude":"2"})"),
        nlohmann::ordered_json::parse(R"([1, 2])"),
    };
    // One bad field voids the whole value: a coefficient of 3 is dropped when its magnitude is 1.5
    // or a string.
    for (const auto& j : bad) ExpectParts(j.get<BigNumber>(), 0, 0, j.dump());
    EXPECT_GE(capture.Count("[BigNumber]"), 6);
    // Writing a hand-broken value never emits NaN.
    EXPECT_EQ(nlohmann::ordered_json(Raw(std::nan(""), 3)).dump(), R"({"coefficient":0.0,"magnitude":0})");
}
