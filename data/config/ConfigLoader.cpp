// Reading the table sets from JSON and the structural checks of every row.
#include "data/config/ConfigLoader.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>

#include "engine/util/BigNumber.h"
#include "engine/util/Concat.h"

using nlohmann::json;

namespace {

// Turns the name of a field into its key in the JSON: an underscore, then the name with its first
// letter in upper case. "id" becomes "_Id" and "price_gold" becomes "_Price_gold"; the rest of the
// name is unchanged. Reader, writer and messages all use this function, so they agree on the keys.
std::string StoredKey(std::string_view accessor) {
    std::string key = "_";
    key += accessor;
    // An empty name leaves just the underscore, hence the size test. The cast to unsigned char is
    // needed because toupper is undefined for negative char values.
    if (key.size() > 1) key[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[1])));
    return key;
}

// Keeps messages short when the offending value is a long array or object: a text over 60 bytes is
// cut to 57 and three dots are added, which makes 60 again.
std::string Shown(const json& j) {
    std::string text = j.dump();
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

// Fractions get a word of their own; signed and unsigned integers both end in the default case.
const char* KindOf(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "an array";
        case json::value_t::string:
            return "a text";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::number_float:
            return "a fraction";
        default:
            return "a number";
    }
}

// Where a problem was found; every message starts with it.
struct Place {
    // A view and not a copy, so the file name must outlive the Place.
    std::string_view file;
    // Copies of a Place share this list. A function can take a Place by value and change its table
    // and row for itself, while its messages still reach the caller.
    std::vector<std::string>* errors;
    std::string table;
    std::string row;  // "row 12", or "row #3" while the id is unknown

    // Produces messages such as "file: _C_FishItems row 12: what"; the row part is left out for
    // problems of the whole table.
    void Error(const std::string& what) const {
        std::string msg(file);
        msg += ": ";
        msg += table;
        if (!row.empty()) msg += " " + row;
        msg += ": " + what;
        errors->push_back(std::move(msg));
    }
    void FieldError(std::string_view key, const std::string& what) const {
        Error("field " + std::string(key) + ": " + what);
    }
};

// Lists the numbers that have a name as ranges for a message: names for 0, 1, 2 and 5 give "0-2,
// 5". It probes the numbers from -1 to 256, so a named value outside that window would be accepted
// by the reader but not shown here.
template <class E>
std::string EnumRange() {
    std::string out;
    // A start of -2 means that no run is open yet, as the scan begins at -1.
    int start = -2, last = -2;
    auto flush = [&] {
        if (start < -1) return;
        if (!out.empty()) out += ", ";
        out += std::to_string(start);
        if (last != start) out += eng::Concat("-", std::to_string(last));
    };
    for (int v = -1; v <= 256; ++v) {
        if (!EnumName(static_cast<E>(v))) continue;
        // The second condition matters for v = -1: it equals last + 1 at the beginning, although
        // there is no run to extend.
        if (v == last + 1 && start >= -1) {
            last = v;
        } else {
            flush();
            start = last = v;
        }
    }
    // The last run has no gap after it to close it, so it is written here.
    flush();
    return out;
}

// A double such as 1e39 is finite but does not fit a float. It is refused here, before the callers
// convert the value.
bool FiniteFloat(double v) {
    return std::isfinite(v) && std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max());
}

// Reads the fields of one row object, in declared order, reporting each problem.
struct RowReader {
    // Both members are references, so the JSON object and the Place must outlive the reader.
    const json& obj;
    const Place& place;
    // Turns false at the first problem and never back, yet reading continues, so one pass reports
    // the problems of all fields in the row.
    bool ok = true;

    // Fills the key even when the field is missing, since the callers need it for their messages.
    // The result points into the row object; null means that the problem has already been
    // reported.
    const json* Field(const char* name, std::string& key) {
        key = StoredKey(name);
        auto it = obj.find(key);
        if (it == obj.end()) {
            place.FieldError(key, "missing");
            ok = false;
            return nullptr;
        }
        return &*it;
    }
    void Bad(const std::string& key, const std::string& expected, const json& found) {
        place.FieldError(key, "expected " + expected + ", found " + Shown(found));
        ok = false;
    }
    bool ReadInt(const std::string& key, const json& j, int& out) {
        // A number written as 3.0 counts as a fraction and is refused, even though its value is
        // whole.
        if (!j.is_number_integer()) {
            Bad(key, "an integer", j);
            return false;
        }
        auto v = j.get<int64_t>();
        // An unsigned value above the signed 64-bit range would wrap when read as int64_t:
        // 18446744073709551615 would turn into -1 and pass the range test. Setting v to INT64_MAX
        // makes the test below fail as it should.
        if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) v = INT64_MAX;
        if (v < INT32_MIN || v > INT32_MAX) {
            Bad(key, "an integer that fits 32 bits", j);
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }

