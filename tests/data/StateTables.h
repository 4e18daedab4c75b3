#pragma once
// Small configuration tables for the save and player-state tests and benchmarks, written in the
// tables' stored form (every field of every row present, rows in id order) and loaded as the
// game's tables.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/config/GameTables.h"

namespace statefixture {

using Json = nlohmann::ordered_json;

// Configuration tables in their stored form: every field of every row present, rows in id order.
class TableJson {
  public:
    TableJson() {
        cfg_ = Json::object();
        game_ = Json::object();
        talk_ = Json::object();
        cfg_["mVersion"] = 1;
        game_["mVersion"] = 1;
        talk_["mVersion"] = 1;
#define STATEFIXTURE_EMPTY_ROWS(R) Set<R>()[ArrayKey<R>()] = Json::array();
        CFGGAMEDATA_ROWS(STATEFIXTURE_EMPTY_ROWS)
        GAMEDATA_ROWS(STATEFIXTURE_EMPTY_ROWS)
        TALKGAMEDATA_ROWS(STATEFIXTURE_EMPTY_ROWS)
#undef STATEFIXTURE_EMPTY_ROWS
    }

    // Appends a row: every field at a neutral default, with `fields` (stored keys: "_Id", ...)
    // laid over. Rows must be added in ascending id order.
    template <class Row>
    Json& Add(const Json& fields) {
        Json row = Json::object();
        Row probe;
        probe.VisitFields(
            [&row](const char* name, const auto& value) { row[StoredKey(name)] = DefaultOf(value); });
        if constexpr (std::is_same_v<Row, C_Plane>) {
            for (const char* k : {"_Common_box_rand_lv", "_Common_box_rand_weight", "_Rare_box_rand_lv",
                                  "_Rare_box_rand_weight", "_Fish_group", "_Fish_group_weight"})
                row[k] = Json::array({1});
        }
        for (const auto& [k, v] : fields.items()) row[k] = v;
        auto& rows = Set<Row>()[ArrayKey<Row>()];
        rows.push_back(std::move(row));
        return rows.back();
    }
    // The stored row of a type with that id (for changes before Install).
    template <class Row>
    Json& Row_(int id) {
        for (auto& r : Set<Row>()[ArrayKey<Row>()])
            if (r["_Id"] == id) return r;
        throw std::runtime_error("no such row");
    }

    // Removes the rows of a type that `pred` selects.
    template <class Row, class Pred>
    void RemoveRows(Pred pred) {
        auto& rows = Set<Row>()[ArrayKey<Row>()];
        Json kept = Json::array();
        for (auto& r : rows)
            if (!pred(r)) kept.push_back(r);
        rows = std::move(kept);
    }

    // Puts the rows of a type back in id order (after an Add out of order).
    template <class Row>
    void SortRows() {
        auto& rows = Set<Row>()[ArrayKey<Row>()];
        std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
            return a["_Id"].get<int>() < b["_Id"].get<int>();
        });
    }

    // Writes the three files into `dir` and loads them as the game's tables; the loader's
    // problems, one a line, when that fails.
    std::string Install(const std::string& dir) const {
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/CfgGameData.json") << cfg_.dump();
        std::ofstream(dir + "/GameData.json") << game_.dump();
        std::ofstream(dir + "/TalkGameData.json") << talk_.dump();
        std::vector<std::string> errors;
        DataCheckOptions options;
        options.gameRules = false;
        if (GameTables::Main().Load(dir, &errors, options)) return {};
        std::string all = "the test tables do not load:\n";
        for (const auto& e : errors) all += e + "\n";
        return all;
    }

  private:
    static std::string StoredKey(const char* name) {
        std::string key = std::string("_") + name;
        key[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[1])));
        return key;
    }
    template <class Row>
    static std::string ArrayKey() {
        return std::string("_") + Row::kName + "Items";
    }
    template <class Row>
    Json& Set() {
        using S = typename Row::TableSet;
        if constexpr (std::is_same_v<S, CfgGameData>)
            return cfg_;
        else if constexpr (std::is_same_v<S, GameData>)
            return game_;
        else
            return talk_;
    }

    static Json DefaultOf(int) { return 0; }
    static Json DefaultOf(float) { return 0.0; }
    static Json DefaultOf(const std::string&) { return ""; }
    static Json DefaultOf(const BigText&) { return "0"; }
    static Json DefaultOf(const std::vector<int>&) { return Json::array(); }
    static Json DefaultOf(const eng::Color&) { return Json{{"r", 1.0}, {"g", 1.0}, {"b", 1.0}, {"a", 1.0}}; }
    template <class E>
    requires std::is_enum_v<E>
    static Json DefaultOf(E) { return 0; }
    template <class T>
    static Json DefaultOf(const RefArray<T>&) {
        return Json::array();
    }
    template <class T>
    static Json DefaultOf(const RefOne<T>&) {
        return 0;
    }

    Json cfg_, game_, talk_;
};

// Goods ids and rows of the test tables.
inline constexpr int kCoinGoods = 1;
inline constexpr int kCannonball = 10;  // daily maximum 3
inline constexpr int kSpool = 12;       // daily maximum 0
inline constexpr int kFishGoods = 99;
inline constexpr int kBaitGoodsBase = 200;  // bait id b is stocked by goods 200 + b
inline constexpr int kWorkShopCraft = 10;   // a workshop craft of 60 s per unit

