// Lookup, listing, resolution and text form of the rows of the three table sets.
#include <cstdio>
#include <string>

#include "data/config/CfgGameData.h"
#include "data/config/GameData.h"
#include "data/config/TalkGameData.h"

namespace cfgrow {

// For example, a colour of 1, 0.5, 0, 1 gives "RGBA(1.000, 0.500, 0.000, 1.000)". The buffer size
// passed to snprintf cuts off longer text instead of overrunning.
std::string ColorText(const eng::Color& c) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", static_cast<double>(c.r),
                  static_cast<double>(c.g), static_cast<double>(c.b), static_cast<double>(c.a));
    return buf;
}

namespace {

// Resolution of a row's references, in declared field order; every other field is left alone.
template <class Getter>
struct Resolver {
    // May be null; references then resolve to null rows instead of failing.
    const Getter* getter;

    // The null `const T*` passed to Get carries no data; its type alone selects the lookup for T.
    // Each id adds exactly one entry, null included, so rows[i] belongs to ids[i].
    template <class T>
    void operator()(const char*, RefArray<T>& ref) const {
        // A new array each time: rows resolved under an older version keep theirs until now.
        std::vector<std::shared_ptr<T>> rows;
        rows.reserve(ref.ids.size());
        for (int id : ref.ids)
            rows.push_back(getter ? getter->Get(id, static_cast<const T*>(nullptr)) : nullptr);
        ref.rows = std::move(rows);
    }
    template <class T>
    void operator()(const char*, RefOne<T>& ref) const {
        ref.row = getter ? getter->Get(ref.id, static_cast<const T*>(nullptr)) : nullptr;
    }
    // VisitFields passes every field, so plain ones need an overload as well. The two reference
    // overloads are more specialised and win wherever they fit.
    template <class V>
    void operator()(const char*, V&) const {}
};

// One overload per kind of field; RowText picks among them by the field's static type, so a new
// field type needs its own ValueText here.
inline std::string ValueText(int v) { return std::to_string(v); }
inline std::string ValueText(float v) { return NumberText(v); }
inline std::string ValueText(const std::string& v) { return v; }
inline std::string ValueText(const BigText& v) { return v.text; }
inline std::string ValueText(const std::vector<int>& v) { return array2string(v); }
inline std::string ValueText(const eng::Color& v) { return ColorText(v); }
// The constraint keeps this template to enums, leaving other types to the remaining overloads.
template <class E>
requires std::is_enum_v<E> std::string ValueText(E v) {
    // A value without a name falls back to its number: E_BubbleType 2 prints "Guide", while 7
    // would print "7".
    if (auto name = EnumName(v)) return std::string(*name);
    return std::to_string(static_cast<int>(v));
}
template <class T>
std::string ValueText(const RefArray<T>& v) {
    return array2string(v.rows);
}
template <class T>
std::string ValueText(const RefOne<T>& v) {
    // The referenced row is printed in full inside this one; a reference without a row leaves
    // nothing after the field's colon.
    return v.row ? v.row->ToString() : std::string();
}

// "[C_Source]{id:1, type:Goods, count:2, target_id:12, desc:}".
template <class Row>
std::string RowText(const Row& row) {
    std::string out = "[";
    out += Row::kName;
    out += "]{";
    bool first = true;
    row.VisitFields([&](const char* name, const auto& value) {
        if (!first) out += ", ";
        first = false;
        out += name;
        out += ':';
        out += ValueText(value);
    });
    out += '}';
    return out;
}

// Binary search over rows sorted by ascending id; the match is resolved before it is handed out.
template <class Row, class Getter>
std::shared_ptr<Row> FindRow(const RowList<Row>& rows, int id, int version, const Getter& getter) {
    // The search range is half-open, [lo, hi). With ids 2, 5, 9 and id 9: mid 1 holds 5, so lo
    // becomes 2, and mid 2 matches. With id 4: hi becomes 1, mid 0 holds 2, lo becomes 1, and the
    // empty range ends in null. An empty table skips the loop.
    int lo = 0;
    int hi = static_cast<int>(rows.size());
    while (lo < hi) {
        int mid = (lo + hi) >> 1;
        const std::shared_ptr<Row>& r = rows[static_cast<size_t>(mid)];
        // Entries are dereferenced unchecked, so the row list must hold no null, besides being
        // sorted.
        int rid = r->id();
        if (rid == id) {
            r->Init(version, &getter);
            return r;
        }
        if (rid < id) {
            lo = mid + 1;
        } else {
            // The row at mid is already ruled out, and hi is exclusive, so mid itself is the new
            // bound.
            hi = mid;
        }
    }
    return nullptr;
}

// Appends to `items` and keeps what it held; the result counts the rows added. With 2 entries
// present and 3 rows in the table, it returns 3 and leaves 5. The rows are shared, not copied, so
// a change to one shows everywhere it is held.
template <class Row, class Getter>
int ListRows(const RowList<Row>& rows, RowList<Row>& items, int version, const Getter& getter) {
    items.reserve(items.size() + rows.size());
    for (const auto& r : rows) {
        r->Init(version, &getter);
        items.push_back(r);
    }
    return static_cast<int>(rows.size());
}

}  // namespace
}  // namespace cfgrow

