#pragma once
// JSON records over nlohmann::ordered_json.
//
// A record lists its members once, in declaration order, with a macro inside the struct:
//
//     struct Drop {
//         int fishId = 0;
//         BigNumber count;
//         std::vector<std::shared_ptr<Item>> items;
//         HARBOUR_RECORD(Drop, fishId, count, items)
//     };
//
// The JSON key of each member is its name as written. When a key is not a valid identifier or differs
// from the member's name, list (member, "key") pairs instead:
//
//     struct Row {
//         int id = 0;
//         std::string label;
//         HARBOUR_RECORD_KEYS(Row, (id, "_Id"), (label, "display-name"))
//     };
//
// The macro declares a few members (the visitor, a record tag, to_json/from_json friends for
// nlohmann::ordered_json) and leaves the access of the declarations that follow it unchanged; private
// members may be listed. Base-class members are not included: list the members of one struct. Declare
// records at namespace or class scope (a class local to a function cannot hold the macro's templates).
//
// Writing emits the members in the listed order with their exact keys. Reading starts from a freshly
// created record, so members missing from the text keep the record's creation defaults; unknown keys
// are ignored. Overlay lays a text over an existing record: members present in the text replace the
// record's (each read as in a fresh record), absent ones stay.
//
// Value forms: bool as true/false; every integer type and enums as integers (a fraction such as 2.5
// is a wrong type; an integral 2.0 is accepted); float/double as numbers (integer and fraction forms
// read; written to read back exactly; NaN and infinities are written as 0 with a warning);
// std::string as a string; BigNumber as {"coefficient", "magnitude"}; eng::Vec2/Vec3 as {"x","y"(,"z")};
// nested records as objects; std::vector<T> and std::deque<T> as arrays; std::map<std::string, T> as
// objects; std::optional<T>, std::shared_ptr<T> and std::unique_ptr<T> as the value or null. Pointer
// elements are read into newly allocated records (one object per array entry; a record referenced
// twice is written twice). Other types: specialise eng::json::Codec<T> (static Write(Json&, const T&)
// and Read(const Json&, T&), throwing ReadError on a wrong value), or give them nlohmann to_json and
// from_json functions.
//
// Failure: Read and Overlay never throw. Malformed text, a wrong top-level type, or a wrong type in any
// member (at any depth) fails the whole read: Read returns nullopt and Overlay returns false with the
// record untouched, so callers can back the stored text up. The optional `error` receives a short
// description with the path of the offending member ("items[2].count: expected an object").
#include <cmath>
#include <concepts>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/util/BigNumber.h"

namespace eng::json {

using Json = nlohmann::ordered_json;

// A value of the wrong type or out of range while reading; carries the path of the member.
class ReadError : public std::runtime_error {
  public:
    explicit ReadError(std::string problem);
    // Adds one step (".key" or "[3]") in front of the path; the error travels outwards.
    void Prefix(const std::string& step);
    const char* what() const noexcept override { return text_.c_str(); }
    const std::string& path() const { return path_; }
    const std::string& problem() const { return problem_; }

