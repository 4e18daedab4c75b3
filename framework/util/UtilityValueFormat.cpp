#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "framework/util/Utility.h"

namespace {
// Puts a comma between groups of three digits of a run of digits.
std::string Group(const std::string& digits) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

// `value` (finite) written with `decimals` decimals and grouped whole digits. `leadingZero`
// false writes nothing for a zero whole part, as a "#" pattern does.
std::string Grouped(double value, int decimals, bool leadingZero) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(value));
    std::string text(buf);
    const size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    const bool zeroWhole = whole == "0";
    const bool zeroAll = zeroWhole && fraction.find_first_not_of('0') == std::string::npos;
    std::string out = value < 0 && !zeroAll ? "-" : "";
    if (!(zeroWhole && !leadingZero)) out += Group(whole);
    if (!fraction.empty()) out += "." + fraction;
    return out;
}

// Rounds half away from zero to a whole number.
double RoundHalfAway(double v) { return std::round(v); }
}  // namespace

std::string Utility::ValueFormatRelate::ValueWithComma(double value, bool withDeci) {
    if (value == 0) return "0";
    if (!std::isfinite(value)) return kNotANumberText;
    if (!withDeci) return Grouped(RoundHalfAway(value), 0, false);
    return Grouped(value, 2, true);
}

std::string Utility::ValueFormatRelate::GetExtensionWithIndex(int id) {
    static const std::string kTable[kMaxExtension + 1] = {
        "",   "K",  "M",  "B",  "T",  "aa", "ab", "ac", "ad", "ae", "af", "ag", "ah", "ai", "aj", "ak",
        "al", "am", "an", "ao", "ap", "aq", "ar", "as", "at", "au", "av", "aw", "ax", "ay", "az",
    };
    if (id < 0 || id > kMaxExtension) return "";
    return kTable[id];
}

std::string Utility::ValueFormatRelate::ValueToString(double value, bool returnFloat) {
    if (!std::isfinite(value)) return kNotANumberText;
    int step = 0;
    // The suffix table ends at "az": larger values keep dividing no further and show more digits.
    while (value >= 1000 && step < kMaxExtension) {
        value /= 1000;
        ++step;
    }
    char buf[400];
    if (returnFloat)
        std::snprintf(buf, sizeof buf, "%.2f", value);
    else
        std::snprintf(buf, sizeof buf, "%.0f", RoundHalfAway(value) + 0.0);  // + 0.0: no "-0"
    return std::string(buf) + GetExtensionWithIndex(step);
}

std::string ToStringWithComma(const eng::BigNumber& value, bool withDec) {
    double c = value.coefficient;
    int64_t g = value.magnitude;
    if (!std::isfinite(c)) return "0";
    while (c < 1000 && g > 0) {
        c *= 1000;
        --g;
    }
    std::string text;
    if (withDec) {
        // Up to three decimals: trailing zeros and a bare point are dropped.
        text = Grouped(c, 3, false);
        if (text.find('.') != std::string::npos) {
            while (!text.empty() && text.back() == '0') text.pop_back();
            if (!text.empty() && text.back() == '.') text.pop_back();
        }
        if (text == "-") text.clear();
    } else {
        text = Grouped(RoundHalfAway(c), 0, false);
    }
    text += eng::BigNumber::MagnitudeName(g);
    return text.empty() ? "0" : text;
}

std::string ToDisplayString(const eng::BigNumber& value) {
    const double c = value.coefficient;
    const int64_t g = value.magnitude;
    char buf[400];
    if (!std::isfinite(c)) return "0";
    if (g == 0) {
        std::snprintf(buf, sizeof buf, "%.15g", c);
        return buf;
    }
    if ((g == 1 || g == -1) && c < 1) {
        std::snprintf(buf, sizeof buf, "%.15g", c * 1000);
        return buf;
    }
    const double a = std::fabs(c);
    std::string text = c < 0 ? "-" : "";
    // Cut to three decimals on the thousandths (1.2 reads 1.200, not 1.199).
    if (a * 1000 < 9e15) {
        const auto thousandths = static_cast<int64_t>(std::floor(a * 1000));
        const int64_t whole = thousandths / 1000;
        const int frac = static_cast<int>(thousandths % 1000);
        text += std::to_string(whole);
        if (frac != 0) {
            std::snprintf(buf, sizeof buf, ".%03d", frac);
            text += buf;
        }
    } else {
        std::snprintf(buf, sizeof buf, "%.0f", std::trunc(a));
        text += buf;
    }
    return text + eng::BigNumber::MagnitudeName(g);
}