    // VisitFields calls the reader with the name and the member of each field, and the type of the
    // member selects the overload and with it the check. On a problem the member keeps the value
    // it had.
    void operator()(const char* name, int& v) {
        std::string key;
        if (const json* j = Field(name, key)) ReadInt(key, *j, v);
    }
    void operator()(const char* name, float& v) {
        std::string key;
        const json* j = Field(name, key);
        if (!j) return;
        // Whole numbers are accepted for float fields, so 3 is as good as 3.0.
        if (!j->is_number() || !FiniteFloat(j->get<double>())) return Bad(key, "a finite number", *j);
        v = j->get<float>();
    }
    void operator()(const char* name, std::string& v) {
        std::string key;
        const json* j = Field(name, key);
        if (!j) return;
        if (!j->is_string()) return Bad(key, "a text", *j);
        v = j->get<std::string>();
    }
    void operator()(const char* name, BigText& v) {
        std::string key;
        const json* j = Field(name, key);
        if (!j) return;
        if (!j->is_string()) return Bad(key, "a large-number text", *j);
        // The row keeps the text itself; the parsed number serves the checks below and is then
        // dropped. The text is stored before those checks, so a refused value stays in a row whose
        // reader is no longer ok.
        v.text = j->get<std::string>();
        auto parsed = eng::BigNumber::TryParse(v.text);
        if (!parsed || !std::isfinite(parsed->coefficient)) return Bad(key, "a large-number text", *j);
        if (parsed->Sign() < 0) return Bad(key, "a large number of 0 or more", *j);
    }
    void operator()(const char* name, std::vector<int>& v) {
        std::string key;
        const json* j = Field(name, key);
        if (!j) return;
        ReadIds(key, *j, v);
    }
    // Shared by plain integer lists and lists of references. An empty array is accepted. Reading
    // stops at the first bad element, and the elements before it stay in the vector.
    void ReadIds(const std::string& key, const json& j, std::vector<int>& v) {
        if (!j.is_array()) return Bad(key, "an array of integers", j);
        v.clear();
        for (const auto& e : j) {
            int x = 0;
            // An element of the wrong type is reported with the whole array, whereas one that does
            // not fit 32 bits is reported on its own by ReadInt.
            if (!e.is_number_integer()) return Bad(key, "an array of integers", j);
            if (!ReadInt(key, e, x)) return;
            v.push_back(x);
        }
    }
    void operator()(const char* name, eng::Color& v) {
        std::string key;
        const json* j = Field(name, key);
        if (!j) return;
        const char* parts[] = {"r", "g", "b", "a"};
        // The pointers stand in the same order as the names in parts, so index i links a key to
        // its channel. All four are required, alpha included, and just finiteness is tested: a
        // channel of 1.5 passes.
        float* out[] = {&v.r, &v.g, &v.b, &v.a};
        if (!j->is_object()) return Bad(key, "a colour {\"r\", \"g\", \"b\", \"a\"}", *j);
        for (int i = 0; i < 4; ++i) {
            auto it = j->find(parts[i]);
            if (it == j->end() || !it->is_number() || !FiniteFloat(it->get<double>())) {
                return Bad(key, "a colour of four finite numbers {\"r\", \"g\", \"b\", \"a\"}", *j);
            }
            *out[i] = it->get<float>();
        }
    }
    template <class E>
    requires std::is_enum_v<E>
    void operator()(const char* name, E& v) {
        std::string key;
        const json* j = Field(name, key);
        if (!j) return;
        int raw = 0;
        if (!j->is_number_integer()) return Bad(key, "an enumeration value (" + EnumRange<E>() + ")", *j);
        if (!ReadInt(key, *j, raw)) return;
        // The cast alone would accept any number, so the name decides. For E_Fish a stored 2 has
        // no name and gives "expected an enumeration value (0-1), found 2".
        if (!EnumName(static_cast<E>(raw)))
            return Bad(key, "an enumeration value (" + EnumRange<E>() + ")", *j);
        v = static_cast<E>(raw);
    }
    template <class T>
    void operator()(const char* name, RefArray<T>& v) {
        std::string key;
        // Whether the ids exist cannot be told yet, as the table they point to may not have been
        // read. RefChecker looks at that later.
        if (const json* j = Field(name, key)) ReadIds(key, *j, v.ids);
    }
    template <class T>
    void operator()(const char* name, RefOne<T>& v) {
        std::string key;
        if (const json* j = Field(name, key)) ReadInt(key, *j, v.id);
    }
};