  private:
    void Rebuild();
    std::string path_;
    std::string problem_;
    std::string text_;
};

// Extension point for types the codec does not know.
template <class T>
struct Codec {};

// Lets the codec reach the members the record macro declares, whatever their access.
struct Access {
    template <class T>
    static constexpr bool kIsRecord = requires {
        typename T::HarbourRecordTag;
        requires std::same_as<typename T::HarbourRecordTag, T>;
    };
    template <class T, class F>
    static void Members(T& self, F&& f) {
        std::remove_const_t<T>::HarbourMembers(self, f);
    }
    template <class T, class F>
    static void Pairs(T& a, T& b, F&& f) {
        T::HarbourPairs(a, b, f);
    }
};

namespace detail {

template <class T>
inline constexpr bool kDependentFalse = false;
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsDeque : std::false_type {};
template <class T, class A>
struct IsDeque<std::deque<T, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsUnique : std::false_type {};
template <class T, class D>
struct IsUnique<std::unique_ptr<T, D>> : std::true_type {};

template <class T>
concept HasCodec = requires(Json& j, const Json& cj, const T& c, T& m) {
    Codec<T>::Write(j, c);
    Codec<T>::Read(cj, m);
};
template <class T>
concept NlohmannConvertible = requires(Json& j, const Json& cj, const T& c, T& m) {
    j = c;
    cj.get_to(m);
};

// Writes 0 and warns for NaN and infinities.
double FiniteOrZero(double v);
[[noreturn]] void Fail(const char* problem);
bool ParseText(std::string_view text, Json& out, std::string* error);
void ReportFailure(const std::exception& e, std::string* error);
std::string KeyStep(const char* key);
std::string IndexStep(size_t index);

template <class T>
void Encode(Json& j, const T& v);
// Reads `j` into `v`, which holds its creation defaults. Throws ReadError.
template <class T>
void Decode(const Json& j, T& v);

template <class T>
T DecodeInteger(const Json& j) {
    using L = std::numeric_limits<T>;
    if (j.is_number_unsigned()) {
        auto u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(L::max())) Fail("integer out of range");
        return static_cast<T>(u);
    }
    int64_t i = 0;
    if (j.is_number_integer()) {
        i = j.get<int64_t>();
    } else if (j.is_number_float()) {
        double d = j.get<double>();
        if (!std::isfinite(d) || std::trunc(d) != d) Fail("expected an integer");
        if (d < -9.2e18 || d > 9.2e18) Fail("integer out of range");
        i = static_cast<int64_t>(d);
    } else {
        Fail("expected an integer");
    }
    if constexpr (std::is_signed_v<T>) {
        if (i < static_cast<int64_t>(L::min()) || i > static_cast<int64_t>(L::max()))
            Fail("integer out of range");
    } else {
        if (i < 0 || static_cast<uint64_t>(i) > static_cast<uint64_t>(L::max())) Fail("integer out of range");
    }
    return static_cast<T>(i);
}

template <class Seq>
void EncodeSequence(Json& j, const Seq& seq) {
    j = Json::array();
    for (const auto& e : seq) {
        Json item;
        Encode(item, e);
        j.push_back(std::move(item));
    }
}

template <class Seq>
void DecodeSequence(const Json& j, Seq& seq) {
    if (!j.is_array()) Fail("expected an array");
    Seq out;
    size_t index = 0;
    for (const auto& item : j) {
        typename Seq::value_type e{};
        try {
            Decode(item, e);
        } catch (ReadError& err) {
            err.Prefix(IndexStep(index));
            throw;
        }
        out.push_back(std::move(e));
        ++index;
    }
    seq = std::move(out);
}

template <class T>
void Encode(Json& j, const T& v) {
    if constexpr (HasCodec<T>) {
        Codec<T>::Write(j, v);
    } else if constexpr (std::is_same_v<T, bool>) {
        j = v;
    } else if constexpr (std::is_enum_v<T>) {
        Encode(j, static_cast<std::underlying_type_t<T>>(v));
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (std::is_signed_v<T>) {
            j = static_cast<int64_t>(v);
        } else {
            j = static_cast<uint64_t>(v);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        j = FiniteOrZero(static_cast<double>(v));
    } else if constexpr (std::is_same_v<T, std::string>) {
        j = v;
    } else if constexpr (std::is_same_v<T, BigNumber>) {
        to_json(j, v);
    } else if constexpr (std::is_same_v<T, Vec2>) {
        j = Json::object();
        Encode(j["x"], v.x);
        Encode(j["y"], v.y);
    } else if constexpr (std::is_same_v<T, Vec3>) {
        j = Json::object();
        Encode(j["x"], v.x);
        Encode(j["y"], v.y);
        Encode(j["z"], v.z);
    } else if constexpr (Access::kIsRecord<T>) {
        j = Json::object();
        Access::Members(v, [&j](const char* key, const auto& member) { Encode(j[key], member); });
    } else if constexpr (IsOptional<T>::value || IsShared<T>::value || IsUnique<T>::value) {
        if (v) {
            Encode(j, *v);
        } else {
            j = nullptr;
        }
    } else if constexpr (IsVector<T>::value || IsDeque<T>::value) {
        EncodeSequence(j, v);
    } else if constexpr (IsStringMap<T>::value) {
        j = Json::object();
        for (const auto& [key, e] : v) Encode(j[key], e);
    } else if constexpr (NlohmannConvertible<T>) {
        j = v;
    } else {
        static_assert(kDependentFalse<T>,
                      "eng::json cannot write this type: declare it with HARBOUR_RECORD or specialise "
                      "eng::json::Codec");
    }
}

template <class T>
void DecodeField(const Json& j, const char* key, T& v) {
    auto it = j.find(key);
    if (it == j.end()) return;
    try {
        Decode(*it, v);
    } catch (ReadError& err) {
        err.Prefix(KeyStep(key));
        throw;
    }
}

template <class T>
void Decode(const Json& j, T& v) {
    if constexpr (HasCodec<T>) {
        Codec<T>::Read(j, v);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) Fail("expected true or false");
        v = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        v = static_cast<T>(DecodeInteger<std::underlying_type_t<T>>(j));
    } else if constexpr (std::is_integral_v<T>) {
        v = DecodeInteger<T>(j);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) Fail("expected a number");
        double d = j.get<double>();
        if (!std::isfinite(d)) Fail("number out of range");
        if (std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) Fail("number out of range");
        v = static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) Fail("expected a string");
        v = j.get_ref<const std::string&>();
    } else if constexpr (std::is_same_v<T, BigNumber>) {
        if (!j.is_object()) Fail("expected an object {coefficient, magnitude}");
        from_json(j, v);
    } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3>) {
        if (!j.is_object()) Fail("expected an object {x, y}");
        DecodeField(j, "x", v.x);
        DecodeField(j, "y", v.y);
        if constexpr (std::is_same_v<T, Vec3>) DecodeField(j, "z", v.z);
    } else if constexpr (Access::kIsRecord<T>) {
        if (!j.is_object()) Fail("expected an object");
        Access::Members(v, [&j](const char* key, auto& member) { DecodeField(j, key, member); });
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            v.reset();
        } else {
            // An optional that already holds a value keeps its defaults under what the text gives.
            if (!v) v.emplace();
            Decode(j, *v);
        }
    } else if constexpr (IsShared<T>::value || IsUnique<T>::value) {
        // Always a new object: the old one may be shared with other holders.
        using E = typename T::element_type;
        if (j.is_null()) {
            v.reset();
        } else {
            T fresh(new E());
            Decode(j, *fresh);
            v = std::move(fresh);
        }
    } else if constexpr (IsVector<T>::value || IsDeque<T>::value) {
        DecodeSequence(j, v);
    } else if constexpr (IsStringMap<T>::value) {
        if (!j.is_object()) Fail("expected an object");
        T out;
        for (const auto& [key, item] : j.items()) {
            typename T::mapped_type e{};
            try {
                Decode(item, e);
            } catch (ReadError& err) {
                err.Prefix(KeyStep(key.c_str()));
                throw;
            }
            out.insert_or_assign(key, std::move(e));
        }
        v = std::move(out);
    } else if constexpr (NlohmannConvertible<T>) {
        try {
            j.get_to(v);
        } catch (const std::exception& e) {
            throw ReadError(e.what());
        }
    } else {
        static_assert(
            kDependentFalse<T>,
            "eng::json cannot read this type: declare it with HARBOUR_RECORD or specialise eng::json::Codec");
    }
}

}  // namespace detail