// Player levels 1..30 (farm_count 50, offline earning 150/s, exp 100 × level), ships 1..51,
// FarmCount and OfflineEarning tech 0..20 (increase 100 × level), fish 1..6 with depot levels
// 1..5 (100 fish cans each), six achievements (two of kind Gold), goods, bait 2..7, rewards and
// crafts.
inline TableJson DefaultTables() {
    TableJson t;
    for (int lv = 1; lv <= 30; ++lv) {
        t.Add<C_Player>({{"_Id", lv},
                         {"_Level", lv},
                         {"_Exp", 100.0 * lv},
                         {"_Farm_count", 50},
                         {"_Park_place_max", std::min(4 + lv / 2, 18)},
                         {"_Offline_earning", "150"}});
    }
    for (int id = 1; id <= 51; ++id)
        t.Add<C_Plane>({{"_Id", id},
                        {"_Price_gold", std::to_string(100 * id)},
                        {"_Price_ruby", 10 + id},
                        {"_Common_box_rand_lv", Json::array({1, 2, 3})},
                        {"_Common_box_rand_weight", Json::array({0, 0, 5})},
                        {"_Rare_box_rand_lv", Json::array({4, 5})},
                        {"_Rare_box_rand_weight", Json::array({0, 0})}});
    for (int lv = 1; lv <= 5; ++lv) t.Add<C_PlaneLevel>({{"_Id", lv}, {"_Plane_id", 1}, {"_Level", lv}});
    int techId = 1;
    for (int type : {1, 3})
        for (int lv = 0; lv <= 20; ++lv)
            t.Add<C_TechLevel>({{"_Id", techId++}, {"_Level", lv}, {"_Type", type}, {"_Increase", 100 * lv}});
    const char* names[] = {"Cod", "Herring", "Tuna", "Salmon", "Eel", "Carp"};
    for (int id = 1; id <= 6; ++id)
        t.Add<C_Fish>({{"_Id", id},
                       {"_E_name", names[id - 1]},
                       {"_Icon", std::string("Sprites/Icon/fish") + std::to_string(id)}});
    for (int lv = 1; lv <= 5; ++lv) t.Add<C_Fish_Level>({{"_Id", lv}, {"_Level", lv}, {"_Price", "100"}});
    for (int id = 1; id <= 3; ++id)
        t.Add<C_Consumer>(
            {{"_Id", id}, {"_Player_level", 1}, {"_Max_kind", 1}, {"_Bg_type", "Brown"}, {"_Rate", 10}});
    const int kinds[] = {1, 2, 3, 4, 5, 5};
    for (int id = 1; id <= 6; ++id) t.Add<C_Achievement>({{"_Id", id}, {"_Type", kinds[id - 1]}});

    t.Add<C_Goods>({{"_Id", kCoinGoods}, {"_Type", 2}, {"_Max_drop_per_day", 1000000}});
    t.Add<C_Goods>({{"_Id", 8}, {"_Type", 21}, {"_Max_drop_per_day", 1000}});
    t.Add<C_Goods>({{"_Id", kCannonball}, {"_Type", 11}, {"_Max_drop_per_day", 3}});
    t.Add<C_Goods>({{"_Id", kSpool}, {"_Type", 13}, {"_Max_drop_per_day", 0}});
    t.Add<C_Goods>({{"_Id", kFishGoods}, {"_Type", 1}, {"_Max_drop_per_day", 1000000}});
    for (int b = 2; b <= 7; ++b) t.Add<C_Goods>({{"_Id", kBaitGoodsBase + b}, {"_Type", 27}});
    t.Add<C_Goods>({{"_Id", 300}, {"_Type", 18}});
    t.Add<C_Goods>({{"_Id", 301}, {"_Type", 18}});
    for (int b = 2; b <= 7; ++b)
        t.Add<C_Fish_Bait>({{"_Id", b}, {"_Gid", kBaitGoodsBase + b}, {"_Level", b == 7 ? 2 : b - 1}});
    t.Add<C_Rewards>(
        {{"_Id", 1}, {"_Reward_type", 1}, {"_Goods_id", kCoinGoods}, {"_Count", "2"}, {"_Param", 0}});
    t.Add<C_Rewards>(
        {{"_Id", 2}, {"_Reward_type", 1}, {"_Goods_id", kCoinGoods}, {"_Count", "2"}, {"_Param", 5}});
    t.Add<C_Rewards>(
        {{"_Id", 3}, {"_Reward_type", 3}, {"_Goods_id", kCannonball}, {"_Count", "5"}, {"_Param", 0}});
    // Craft-list rows out of order-id order, and a workshop craft.
    t.Add<C_Craft>({{"_Id", 1}, {"_Activity_type", 1}, {"_Order_id", 2}, {"_Craft_time", 30}});
    t.Add<C_Craft>({{"_Id", 2}, {"_Activity_type", 1}, {"_Order_id", 1}, {"_Craft_time", 45}});
    t.Add<C_Craft>({{"_Id", 3}, {"_Activity_type", 1}, {"_Order_id", 3}, {"_Craft_time", 90}});
    t.Add<C_Craft>({{"_Id", kWorkShopCraft}, {"_Activity_type", 2}, {"_Order_id", 1}, {"_Craft_time", 60}});
    t.Add<C_Drop>({{"_Id", 1}, {"_Goods_id", kCannonball}, {"_Drop_type", 4}});
    t.Add<C_Drop>({{"_Id", 2}, {"_Goods_id", kCoinGoods}, {"_Drop_type", 2}});
    return t;
}

}  // namespace statefixture