// Ids of every row array of a set, for the reference checks.
struct IdIndex {
    // Keyed by the kName of the row type, such as "C_Fish", and not by the array key with its
    // underscore and "Items".
    std::unordered_map<std::string, std::unordered_set<int>> byTable;
};

// Reads one row array into the list and records its ids in the index. A missing array is an error,
// an empty one is not. A bad row does not end the loop, so the problems of all rows are gathered
// in one run; the result is true when none was found.
template <class Row>
bool ReadRows(const json& root, Place place, RowList<Row>& rows, IdIndex& index) {
    std::string table = std::string("_") + Row::kName + "Items";
    place.table = table;
    place.row.clear();
    auto it = root.find(table);
    if (it == root.end()) {
        place.Error("row array missing");
        return false;
    }
    if (!it->is_array()) {
        place.Error("expected an array of rows, found " + std::string(KindOf(*it)));
        return false;
    }
    bool ok = true;
    auto& ids = index.byTable[Row::kName];
    int prevId = 0;
    bool havePrev = false;
    for (size_t i = 0; i < it->size(); ++i) {
        const json& obj = (*it)[i];
        // The position, counted from 0, names the row until its id is known; an integer "_Id" then
        // replaces it.
        place.row = "row #" + std::to_string(i);
        if (!obj.is_object()) {
            place.Error("expected a row object, found " + std::string(KindOf(obj)));
            ok = false;
            continue;
        }
        auto idIt = obj.find("_Id");
        if (idIt != obj.end() && idIt->is_number_integer()) place.row = "row " + idIt->dump();
        auto row = std::make_shared<Row>();
        RowReader reader{obj, place};
        row->VisitFields(reader);
        ok = ok && reader.ok;
        // A missing or non-integer id has already been reported by the reader, so such a row takes
        // no part in the order check and leaves prevId alone.
        if (idIt != obj.end() && idIt->is_number_integer()) {
            int id = row->id();
            // Comparing with the previous id is enough, because duplicates in an ascending list
            // are neighbours. For 5, 3, 5 the 3 is reported as out of order and the second 5 is
            // not reported as a duplicate, but the table has failed by then.
            if (havePrev && id == prevId) {
                place.FieldError("_Id", "expected ids unique, found " + std::to_string(id) + " twice");
                ok = false;
            } else if (havePrev && id < prevId) {
                place.FieldError("_Id", "expected ids in ascending order, found " + std::to_string(id) +
                                            " after " + std::to_string(prevId));
                ok = false;
            }
            // The id is recorded even if other fields of the row are bad, so references to it do
            // not cause further messages about a row that exists.
            ids.insert(id);
            prevId = id;
            havePrev = true;
        }
        // Rows with problems are added too, so the list may be used only when the result is true.
        // Nothing here empties the list beforehand.
        rows.push_back(std::move(row));
    }
    return ok;
}

// Every id of a reference must name a row of the referenced table.
struct RefChecker {
    const Place& place;
    const IdIndex& index;
    bool ok = true;