// An empty list gives "[]", and 1 and 2 give "[1, 2]".
std::string array2string(const std::vector<int>& values) {
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(values[i]);
    }
    out += "]";
    return out;
}

// Init does its work once per version: rows already at this version return at once, so changed
// references take effect only under a new version number. mVersion is stored after the fields are
// resolved, so it doesn't stop a row from being entered again meanwhile; references between rows
// must therefore not form a circle.
#define HARBOUR_DEFINE_ROW(R)                                         \
    R* R::Init(int version, const TableSet::IDataGetter* getter) {    \
        if (mVersion == version) return this;                         \
        mGetter = getter;                                             \
        VisitFields(cfgrow::Resolver<TableSet::IDataGetter>{getter}); \
        mVersion = version;                                           \
        return this;                                                  \
    }                                                                 \
    std::string R::ToString() const { return cfgrow::RowText(*this); }

// Looks up through the set's own Get, so a referenced row comes back resolved too. The lambda
// holds the set by reference and must not outlive it.
#define HARBOUR_BIND_GETTER(R) R##Lookup = [&set](int id) { return set.Get##R(id); };

// A row list passes its macro the row name alone; these wrappers supply the set that the name
// belongs to.
#define HARBOUR_DEFINE_SET_ROW_CFG(R) HARBOUR_DEFINE_SET_ROW(CfgGameData, R)
#define HARBOUR_DEFINE_SET_ROW_GAME(R) HARBOUR_DEFINE_SET_ROW(GameData, R)
#define HARBOUR_DEFINE_SET_ROW_TALK(R) HARBOUR_DEFINE_SET_ROW(TalkGameData, R)
#define HARBOUR_DEFINE_SET_ROW(Set, R)                                          \
    int Set::Get##R##Items(RowList<R>& items) const {                           \
        return cfgrow::ListRows(R##Items, items, mVersion, DataGetterObject()); \
    }                                                                           \
    std::shared_ptr<R> Set::Get##R(int id) const {                              \
        return cfgrow::FindRow(R##Items, id, mVersion, DataGetterObject());     \
    }

// The getter is built at the first lookup or listing and then kept by the set, since rows store a
// pointer to it in mGetter.
#define HARBOUR_DEFINE_SET(Set, ROWS, ROWDEF)                                            \
    Set::DataGetter::DataGetter(const Set& set) { ROWS(HARBOUR_BIND_GETTER) }            \
    const Set::IDataGetter& Set::DataGetterObject() const {                              \
        if (!mDataGetterObject) mDataGetterObject = std::make_unique<DataGetter>(*this); \
        return *mDataGetterObject;                                                       \
    }                                                                                    \
    ROWS(ROWDEF)                                                                         \
    ROWS(HARBOUR_DEFINE_ROW)

// Each line expands over its whole row list, so a row added to the list in the header gets its
// lookup, listing, Init and ToString without an edit here.
HARBOUR_DEFINE_SET(CfgGameData, CFGGAMEDATA_ROWS, HARBOUR_DEFINE_SET_ROW_CFG)
HARBOUR_DEFINE_SET(GameData, GAMEDATA_ROWS, HARBOUR_DEFINE_SET_ROW_GAME)
HARBOUR_DEFINE_SET(TalkGameData, TALKGAMEDATA_ROWS, HARBOUR_DEFINE_SET_ROW_TALK)

std::vector<int> ParseTalkRewardIds(std::string_view text) {
    std::vector<int> ids;
    size_t pos = 0;
    // `<=` lets the empty piece after a trailing comma through, where it is dropped. The last
    // round sets pos to size + 1, which ends the loop.
    while (pos <= text.size()) {
        size_t comma = text.find(',', pos);
        if (comma == std::string_view::npos) comma = text.size();
        std::string_view piece = text.substr(pos, comma - pos);
        while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
        while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.remove_suffix(1);
        int id = 0;
        auto res = std::from_chars(piece.data(), piece.data() + piece.size(), id);
        // The whole piece must be consumed, so "12a" is dropped, as is a number too large for int.
        // "12, 7,x,-1" gives 12 and 7. Only -1 stands for none: other negative ids and duplicates
        // are kept.
        if (!piece.empty() && res.ec == std::errc() && res.ptr == piece.data() + piece.size() && id != -1) {
            ids.push_back(id);
        }
        pos = comma + 1;
    }
    return ids;
}
