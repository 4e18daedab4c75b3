#include "engine/util/BigNumber.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace eng {
namespace {

// Beyond this many thousands a double cannot reach: 1000^103 > DBL_MAX.
constexpr int64_t kDoubleMagnitudes = 102;
// Two numbers whose magnitudes differ by more than this cannot affect each other's sum.
constexpr int64_t kNegligibleGap = 8;
// Below this negative magnitude every coefficient a double holds rounds to zero.
constexpr int64_t kVanishingMagnitude = -120;

// 1000^k for 0 <= k <= kDoubleMagnitudes. Up to 1000^7 the powers are exact doubles.
double Pow1000(int64_t k) {
    static constexpr double kExact[] = {1.0, 1e3, 1e6, 1e9, 1e12, 1e15, 1e18, 1e21};
    if (k < 8) return kExact[k];
    return std::pow(10.0, 3.0 * static_cast<double>(k));
}

// Below 2^53 a double holds every whole number; sums and products of such values in plain doubles
// are exact.
constexpr double kExactLimit = 9007199254740992.0;
// The highest magnitude whose values can all lie below kExactLimit.
constexpr int64_t kExactMagnitudes = 5;

// The value of a normalised number as a plain double, when it lies below 2^53. A whole amount is
// given back exactly: its coefficient is the nearest double to amount / 1000^m, which multiplied
// back may land a hair off (1001 is kept as 1.001 x 1000, which reads 1000.9999999999999). When
// the nearest whole number divides back to exactly the stored coefficient, that whole number is
// the value the coefficient stands for.
bool ExactPlain(const BigNumber& n, double& out) {
    if (n.magnitude < 0 || n.magnitude > kExactMagnitudes) return false;
    const double p = Pow1000(n.magnitude);
    double v = n.coefficient * p;
    if (!(std::fabs(v) < kExactLimit)) return false;
    const double whole = std::nearbyint(v);
    if (whole != v && n.magnitude > 0 && whole / p == n.coefficient) v = whole;
    out = v;
    return true;
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? BigNumber::kMaxMagnitude : INT64_MIN;
    return r;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view s) {
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

template <class Json>
void WriteJson(Json& j, const BigNumber& v) {
    double c = v.coefficient;
    int64_t m = v.magnitude;
    if (!std::isfinite(c)) {
        log::Warning("[BigNumber] a non-finite coefficient was written as 0");
        c = 0;
        m = 0;
    }
    j = Json::object();
    j["coefficient"] = c;
    j["magnitude"] = m;
}

template <class Json>
void ReadJson(const Json& j, BigNumber& v) {
    v = BigNumber();
    if (!j.is_object()) {
        log::Warning("[BigNumber] a large number that is not an object was read as 0");
        return;
    }
    double c = 0;
    int64_t m = 0;
    if (auto it = j.find("coefficient"); it != j.end()) {
        if (!it->is_number() || !std::isfinite(it->template get<double>())) {
            log::Warning("[BigNumber] a malformed or non-finite coefficient was read as 0");
            return;
        }
        c = it->template get<double>();
    }
    if (auto it = j.find("magnitude"); it != j.end()) {
        bool ok = false;
        if (it->is_number_unsigned()) {
            auto u = it->template get<uint64_t>();
            ok = u <= static_cast<uint64_t>(INT64_MAX);
            if (ok) m = static_cast<int64_t>(u);
        } else if (it->is_number_integer()) {
            m = it->template get<int64_t>();
            ok = true;
        } else if (it->is_number_float()) {
            double d = it->template get<double>();
            ok = std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9e18;
            if (ok) m = static_cast<int64_t>(d);
        }
        if (!ok) {
            log::Warning("[BigNumber] a malformed magnitude was read as 0");
            return;
        }
    }
    v = BigNumber(c, m);
}

}  // namespace

BigNumber::BigNumber(double value) : coefficient(value), magnitude(0) {
    if (!std::isfinite(value)) {
        log::Warning("[BigNumber] a non-finite value was taken as 0");
        coefficient = 0;
    }
    Normalize();
}

BigNumber::BigNumber(double coefficient_, int64_t magnitude_)
    : coefficient(coefficient_), magnitude(magnitude_) {
    if (!std::isfinite(coefficient_)) {
        log::Warning("[BigNumber] a non-finite coefficient was taken as 0");
        coefficient = 0;
    }
    Normalize();
}

BigNumber BigNumber::FromDouble(double value) { return BigNumber(value); }

void BigNumber::Normalize() {
    double c = coefficient;
    int64_t m = magnitude;
    if (!std::isfinite(c) || c == 0 || m < kVanishingMagnitude) {
        coefficient = 0;
        magnitude = 0;
        return;
    }
    if (m > kMaxMagnitude) m = kMaxMagnitude;
    while (m < 0) {
        c /= 1000.0;
        ++m;
    }
    double a = std::fabs(c);
    if (a >= 1000.0) {
        // One division by an exact power where possible keeps the rounding to a single step.
        int64_t k = static_cast<int64_t>(std::floor(std::log10(a) / 3.0));
        k = std::clamp<int64_t>(k, 1, kDoubleMagnitudes);
        c /= Pow1000(k);
        m = m > kMaxMagnitude - k ? kMaxMagnitude : m + k;
    } else if (a < 1.0 && m > 0) {
        while (std::fabs(c) < 1.0 && m > 0 && c != 0) {
            int64_t need = static_cast<int64_t>(std::ceil(-std::log10(std::fabs(c)) / 3.0));
            int64_t k = std::clamp<int64_t>(need, 1, std::min<int64_t>(m, 100));
            c *= Pow1000(k);
            m -= k;
        }
    }
    // log10 can land one step off near exact powers; settle the last step exactly.
    while (std::fabs(c) >= 1000.0) {
        c /= 1000.0;
        m = m >= kMaxMagnitude ? kMaxMagnitude : m + 1;
        if (m == kMaxMagnitude && std::fabs(c) >= 1000.0) c = std::copysign(999.9999999999999, c);
    }
    while (std::fabs(c) < 1.0 && m > 0 && c != 0) {
        c *= 1000.0;
        --m;
    }
    if (c == 0) m = 0;
    coefficient = c;
    magnitude = m;
}

BigNumber BigNumber::Normalized() const {
    BigNumber r = *this;
    r.Normalize();
    return r;
}

BigNumber BigNumber::Abs() const {
    BigNumber r = Normalized();
    r.coefficient = std::fabs(r.coefficient);
    return r;
}

bool BigNumber::IsZero() const { return Normalized().coefficient == 0; }

int BigNumber::Sign() const {
    double c = Normalized().coefficient;
    return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

BigNumber BigNumber::operator-() const {
    BigNumber r = Normalized();
    if (r.coefficient != 0) r.coefficient = -r.coefficient;
    return r;
}

BigNumber& BigNumber::operator+=(const BigNumber& other) {
    BigNumber a = Normalized();
    BigNumber b = other.Normalized();
    if (b.coefficient == 0) return *this = a;
    if (a.coefficient == 0) return *this = b;
    // Amounts below 2^53 add as plain doubles: whole counts stay whole through any number of adds
    // and subtracts (1001 - 1000 is exactly 1).
    if (double va = 0, vb = 0; ExactPlain(a, va) && ExactPlain(b, vb)) {
        const double sum = va + vb;
        if (std::fabs(sum) < kExactLimit) return *this = BigNumber(sum);
    }
    const BigNumber& hi = a.magnitude >= b.magnitude ? a : b;
    const BigNumber& lo = a.magnitude >= b.magnitude ? b : a;
    int64_t gap = hi.magnitude - lo.magnitude;
    BigNumber r;
    if (gap > kNegligibleGap) {
        r = hi;
    } else if (gap <= 5) {
        // Work at the lower magnitude: scaling by an exact power keeps whole amounts exact
        // (1M - 1K is exactly 999K).
        r.coefficient = hi.coefficient * Pow1000(gap) + lo.coefficient;
        r.magnitude = lo.magnitude;
    } else {
        r.coefficient = hi.coefficient + lo.coefficient / Pow1000(gap);
        r.magnitude = hi.magnitude;
    }
    r.Normalize();
    return *this = r;
}

BigNumber& BigNumber::operator-=(const BigNumber& other) { return *this += -other; }

BigNumber& BigNumber::operator*=(const BigNumber& other) {
    BigNumber a = Normalized();
    BigNumber b = other.Normalized();
    if (double va = 0, vb = 0; ExactPlain(a, va) && ExactPlain(b, vb)) {
        const double product = va * vb;
        if (std::fabs(product) < kExactLimit) return *this = BigNumber(product);
    }
    BigNumber r;
    r.coefficient = a.coefficient * b.coefficient;
    r.magnitude = std::min(SaturatingAdd(a.magnitude, b.magnitude), kMaxMagnitude);
    r.Normalize();
    return *this = r;
}

BigNumber& BigNumber::operator/=(const BigNumber& other) {
    BigNumber a = Normalized();
    BigNumber b = other.Normalized();
    if (b.coefficient == 0) {
        log::Warning("[BigNumber] division by zero gives 0");
        return *this = BigNumber();
    }
    BigNumber r;
    r.coefficient = a.coefficient / b.coefficient;
    r.magnitude = a.magnitude - b.magnitude;  // both in [0, kMaxMagnitude]: cannot overflow
    r.Normalize();
    return *this = r;
}

BigNumber& BigNumber::operator*=(double o) { return *this *= BigNumber(o); }
BigNumber& BigNumber::operator/=(double o) { return *this /= BigNumber(o); }

int BigNumber::Compare(const BigNumber& x, const BigNumber& y) {
    BigNumber a = x.Normalized();
    BigNumber b = y.Normalized();
    int sa = a.coefficient > 0 ? 1 : (a.coefficient < 0 ? -1 : 0);
    int sb = b.coefficient > 0 ? 1 : (b.coefficient < 0 ? -1 : 0);
    if (sa != sb) return sa < sb ? -1 : 1;
    if (sa == 0) return 0;
    // Same sign: a larger magnitude means a larger absolute value.
    if (a.magnitude != b.magnitude) {
        bool aBigger = a.magnitude > b.magnitude;
        return (aBigger == (sa > 0)) ? 1 : -1;
    }
    if (a.coefficient == b.coefficient) return 0;
    return a.coefficient < b.coefficient ? -1 : 1;
}

bool BigNumber::TryToDouble(double& out) const {
    BigNumber n = Normalized();
    if (n.coefficient == 0) {
        out = 0;
        return true;
    }
    if (ExactPlain(n, out)) return true;
    if (n.magnitude <= kDoubleMagnitudes) {
        double v = n.coefficient * Pow1000(n.magnitude);
        if (std::isfinite(v)) {
            out = v;
            return true;
        }
    }
    out = n.coefficient < 0 ? -DBL_MAX : DBL_MAX;
    return false;
}

double BigNumber::ToDouble() const {
    double v = 0;
    TryToDouble(v);
    return v;
}

std::string BigNumber::MagnitudeName(int64_t magnitude) {
    static const char* const kNamed[] = {"", "K", "M", "B", "T"};
    if (magnitude <= 0) return "";
    if (magnitude <= 4) return kNamed[magnitude];
    // Bijective base 26 with the digits a..z: 1 is "a", 26 is "z", 27 is "aa".
    uint64_t x = static_cast<uint64_t>(magnitude) - 4;
    std::string name;
    while (x > 0) {
        --x;
        name.push_back(static_cast<char>('a' + x % 26));
        x /= 26;
    }
    std::reverse(name.begin(), name.end());
    return name;
}

std::optional<int64_t> BigNumber::MagnitudeFromName(std::string_view name) {
    if (name.empty()) return 0;
    if (name.size() == 1) {
        switch (name[0]) {
            case 'K':
                return 1;
            case 'M':
                return 2;
            case 'B':
                return 3;
            case 'T':
                return 4;
            default:
                break;
        }
    }
    uint64_t x = 0;
    for (char ch : name) {
        if (ch < 'a' || ch > 'z') return std::nullopt;
        uint64_t digit = static_cast<uint64_t>(ch - 'a') + 1;
        if (x > (static_cast<uint64_t>(kMaxMagnitude) - 4 - digit) / 26) return std::nullopt;
        x = x * 26 + digit;
    }
    return static_cast<int64_t>(x) + 4;
}

std::optional<BigNumber> BigNumber::TryParse(std::string_view text) {
    std::string_view s = Trim(text);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    size_t mantissaStart = i;
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    double mantissa = 0;
    auto [end, ec] =
        std::from_chars(s.data() + mantissaStart, s.data() + i, mantissa, std::chars_format::fixed);
    if (ec != std::errc() || end != s.data() + i || !std::isfinite(mantissa)) return std::nullopt;

    int64_t exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        bool expNegative = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            expNegative = s[j] == '-';
            ++j;
        }
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j])) {
                if (exponent > 100'000'000'000'000'000LL) return std::nullopt;
                exponent = exponent * 10 + (s[j] - '0');
                ++j;
            }
            if (expNegative) exponent = -exponent;
            i = j;
        }
        // Otherwise the 'e' is a magnitude name and is read below.
    }
    std::optional<int64_t> named = MagnitudeFromName(s.substr(i));
    if (!named) return std::nullopt;

    // 10^exponent = 10^r * 1000^q with r in 0..2.
    int64_t q = exponent >= 0 ? exponent / 3 : -((-exponent + 2) / 3);
    int64_t r = exponent - 3 * q;
    double c = mantissa * (r == 0 ? 1.0 : (r == 1 ? 10.0 : 100.0));
    int64_t m = SaturatingAdd(q, *named);
    if (!std::isfinite(c)) {
        c = mantissa / 1000.0 * (r == 0 ? 1.0 : (r == 1 ? 10.0 : 100.0));
        m = SaturatingAdd(m, 1);
    }
    if (negative) c = -c;
    return BigNumber(c, std::min(m, kMaxMagnitude));
}

BigNumber BigNumber::Parse(std::string_view text) { return TryParse(text).value_or(BigNumber()); }

void to_json(nlohmann::json& j, const BigNumber& v) { WriteJson(j, v); }
void from_json(const nlohmann::json& j, BigNumber& v) { ReadJson(j, v); }
void to_json(nlohmann::ordered_json& j, const BigNumber& v) { WriteJson(j, v); }
void from_json(const nlohmann::ordered_json& j, BigNumber& v) { ReadJson(j, v); }

}  // namespace eng