// The JSON value of `v`.
template <class T>
Json ToJson(const T& v) {
    Json j;
    detail::Encode(j, v);
    return j;
}

// A freshly created T with `j` read over it; nullopt on a wrong type anywhere.
template <class T>
std::optional<T> FromJson(const Json& j, std::string* error = nullptr) {
    try {
        std::optional<T> out(std::in_place);
        detail::Decode(j, *out);
        return out;
    } catch (const std::exception& e) {
        detail::ReportFailure(e, error);
        return std::nullopt;
    }
}

// Lays `j` over `target`: for a record, members present in `j` replace the target's (each read as in a
// fresh record) and absent ones stay; any other type is replaced whole. False (target untouched) on a
// wrong type anywhere.
template <class T>
bool OverlayJson(const Json& j, T& target, std::string* error = nullptr) {
    try {
        T fresh{};
        detail::Decode(j, fresh);
        if constexpr (Access::kIsRecord<T>) {
            Access::Pairs(target, fresh, [&j](const char* key, auto& to, auto& from) {
                if (j.contains(key)) to = std::move(from);
            });
        } else {
            target = std::move(fresh);
        }
        return true;
    } catch (const std::exception& e) {
        detail::ReportFailure(e, error);
        return false;
    }
}

// Compact text of `v` (or indented by `indent` spaces when it is not negative). Invalid UTF-8 in
// strings is replaced, never thrown.
template <class T>
std::string Write(const T& v, int indent = -1) {
    return ToJson(v).dump(indent, ' ', false, Json::error_handler_t::replace);
}

template <class T>
std::optional<T> Read(std::string_view text, std::string* error = nullptr) {
    Json j;
    if (!detail::ParseText(text, j, error)) return std::nullopt;
    return FromJson<T>(j, error);
}

template <class T>
bool Overlay(std::string_view text, T& target, std::string* error = nullptr) {
    Json j;
    if (!detail::ParseText(text, j, error)) return false;
    return OverlayJson(j, target, error);
}

}  // namespace eng::json

// ---- record declaration macros -------------------------------------------------------------------