    // Names both ends of the broken link: the field and row that hold the id, and the table in
    // which it was looked up.
    void Missing(const char* name, const char* target, int id) {
        place.FieldError(StoredKey(name), std::string("expected an id of _") + target + "Items, found " +
                                              std::to_string(id) + ", which that table lacks");
        ok = false;
    }
    // Reports each missing id of the list separately. An empty list passes.
    template <class T>
    void operator()(const char* name, const RefArray<T>& v) {
        auto it = index.byTable.find(T::kName);
        for (int id : v.ids)
            if (it == index.byTable.end() || !it->second.count(id)) Missing(name, T::kName, id);
    }
    // A single reference has no value that means "none": an id of 0 needs a row 0 like any other.
    template <class T>
    void operator()(const char* name, const RefOne<T>& v) {
        auto it = index.byTable.find(T::kName);
        if (it == index.byTable.end() || !it->second.count(v.id)) Missing(name, T::kName, v.id);
    }
    // Takes the fields that are not references. Overload resolution prefers the two more
    // specialised templates above for RefArray and RefOne.
    template <class V>
    void operator()(const char*, const V&) {}
};

// Must run after the arrays of the whole set have been read, since it trusts the index to be
// complete. Tables may then refer to later ones, to each other or to themselves.
template <class Row>
bool CheckRefs(Place place, const RowList<Row>& rows, const IdIndex& index) {
    place.table = std::string("_") + Row::kName + "Items";
    bool ok = true;
    for (const auto& row : rows) {
        place.row = "row " + std::to_string(row->id());
        RefChecker checker{place, index};
        row->VisitFields(checker);
        ok = ok && checker.ok;
    }
    return ok;
}

// Paired arrays (a list and its weights) hold the same number of elements.
bool CheckPair(const Place& place, int rowId, const char* a, const std::vector<int>& va, const char* b,
               const std::vector<int>& vb, bool needElements) {
    // The Place of the caller is const, so a copy carries the row; the table name must already be
    // set by the caller.
    Place p = place;
    p.row = "row " + std::to_string(rowId);
    if (va.size() != vb.size()) {
        p.FieldError(StoredKey(b), "expected as many elements as " + StoredKey(a) + " (" +
                                       std::to_string(va.size()) + "), found " + std::to_string(vb.size()));
        return false;
    }
    // The sizes are equal at this point, so testing one list covers both.
    if (needElements && va.empty()) {
        p.FieldError(StoredKey(a), "expected at least one element, found none");
        return false;
    }
    // Checks the sign and nothing more: a weight of 0 passes. The first negative one ends the
    // check.
    for (int w : vb) {
        if (w < 0) {
            p.FieldError(StoredKey(b), "expected weights of 0 or more, found " + std::to_string(w));
            return false;
        }
    }
    return true;
}

// Accepts a text only if it is a JSON object with an integer mVersion, and adds one message
// otherwise. The rows are not looked at here.
bool ParseRoot(std::string_view fileName, std::string_view text, json& root,
               std::vector<std::string>& errors) {
    // The last argument turns exceptions off, so invalid text comes back as a discarded value that
    // is tested below.
    root = json::parse(text.begin(), text.end(), nullptr, false);
    std::string file(fileName);
    if (root.is_discarded()) {
        errors.push_back(file + ": not valid JSON");
        return false;
    }
    if (!root.is_object()) {
        errors.push_back(file + ": expected a table set object, found " + KindOf(root));
        return false;
    }
    auto v = root.find("mVersion");
    if (v == root.end() || !v->is_number_integer()) {
        errors.push_back(file + ": field mVersion: expected an integer" +
                         (v == root.end() ? std::string(", found none") : ", found " + Shown(*v)));
        return false;
    }
    return true;
}

// The call stands to the left of &&, so it runs even when ok is already false and the later tables
// are still checked. With the operands swapped, the first bad table would hide the problems of the
// rest. The macro expects root, place, set, index and ok in the scope where it is used.
#define HARBOUR_READ_ROWS(R) ok = ReadRows(root, place, set.R##Items, index) && ok;
// Follows the same pattern, and belongs after the reads because it needs the filled index.
#define HARBOUR_CHECK_REFS(R) ok = CheckRefs(place, set.R##Items, index) && ok;

// The part common to the three sets: parse the text, then let readAll fill and check the rows. The
// optional parsed flag separates two kinds of failure: false means that the text is not a table
// set at all, while true with a false result means that its rows have problems.
template <class Set, class ReadAll>
bool ReadSet(std::string_view fileName, std::string_view text, Set& set, std::vector<std::string>& errors,
             bool* parsed, ReadAll&& readAll) {
    json root;
    bool isSet = ParseRoot(fileName, text, root, errors);
    if (parsed) *parsed = isSet;
    if (!isSet) return false;
    // The stored version is the one a freshly created set starts at; rows resolve against it.
    set.mVersion = 1;
    Place place{fileName, &errors, {}, {}};
    return readAll(root, place);
}

