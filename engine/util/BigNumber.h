#pragma once
// Large numbers for an idle economy: value = coefficient * 1000^magnitude.
//
// Normalised form: zero is {0, 0}; for |value| >= 1 the coefficient lies in [1, 1000); the magnitude
// is never negative, so values below 1 keep magnitude 0 and a fractional coefficient. Every
// operation returns a normalised number. The two fields stay public because stored records and a few
// game helpers (balance fixing, grouped text forms) read and write them directly; such hand-made
// values are normalised again by the next operation or comparison.
//
// Arithmetic aligns magnitudes instead of going through pow(1000, magnitude), so values far beyond
// the range of a double work. Magnitudes saturate at kMaxMagnitude instead of overflowing.
// Comparisons are exact on the normalised form (no tolerance).
//
// Text: Parse/TryParse read decimal, fraction and exponent forms followed by an optional magnitude
// name ("1.5K", "2.25aa", "-3e12", "0.5M"). Magnitude names: "" (0), "K", "M", "B", "T" (1-4), then
// lower-case bijective base-26 names from 5: "a" (5) .. "z" (30), "aa" (31) .. "zz" (706), "aaa" (707).
// An 'e' or 'E' followed by digits is an exponent; a lone 'e' is the magnitude name of 9.
// Showing numbers as text is the game's business; it reuses MagnitudeName for that.
#include <compare>
#include <concepts>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class BigNumber {
  public:
    static constexpr int64_t kMaxMagnitude = INT64_MAX / 4;

    double coefficient = 0;
    int64_t magnitude = 0;

    constexpr BigNumber() = default;
    // From a plain value; NaN and infinities give 0 with a logged warning (as FromDouble).
    BigNumber(double value);  // NOLINT: implicit on purpose, amounts mix with plain numbers
    template <std::integral I>
    requires(!std::same_as<I, bool>) BigNumber(I value)
        : BigNumber(static_cast<double>(value)) {}  // NOLINT: implicit on purpose
    // From a coefficient and a magnitude, normalised.
    BigNumber(double coefficient, int64_t magnitude);

    static BigNumber FromDouble(double value);
    static std::optional<BigNumber> TryParse(std::string_view text);
    // 0 on text that does not parse.
    static BigNumber Parse(std::string_view text);

    // "" for 0 (and for negative magnitudes, which normalised numbers never have), "K", "M", "B",
    // "T", then "a" .. "z", "aa" ...
    static std::string MagnitudeName(int64_t magnitude);
    // Inverse of MagnitudeName; nullopt for text that is not a magnitude name.
    static std::optional<int64_t> MagnitudeFromName(std::string_view name);

    // The value as a double; +/-DBL_MAX when it is out of a double's range.
    double ToDouble() const;
    // False (and +/-DBL_MAX in `out`) when the value is out of a double's range.
    bool TryToDouble(double& out) const;

    BigNumber Normalized() const;
    void Normalize();
    BigNumber Abs() const;
    bool IsZero() const;
    // -1, 0 or 1.
    int Sign() const;

    BigNumber operator-() const;
    BigNumber& operator+=(const BigNumber& o);
    BigNumber& operator-=(const BigNumber& o);
    BigNumber& operator*=(const BigNumber& o);
    // Division by zero gives 0 with a logged warning.
    BigNumber& operator/=(const BigNumber& o);
    BigNumber& operator*=(double o);
    BigNumber& operator/=(double o);

    friend BigNumber operator+(BigNumber a, const BigNumber& b) { return a += b; }
    friend BigNumber operator-(BigNumber a, const BigNumber& b) { return a -= b; }
    friend BigNumber operator*(BigNumber a, const BigNumber& b) { return a *= b; }
    friend BigNumber operator/(BigNumber a, const BigNumber& b) { return a /= b; }
    friend BigNumber operator+(BigNumber a, double b) { return a += BigNumber(b); }
    friend BigNumber operator-(BigNumber a, double b) { return a -= BigNumber(b); }
    friend BigNumber operator*(BigNumber a, double b) { return a *= b; }
    friend BigNumber operator/(BigNumber a, double b) { return a /= b; }
    friend BigNumber operator+(double a, const BigNumber& b) { return BigNumber(a) += b; }
    friend BigNumber operator-(double a, const BigNumber& b) { return BigNumber(a) -= b; }
    friend BigNumber operator*(double a, const BigNumber& b) { return BigNumber(a) *= b; }
    friend BigNumber operator/(double a, const BigNumber& b) { return BigNumber(a) /= b; }

    friend bool operator==(const BigNumber& a, const BigNumber& b) { return Compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const BigNumber& a, const BigNumber& b) {
        return Compare(a, b) <=> 0;
    }

  private:
    // -1, 0 or 1 on the normalised forms.
    static int Compare(const BigNumber& a, const BigNumber& b);
};

inline BigNumber Abs(const BigNumber& v) { return v.Abs(); }

// JSON form {"coefficient": <double>, "magnitude": <int>}, in that order. Reading normalises; a
// missing, non-finite or malformed coefficient or magnitude reads as 0.
void to_json(nlohmann::json& j, const BigNumber& v);
void from_json(const nlohmann::json& j, BigNumber& v);
void to_json(nlohmann::ordered_json& j, const BigNumber& v);
void from_json(const nlohmann::ordered_json& j, BigNumber& v);

}  // namespace eng