#define HARBOUR_PP_PARENS ()
#define HARBOUR_PP_EXPAND(...) \
    HARBOUR_PP_EXPAND4(HARBOUR_PP_EXPAND4(HARBOUR_PP_EXPAND4(HARBOUR_PP_EXPAND4(__VA_ARGS__))))
#define HARBOUR_PP_EXPAND4(...) \
    HARBOUR_PP_EXPAND3(HARBOUR_PP_EXPAND3(HARBOUR_PP_EXPAND3(HARBOUR_PP_EXPAND3(__VA_ARGS__))))
#define HARBOUR_PP_EXPAND3(...) \
    HARBOUR_PP_EXPAND2(HARBOUR_PP_EXPAND2(HARBOUR_PP_EXPAND2(HARBOUR_PP_EXPAND2(__VA_ARGS__))))
#define HARBOUR_PP_EXPAND2(...) \
    HARBOUR_PP_EXPAND1(HARBOUR_PP_EXPAND1(HARBOUR_PP_EXPAND1(HARBOUR_PP_EXPAND1(__VA_ARGS__))))
#define HARBOUR_PP_EXPAND1(...) __VA_ARGS__
// Applies `macro` to each argument (up to 256).
#define HARBOUR_PP_FOR_EACH(macro, ...) \
    __VA_OPT__(HARBOUR_PP_EXPAND(HARBOUR_PP_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define HARBOUR_PP_FOR_EACH_STEP(macro, first, ...) \
    macro(first) __VA_OPT__(HARBOUR_PP_FOR_EACH_AGAIN HARBOUR_PP_PARENS(macro, __VA_ARGS__))
#define HARBOUR_PP_FOR_EACH_AGAIN() HARBOUR_PP_FOR_EACH_STEP

#define HARBOUR_RECORD_VISIT_NAMED(m) harbourF(#m, harbourSelf.m);
#define HARBOUR_RECORD_PAIR_NAMED(m) harbourF(#m, harbourA.m, harbourB.m);
#define HARBOUR_RECORD_VISIT_KEYED(pair) HARBOUR_RECORD_VISIT_KEYED_I pair
#define HARBOUR_RECORD_VISIT_KEYED_I(m, key) harbourF(key, harbourSelf.m);
#define HARBOUR_RECORD_PAIR_KEYED(pair) HARBOUR_RECORD_PAIR_KEYED_I pair
#define HARBOUR_RECORD_PAIR_KEYED_I(m, key) harbourF(key, harbourA.m, harbourB.m);

#define HARBOUR_RECORD_BODY(Type, VISIT, PAIR, ...)                                   \
    friend struct ::eng::json::Access;                                                \
    using HarbourRecordTag = Type;                                                    \
    template <class HarbourSelf, class HarbourF>                                      \
    static void HarbourMembers(HarbourSelf& harbourSelf, HarbourF& harbourF) {        \
        (void)harbourSelf;                                                            \
        (void)harbourF;                                                               \
        HARBOUR_PP_FOR_EACH(VISIT, __VA_ARGS__)                                       \
    }                                                                                 \
    template <class HarbourF>                                                         \
    static void HarbourPairs(Type& harbourA, Type& harbourB, HarbourF& harbourF) {    \
        (void)harbourA;                                                               \
        (void)harbourB;                                                               \
        (void)harbourF;                                                               \
        HARBOUR_PP_FOR_EACH(PAIR, __VA_ARGS__)                                        \
    }                                                                                 \
    friend void to_json(::nlohmann::ordered_json& harbourJ, const Type& harbourV) {   \
        ::eng::json::detail::Encode(harbourJ, harbourV);                              \
    }                                                                                 \
    friend void from_json(const ::nlohmann::ordered_json& harbourJ, Type& harbourV) { \
        Type harbourFresh{};                                                          \
        ::eng::json::detail::Decode(harbourJ, harbourFresh);                          \
        harbourV = std::move(harbourFresh);                                           \
    }

// Declares a record whose JSON keys are the members' names: HARBOUR_RECORD(Type, member, ...).
#define HARBOUR_RECORD(Type, ...) \
    HARBOUR_RECORD_BODY(Type, HARBOUR_RECORD_VISIT_NAMED, HARBOUR_RECORD_PAIR_NAMED, __VA_ARGS__)
// Declares a record with explicit keys: HARBOUR_RECORD_KEYS(Type, (member, "key"), ...).
#define HARBOUR_RECORD_KEYS(Type, ...) \
    HARBOUR_RECORD_BODY(Type, HARBOUR_RECORD_VISIT_KEYED, HARBOUR_RECORD_PAIR_KEYED, __VA_ARGS__)