// The counterpart of RowReader: the same keys, with enums written as their numbers, so that a
// written row can be read back. The ordered JSON type keeps the fields in declared order.
struct RowWriter {
    nlohmann::ordered_json& out;
    template <class V>
    void operator()(const char* name, const V& v) {
        if constexpr (std::is_enum_v<V>) {
            out[StoredKey(name)] = static_cast<int>(v);
        } else {
            out[StoredKey(name)] = v;
        }
    }
};

}  // namespace

// Turns one row into JSON for storage outside the tables; ReadStoredRoulette reads it back.
nlohmann::ordered_json StoredRow(const C_Roulette& row) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    row.VisitFields(RowWriter{out});
    return out;
}

// Applies the same field checks as a table load and returns null if the value is not an object or
// any field fails. The messages are collected because the reader needs a place for them, and are
// then dropped. The ids of references are not checked here, as there is no index.
std::shared_ptr<C_Roulette> ReadStoredRoulette(const nlohmann::json& stored) {
    if (!stored.is_object()) return nullptr;
    std::vector<std::string> errors;
    Place place{"save", &errors, "dropData", {}};
    auto row = std::make_shared<C_Roulette>();
    RowReader reader{stored, place};
    row->VisitFields(reader);
    return reader.ok ? row : nullptr;
}

// In place of a reference check, which this set does not need, the lists that belong together are
// compared with their weights once all arrays are read.
bool ReadCfgGameData(std::string_view fileName, std::string_view jsonText, CfgGameData& set,
                     std::vector<std::string>& errors, bool* parsed) {
    return ReadSet(fileName, jsonText, set, errors, parsed, [&](const json& root, Place& place) {
        IdIndex index;
        bool ok = true;
        CFGGAMEDATA_ROWS(HARBOUR_READ_ROWS)
        place.table = "_C_PlaneItems";
        // CheckPair is evaluated before ok here too, so each of the three pairs of a ship is
        // reported. All three need at least one element.
        for (const auto& p : set.C_PlaneItems) {
            ok = CheckPair(place, p->id(), "common_box_rand_lv", p->common_box_rand_lv(),
                           "common_box_rand_weight", p->common_box_rand_weight(), true) &&
                 ok;
            ok = CheckPair(place, p->id(), "rare_box_rand_lv", p->rare_box_rand_lv(), "rare_box_rand_weight",
                           p->rare_box_rand_weight(), true) &&
                 ok;
            ok = CheckPair(place, p->id(), "fish_group", p->fish_group(), "fish_group_weight",
                           p->fish_group_weight(), true) &&
                 ok;
        }
        // The Place still names the ship table, so it is changed before the customers are checked.
        // Their lists may be empty, as long as both are.
        place.table = "_C_ConsumerItems";
        for (const auto& c : set.C_ConsumerItems)
            ok = CheckPair(place, c->id(), "need", c->need(), "need_weight", c->need_weight(), false) && ok;
        return ok;
    });
}

// All arrays are read before the first reference is checked. Checking table by table would report
// references to arrays further down the list as missing.
bool ReadGameData(std::string_view fileName, std::string_view jsonText, GameData& set,
                  std::vector<std::string>& errors, bool* parsed) {
    return ReadSet(fileName, jsonText, set, errors, parsed, [&](const json& root, Place& place) {
        IdIndex index;
        bool ok = true;
        GAMEDATA_ROWS(HARBOUR_READ_ROWS)
        GAMEDATA_ROWS(HARBOUR_CHECK_REFS)
        return ok;
    });
}

// The index is local to the call, so references in this set are resolved among its own tables; ids
// of the other sets are not known here.
bool ReadTalkGameData(std::string_view fileName, std::string_view jsonText, TalkGameData& set,
                      std::vector<std::string>& errors, bool* parsed) {
    return ReadSet(fileName, jsonText, set, errors, parsed, [&](const json& root, Place& place) {
        IdIndex index;
        bool ok = true;
        TALKGAMEDATA_ROWS(HARBOUR_READ_ROWS)
        TALKGAMEDATA_ROWS(HARBOUR_CHECK_REFS)
        return ok;
    });
}
