#pragma once
// Building blocks shared by the rows of the three table sets: the field kinds a row can hold, the
// read views of its accessors, the text form of values and the macros that declare a row from one
// field list (storage, accessors and a visitor over the fields stay in step that way).
#include <charconv>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"

// A large number kept as its text, exactly as stored; readers parse it with eng::BigNumber.
struct BigText {
    std::string text;
};

// A reference to rows of another record type: the stored ids, and the rows they resolved to (an
// element stays empty when the table lacks its id).
template <class T>
struct RefArray {
    std::vector<int> ids;
    std::vector<std::shared_ptr<T>> rows;
};

// A reference to one row of another record type.
template <class T>
struct RefOne {
    int id = 0;
    std::shared_ptr<T> row;
};

template <class T>
using RowList = std::vector<std::shared_ptr<T>>;

namespace cfgrow {

// What an accessor hands out for each stored kind.
inline int View(const int& v) { return v; }
inline float View(const float& v) { return v; }
inline const std::string& View(const std::string& v) { return v; }
inline const std::string& View(const BigText& v) { return v.text; }
inline const std::vector<int>& View(const std::vector<int>& v) { return v; }
inline const eng::Color& View(const eng::Color& v) { return v; }
template <class E>
requires std::is_enum_v<E> E View(const E& v) { return v; }
template <class T>
const std::vector<std::shared_ptr<T>>& View(const RefArray<T>& v) {
    return v.rows;
}
template <class T>
const std::shared_ptr<T>& View(const RefOne<T>& v) {
    return v.row;
}

// Shortest text that reads back to the same value ("1.5", "0.1", "20").
template <class F>
requires std::is_floating_point_v<F> std::string NumberText(F v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}
inline std::string NumberText(int v) { return std::to_string(v); }

std::string ColorText(const eng::Color& c);

}  // namespace cfgrow

// Each element formatted like a single value, joined with ", " inside "[" and "]"; an empty row
// renders as nothing.
std::string array2string(const std::vector<int>& values);
template <class T>
std::string array2string(const std::vector<std::shared_ptr<T>>& rows) {
    std::string out = "[";
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i) out += ", ";
        if (rows[i]) out += rows[i]->ToString();
    }
    out += "]";
    return out;
}

// Field list entries are F(StorageType, name); the stored key is "_" + name with an upper-case
// first letter, the accessor is name().
#define HARBOUR_ROW_MEMBER(T, name) T name##_{};
#define HARBOUR_ROW_ACCESSOR(T, name) \
    decltype(auto) name() const { return cfgrow::View(name##_); }
#define HARBOUR_ROW_VISIT(T, name) visit(#name, name##_);

// Declares row class Name of table set Set from the field list macro FIELDS. The class gets its
// accessors, Init (resolution of its references for a version), ToString, and VisitFields, which
// the loader and the text form use to walk the fields in declared order.
#define HARBOUR_DECLARE_ROW(Name, Set, FIELDS)                     \
    class Name {                                                   \
      public:                                                      \
        using TableSet = Set;                                      \
        static constexpr const char* kName = #Name;                \
        FIELDS(HARBOUR_ROW_ACCESSOR)                               \
        Name* Init(int version, const Set::IDataGetter* getter);   \
        std::string ToString() const;                              \
        int version() const { return mVersion; }                   \
        const Set::IDataGetter* getter() const { return mGetter; } \
        template <class V>                                         \
        void VisitFields(V&& visit) {                              \
            FIELDS(HARBOUR_ROW_VISIT)                              \
        }                                                          \
        template <class V>                                         \
        void VisitFields(V&& visit) const {                        \
            FIELDS(HARBOUR_ROW_VISIT)                              \
        }                                                          \
                                                                   \
      private:                                                     \
        FIELDS(HARBOUR_ROW_MEMBER)                                 \
        int mVersion = 0;                                          \
        const Set::IDataGetter* mGetter = nullptr;                 \
    };

// Enumerations are declared from a list of X(name, value) so that their value names exist at run
// time (text form, range checks of the loader).
#define HARBOUR_ENUM_VALUE(name, value) name = value,
#define HARBOUR_ENUM_CASE(name, value) \
    case E::name:                      \
        return #name;
#define HARBOUR_ENUM_NAMES(Type, LIST)                        \
    inline std::optional<std::string_view> EnumName(Type v) { \
        using E = Type;                                       \
        switch (v) { LIST(HARBOUR_ENUM_CASE) }                \
        return std::nullopt;                                  \
    }

#define HARBOUR_FORWARD_ROW(R) class R;

// Table-set members generated once per record type R of the set's row list.
#define HARBOUR_SET_GETTER_PURE(R)                       \
    virtual std::shared_ptr<R> Get##R(int id) const = 0; \
    std::shared_ptr<R> Get(int id, const R*) const { return Get##R(id); }
#define HARBOUR_SET_GETTER_OVERRIDE(R) \
    std::shared_ptr<R> Get##R(int id) const override { return R##Lookup(id); }
#define HARBOUR_SET_GETTER_FUNCTION(R) std::function<std::shared_ptr<R>(int)> R##Lookup;
#define HARBOUR_SET_ROWS(R) RowList<R> R##Items;
#define HARBOUR_SET_ACCESS(R)                   \
    int Get##R##Items(RowList<R>& items) const; \
    std::shared_ptr<R> Get##R(int id) const;

// The nested resolver interface, its implementation bound to the set's own lookups, the row arrays
// (stored as "_" + record name + "Items") and the per-type lookup and listing of a table set.
#define HARBOUR_TABLE_SET_BODY(Set, ROWS)                                       \
    class IDataGetter {                                                         \
      public:                                                                   \
        virtual ~IDataGetter() = default;                                       \
        ROWS(HARBOUR_SET_GETTER_PURE)                                           \
    };                                                                          \
    class DataGetter final : public IDataGetter {                               \
      public:                                                                   \
        explicit DataGetter(const Set& set);                                    \
        ROWS(HARBOUR_SET_GETTER_OVERRIDE)                                       \
                                                                                \
      private:                                                                  \
        ROWS(HARBOUR_SET_GETTER_FUNCTION)                                       \
    };                                                                          \
                                                                                \
    Set() = default;                                                            \
    Set(const Set&) = delete;                                                   \
    Set& operator=(const Set&) = delete;                                        \
                                                                                \
    /* The resolution version; rows resolve again on their next access after */ \
    /* Reset raises it. */                                                      \
    int mVersion = 1;                                                           \
    ROWS(HARBOUR_SET_ROWS)                                                      \
    ROWS(HARBOUR_SET_ACCESS)                                                    \
    void Reset() { ++mVersion; }                                                \
                                                                                \
  private:                                                                      \
    const IDataGetter& DataGetterObject() const;                                \
    mutable std::unique_ptr<DataGetter> mDataGetterObject;                      \
                                                                                \
  public:
