#pragma once
// Small table sets built in tests: a row object with every stored field at a neutral value, an
// empty set with every row array, and a way to read such JSON back into a table set.
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "data/config/ConfigLoader.h"

namespace cfgtest {

using nlohmann::json;

inline std::string StoredKey(const char* accessor) {
    std::string key = std::string("_") + accessor;
    key[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[1])));
    return key;
}

struct NeutralValue {
    json& out;
    void operator()(const char* name, int&) { out[StoredKey(name)] = 0; }
    void operator()(const char* name, float&) { out[StoredKey(name)] = 0.0; }
    void operator()(const char* name, std::string&) { out[StoredKey(name)] = ""; }
    void operator()(const char* name, BigText&) { out[StoredKey(name)] = "0"; }
    void operator()(const char* name, std::vector<int>&) { out[StoredKey(name)] = json::array(); }
    void operator()(const char* name, eng::Color&) {
        out[StoredKey(name)] = {{"r", 1.0}, {"g", 1.0}, {"b", 1.0}, {"a", 1.0}};
    }
    template <class E>
    requires std::is_enum_v<E>
    void operator()(const char* name, E&) { out[StoredKey(name)] = 0; }
    template <class T>
    void operator()(const char* name, RefArray<T>&) {
        out[StoredKey(name)] = json::array();
    }
    template <class T>
    void operator()(const char* name, RefOne<T>&) {
        out[StoredKey(name)] = 0;
    }
};

// A stored row of record R with id `id` and every other field neutral, then `fields` laid over it.
template <class R>
json Row(int id, json fields = json::object()) {
    R row;
    json out = json::object();
    row.VisitFields(NeutralValue{out});
    out["_Id"] = id;
    for (auto& [k, v] : fields.items()) out[k] = v;
    return out;
}

#define CFGTEST_EMPTY_ARRAY(R) set[std::string("_") + #R + "Items"] = json::array();
inline json EmptyGameData() {
    json set = {{"mVersion", 1}};
    GAMEDATA_ROWS(CFGTEST_EMPTY_ARRAY)
    return set;
}
inline json EmptyCfgGameData() {
    json set = {{"mVersion", 1}};
    CFGGAMEDATA_ROWS(CFGTEST_EMPTY_ARRAY)
    return set;
}
inline json EmptyTalkGameData() {
    json set = {{"mVersion", 1}};
    TALKGAMEDATA_ROWS(CFGTEST_EMPTY_ARRAY)
    return set;
}
#undef CFGTEST_EMPTY_ARRAY

inline json ReadJsonFile(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in);
}

inline void WriteJsonFile(const std::string& path, const json& j) {
    std::ofstream out(path);
    out << j.dump();
}

// True when some message contains every fragment.
inline bool HasError(const std::vector<std::string>& errors,
                     std::initializer_list<std::string_view> fragments) {
    for (const auto& e : errors) {
        bool all = true;
        for (auto f : fragments) all = all && e.find(f) != std::string::npos;
        if (all) return true;
    }
    return false;
}

inline std::string Joined(const std::vector<std::string>& errors) {
    std::string out;
    for (const auto& e : errors) out += e + "\n";
    return out;
}

}  // namespace cfgtest
