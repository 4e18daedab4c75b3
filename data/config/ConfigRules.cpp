// The rows the game relies on and the relations between tables that the game's code assumes.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "data/config/ConfigLoader.h"
#include "data/state/GameConfig.h"
#include "engine/util/BigNumber.h"

namespace {

using Activity = GameData::E_Activity;
using GoodsType = GameData::E_GoodsType;

// Collects the messages of the Check functions below. It holds a reference, so the caller's error
// list has to outlive it, and messages are appended behind whatever the list already contains.
struct Rules {
    std::vector<std::string>& errors;

    // Joins the parts with ": " and leaves out an empty row or field. A bad value reads
    // "CfgGameData.json: _C_PlayerItems row 3: field _Exp: expected experience above 0"; a missing
    // row, with both parts empty, reads "CfgGameData.json: _C_PlayerItems: expected a row for
    // player level 7, found none".
    void Err(const char* file, const std::string& table, const std::string& row, const std::string& field,
             const std::string& what) {
        std::string msg = std::string(file) + ": " + table;
        if (!row.empty()) msg += " " + row;
        if (!field.empty()) msg += ": field " + field;
        msg += ": " + what;
        errors.push_back(std::move(msg));
    }
};

std::string RowId(int id) { return "row " + std::to_string(id); }

// Gives the declared enumerator name, or the bare number when EnumName has no case for the value,
// so a message can still be built for an out-of-range value that came from a bad row.
template <class E>
std::string Name(E v) {
    if (auto n = EnumName(v)) return std::string(*n);
    return std::to_string(static_cast<int>(v));
}

// Indexes the rows by id, sharing them rather than copying. emplace keeps an existing entry, so
// with a repeated id the first row in stored order is the one the checks look at. List entries
// must not be null, since each is dereferenced for its id.
template <class Row>
std::map<int, std::shared_ptr<Row>> ById(const RowList<Row>& rows) {
    std::map<int, std::shared_ptr<Row>> m;
    for (const auto& r : rows) m.emplace(r->id(), r);
    return m;
}

// True for one or more decimal digits and nothing else: "120" passes, while "", "-5", "1.5" and
// "1e3" fail. The cast to unsigned char is needed because std::isdigit is undefined for negative
// char values, which bytes of non-ASCII text can produce.
bool PlainInteger(const std::string& text) {
    if (text.empty()) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Checks the player levels in two ways: through the id index for rows that must exist, and in
// stored order for the berth count, which may only stay level or grow by one from row to row.
void CheckPlayers(Rules& r, const CfgGameData& cfg) {
    const char* f = kCfgGameDataFile;
    const std::string t = "_C_PlayerItems";
    auto rows = ById(cfg.C_PlayerItems);
    for (int lv = 1; lv <= 30; ++lv)
        if (!rows.count(lv))
            r.Err(f, t, "", "", "expected a row for player level " + std::to_string(lv) + ", found none");
    // -1 marks that no row came before, which exempts the first row from the step check.
    int prevPlaces = -1;
    for (const auto& p : cfg.C_PlayerItems) {
        std::string row = RowId(p->id());
        if (!(p->exp() > 0)) r.Err(f, t, row, "_Exp", "expected experience above 0");
        if (p->slots() < 1) r.Err(f, t, row, "_Slots", "expected at least 1 run slot");
        if (p->farm_count() < 1) r.Err(f, t, row, "_Farm_count", "expected a ground capacity of at least 1");
        int places = p->park_place_max();
        // The message spells out 4 and 18, so it has to be edited together with the two GameConfig
        // constants. The same holds for the starting 4 berths below and for the ship limit 51 in
        // the messages of CheckShips and CheckEvents.
        if (places < GameConfig::DefaultNumOfPlaces || places > GameConfig::MaxParkingPlaceCount)
            r.Err(f, t, row, "_Park_place_max", "expected 4 to 18 berths, found " + std::to_string(places));
        // Counts 4, 4, 5 pass; 4, 6 fails with "4 or 5" expected.
        if (prevPlaces >= 0 && (places < prevPlaces || places > prevPlaces + 1))
            r.Err(f, t, row, "_Park_place_max",
                  "expected the berth count of the row before or one more (" + std::to_string(prevPlaces) +
                      " or " + std::to_string(prevPlaces + 1) + "), found " + std::to_string(places));
        // Taken over even after a failed check, so a single jump gives one step message: in 4, 6,
        // 7 the row with 6 is reported and 7 is accepted as one more than 6.
        prevPlaces = places;
    }
    // The count test comes first because operator[] on the map would insert an empty pointer for a
    // missing level 1, and the call would then dereference it.
    if (rows.count(1) && rows[1]->park_place_max() != GameConfig::DefaultNumOfPlaces)
        r.Err(f, t, RowId(1), "_Park_place_max", "expected the starting 4 berths");
    for (int n = GameConfig::DefaultNumOfPlaces + 1; n <= GameConfig::MaxParkingPlaceCount; ++n) {
        // The first row in stored order that reaches n berths is the one whose price and time
        // count for berth n. With counts 4, 4, 5, 5 the third row prices berth 5, and the price
        // fields of the fourth are not looked at here.
        auto it = std::find_if(cfg.C_PlayerItems.begin(), cfg.C_PlayerItems.end(),
                               [n](const auto& p) { return p->park_place_max() == n; });
        if (it == cfg.C_PlayerItems.end()) {
            r.Err(f, t, "", "_Park_place_max",
                  "expected a row that prices berth " + std::to_string(n) + ", found none");
        } else if (!((*it)->park_need_price() > 0) || (*it)->park_need_time() < 0) {
            // A bad time is reported under _Park_need_price as well, since price and time are
            // judged in one condition.
            r.Err(f, t, RowId((*it)->id()), "_Park_need_price",
                  "expected a positive price and a time of 0 or more for berth " + std::to_string(n));
        }
    }
}

// Checks ship rows against their own level and against the fish table, then the upgrade rows
// against the ships. The set of usable fish groups is built first because the ship loop looks
// groups up in it.
void CheckShips(Rules& r, const CfgGameData& cfg) {
    const char* f = kCfgGameDataFile;
    const std::string t = "_C_PlaneItems";
    auto ships = ById(cfg.C_PlaneItems);
    std::set<int> groups;
    // A group counts as soon as one of its fish has a weight and a price above 0. A group whose
    // fish all have rate 0 stays out of the set, so a ship that lists it is reported below even
    // though the group number occurs in the fish table.
    for (const auto& fish : cfg.C_FishItems)
        if (fish->rate() > 0 && eng::BigNumber::Parse(fish->price().c_str()).Sign() > 0)
            groups.insert(fish->group());
    for (int id = 1; id <= GameConfig::TopCarLevel; ++id)
        if (!ships.count(id))
            r.Err(f, t, "", "", "expected a row for ship " + std::to_string(id) + ", found none");
    for (const auto& p : cfg.C_PlaneItems) {
        std::string row = RowId(p->id());
        if (p->id() < 0 || p->id() > GameConfig::TopCarLevel)
            r.Err(f, t, row, "_Id", "expected a ship level 0 to 51");
        // Stated as the negation of the valid range so that a value for which both comparisons are
        // false, such as NaN, is reported too. The other checks of the form !(x > 0) work the same
        // way.
        if (!(p->price_gold_add() > 1.0f && p->price_gold_add() < 2.0f))
            r.Err(f, t, row, "_Price_gold_add", "expected a price factor above 1 and below 2");
        if (p->gold_buy_lv() < 1 || p->gold_buy_lv() > p->id())
            r.Err(f, t, row, "_Gold_buy_lv", "expected a ship level from 1 to the row's own level");
        // Together with the check before it this keeps 1 <= _Gold_buy_lv <= _Ruby_buy_level <= the
        // row's id. For ship 10 with _Gold_buy_lv 6, a _Ruby_buy_level of 6 to 10 passes, while 5
        // and 11 fail.
        if (p->ruby_buy_level() < p->gold_buy_lv() || p->ruby_buy_level() > p->id())
            r.Err(f, t, row, "_Ruby_buy_level",
                  "expected a ship level from _Gold_buy_lv to the row's own level");
        if (p->price_ruby() < 1) r.Err(f, t, row, "_Price_ruby", "expected a ruby price of at least 1");
        // Gives one message per bad element, so a list with two levels beyond the ship's own
        // yields two. An empty list passes.
        auto levels = [&](const std::vector<int>& v, const char* key) {
            for (int lv : v)
                if (lv < 1 || lv > std::max(1, p->id()))
                    r.Err(f, t, row, key,
                          "expected ship levels from 1 to the row's own level, found " + std::to_string(lv));
        };
        levels(p->common_box_rand_lv(), "_Common_box_rand_lv");
        levels(p->rare_box_rand_lv(), "_Rare_box_rand_lv");
        // An empty list is accepted, but a list that is present needs a positive total: {0, 5}
        // passes and {0, 0} fails. Negative entries are added as they stand, unlike the clamped
        // totals in CheckEconomyRows and CheckGoods.
        auto weights = [&](const std::vector<int>& v, const char* key) {
            int sum = 0;
            for (int w : v) sum += w;
            if (!v.empty() && sum <= 0) r.Err(f, t, row, key, "expected weights that sum above 0");
        };
        weights(p->common_box_rand_weight(), "_Common_box_rand_weight");
        weights(p->rare_box_rand_weight(), "_Rare_box_rand_weight");
        weights(p->fish_group_weight(), "_Fish_group_weight");
        for (int g : p->fish_group())
            if (!groups.count(g))
                r.Err(f, t, row, "_Fish_group",
                      "expected fish groups that hold a catchable fish, found " + std::to_string(g));
    }
    const std::string tl = "_C_PlaneLevelItems";
    // Holds the (ship, level) pairs found. A repeated pair is reported on insertion and leaves the
    // set unchanged, so the gap checks after the loop are not disturbed by it.
    std::set<std::pair<int, int>> pairs;
    for (const auto& l : cfg.C_PlaneLevelItems) {
        std::string row = RowId(l->id());
        if (!pairs.insert({l->plane_id(), l->level()}).second)
            r.Err(f, tl, row, "_Level",
                  "expected one row per ship and level, found ship " + std::to_string(l->plane_id()) +
                      " level " + std::to_string(l->level()) + " again");
        if (!ships.count(l->plane_id())) r.Err(f, tl, row, "_Plane_id", "expected an id of _C_PlaneItems");
        if (!(l->speed() > 0)) r.Err(f, tl, row, "_Speed", "expected a speed above 0");
    }
    // Looks one level down from each pair above level 1. Ship 7 with levels 1 and 3 gives
    // "expected ship 7 level 2 before level 3"; a longer gap gives one message at its upper edge,
    // naming the level just below it.
    for (const auto& [pl, lv] : pairs)
        if (lv > 1 && !pairs.count({pl, lv - 1}))
            r.Err(f, tl, "", "_Level",
                  "expected ship " + std::to_string(pl) + " level " + std::to_string(lv - 1) +
                      " before level " + std::to_string(lv) + ", found none");
    // The gap check reasons from rows that exist, so a ship with no upgrade rows at all would pass
    // it. This loop catches that case by asking for level 1 of each ship up to TopCarLevel.
    for (int id = 1; id <= GameConfig::TopCarLevel; ++id)
        if (!pairs.count({id, 1}))
            r.Err(f, tl, "", "", "expected ship " + std::to_string(id) + " upgrade level 1, found none");
}

// Covers the tables behind technology, fish prices, the depot, customers, currencies and
// achievements. They are checked independently of each other, except that the tech info rows
// decide which tech kinds need a full run of levels.
void CheckEconomyRows(Rules& r, const CfgGameData& cfg) {
    const char* f = kCfgGameDataFile;
    // Keyed by the kind as a plain integer and the level, so that the info rows below can be
    // matched against the level rows.
    std::set<std::pair<int, int>> tech;
    for (const auto& l : cfg.C_TechLevelItems) {
        if (!tech.insert({static_cast<int>(l->type()), l->level()}).second)
            r.Err(f, "_C_TechLevelItems", RowId(l->id()), "_Level",
                  "expected one row per tech kind and level");
        if (l->increase() < 0)
            r.Err(f, "_C_TechLevelItems", RowId(l->id()), "_Increase", "expected 0 or more");
    }
    // Each kind with an info row needs levels 0 to 20, which is 21 rows, because level 0 is a
    // stored row too. A kind that has level rows but no info row is not asked for the full range.
    for (const auto& info : cfg.C_Tech_InfoItems)
        for (int lv = 0; lv <= 20; ++lv)
            if (!tech.count({static_cast<int>(info->type()), lv}))
                r.Err(
                    f, "_C_TechLevelItems", "", "",
                    "expected tech " + Name(info->type()) + " level " + std::to_string(lv) + ", found none");
    // This covers fish with rate 0 too, whereas CheckShips merely leaves an unpriced fish out of
    // its group.
    for (const auto& fish : cfg.C_FishItems)
        if (eng::BigNumber::Parse(fish->price().c_str()).Sign() <= 0)
            r.Err(f, "_C_FishItems", RowId(fish->id()), "_Price", "expected a price above 0");
    auto levels = ById(cfg.C_Fish_LevelItems);
    for (int lv = 1; lv <= 10; ++lv)
        if (!levels.count(lv))
            r.Err(f, "_C_Fish_LevelItems", "", "",
                  "expected depot level " + std::to_string(lv) + ", found none");
    // Id and level have to agree so that a lookup by id yields the row of that level, which is
    // also what the 1 to 10 check above relies on when it searches by id.
    for (const auto& l : cfg.C_Fish_LevelItems)
        if (l->id() != l->level())
            r.Err(f, "_C_Fish_LevelItems", RowId(l->id()), "_Level", "expected the row's id");
    int rate = 0;
    for (const auto& c : cfg.C_ConsumerItems) {
        // Negative weights count as 0, so they cannot cancel valid ones: weights 5 and -5 give 5
        // and pass. The check fails when no customer has a weight above 0.
        rate += std::max(0, c->rate());
        if (c->max_kind() < 1)
            r.Err(f, "_C_ConsumerItems", RowId(c->id()), "_Max_kind", "expected at least 1");
    }
    if (rate <= 0) r.Err(f, "_C_ConsumerItems", "", "_Rate", "expected customers whose weights sum above 0");
    using Cur = CfgGameData::E_Currency;
    for (Cur c : {Cur::Coin, Cur::Ruby, Cur::Exp, Cur::QuestCup, Cur::FishingCan, Cur::MysticScore,
                  Cur::OctopusCoin}) {
        bool found = std::any_of(cfg.C_CurrencyItems.begin(), cfg.C_CurrencyItems.end(),
                                 [c](const auto& row) { return row->currency_id() == c; });
        if (!found)
            r.Err(f, "_C_CurrencyItems", "", "_Currency_id",
                  "expected a row for " + Name(c) + ", found none");
    }
    int expect = 1;
    for (const auto& a : cfg.C_AchievementItems) {
        if (a->id() != expect)
            r.Err(f, "_C_AchievementItems", RowId(a->id()), "_Id", "expected id " + std::to_string(expect));
        // Continues from the id just found, not from the expected one, so one gap gives one
        // message: ids 1, 2, 4, 5 report row 4 with 3 expected, and 5 is then in order.
        expect = a->id() + 1;
    }
}

// Follows goods ids from the tables that refer to them: baits, drops, rewards, ingredients,
// recipes and lucky-spin cells. It needs the first table set as well, because an ingredient can be
// a fish and fish live there.
void CheckGoods(Rules& r, const CfgGameData& cfg, const GameData& game) {
    const char* f = kGameDataFile;
    auto goods = ById(game.C_GoodsItems);
    auto fish = ById(cfg.C_FishItems);
    // A goods id with the type it must have. Without a type the row merely has to exist, as for id
    // 11.
    struct Fixed {
        int id;
        std::optional<GoodsType> type;
    };
    const Fixed fixed[] = {{1, GoodsType::Coin},
                           {8, GoodsType::DriftBottle},
                           {GameConfig::CannonballId, GoodsType::Cannonball},
                           {11, std::nullopt},
                           {GameConfig::SpoolId, GoodsType::Spool},
                           {21, GoodsType::Heart},
                           {99, GoodsType::Fish},
                           {101, GoodsType::RunSpeed},
                           {GameConfig::CommonGiftBoxId, GoodsType::PlaneBox},
                           {GameConfig::RareGiftBoxId, GoodsType::PlaneBox},
                           {GameConfig::X10GiftBoxId, GoodsType::AdBoxX10},
                           {GameConfig::X4GiftBoxId, GoodsType::AdBoxX4},
                           {GameConfig::OctopusArmId, GoodsType::OctopusArm},
                           {GameConfig::HookId, GoodsType::FishHook}};
    for (const Fixed& x : fixed) {
        auto it = goods.find(x.id);
        if (it == goods.end()) {
            r.Err(f, "_C_GoodsItems", "", "", "expected goods " + std::to_string(x.id) + ", found none");
        } else if (x.type && it->second->type() != *x.type) {
            r.Err(f, "_C_GoodsItems", RowId(x.id), "_Type",
                  "expected " + Name(*x.type) + ", found " + Name(it->second->type()));
        }
    }
    auto baits = ById(game.C_Fish_BaitItems);
    // Follows the chain from bait to goods. The grade is read from the goods row, so it is checked
    // only once that row is known to exist and to be a FishBait; the bait's own _Level is checked
    // either way.
    for (int id = 2; id <= 6; ++id) {
        auto it = baits.find(id);
        if (it == baits.end()) {
            r.Err(f, "_C_Fish_BaitItems", "", "", "expected bait " + std::to_string(id) + ", found none");
            // Leaves this bait here, since the code below dereferences the iterator.
            continue;
        }
        const auto& b = it->second;
        auto g = goods.find(b->gid());
        if (g == goods.end() || g->second->type() != GoodsType::FishBait)
            r.Err(f, "_C_Fish_BaitItems", RowId(id), "_Gid", "expected a goods id of type FishBait");
        else if (g->second->default_value() < 1 || g->second->default_value() > 5)
            r.Err(f, "_C_GoodsItems", RowId(b->gid()), "_Default_value", "expected a bait grade 1 to 5");
        if (b->level() < 1 || b->level() > 5)
            r.Err(f, "_C_Fish_BaitItems", RowId(id), "_Level", "expected 1 to 5");
    }
    // Ground drops take their look from their goods type; only these types have one.
    const std::set<GoodsType> groundLook = {
        GoodsType::Fragment,          GoodsType::Rubybox,     GoodsType::Key,
        GoodsType::Treasuremap,       GoodsType::DriftBottle, GoodsType::PointsRewards,
        GoodsType::TreasureMergeIcon, GoodsType::OctopusArm,  GoodsType::Coin,
        GoodsType::OctopusCoin};
    int collect = 0, monster = 0;
    // Each drop needs existing goods, but the ground-look rule applies to Collect and Monster rows
    // alone; other drop types may name goods of any type. The two weight totals are kept apart, so
    // weights of one kind cannot make up for a lack of the other.
    for (const auto& d : game.C_DropItems) {
        std::string row = RowId(d->id());
        auto g = goods.find(d->goods_id());
        if (g == goods.end()) {
            r.Err(f, "_C_DropItems", row, "_Goods_id",
                  "expected an id of _C_GoodsItems, found " + std::to_string(d->goods_id()));
        } else if ((d->drop_type() == GameData::E_Drop::Collect ||
                    d->drop_type() == GameData::E_Drop::Monster) &&
                   !groundLook.count(g->second->type())) {
            r.Err(f, "_C_DropItems", row, "_Goods_id",
                  "expected goods that can lie on the ground, found type " + Name(g->second->type()));
        }
        if (d->drop_type() == GameData::E_Drop::Collect) collect += std::max(0, d->drop_rate());
        if (d->drop_type() == GameData::E_Drop::Monster) {
            monster += std::max(0, d->drop_rate());
            // The bound must be strictly greater: minimum 1 with maximum 2 passes, 2 with 2 fails,
            // and so does a negative minimum.
            if (d->drop_max() <= d->drop_min() || d->drop_min() < 0)
                r.Err(f, "_C_DropItems", row, "_Drop_max",
                      "expected a bound above _Drop_min (which is 0 or more)");
        }
    }
    if (collect <= 0)
        r.Err(f, "_C_DropItems", "", "_Drop_rate", "expected Collect rows whose weights sum above 0");
    if (monster <= 0)
        r.Err(f, "_C_DropItems", "", "_Drop_rate", "expected Monster rows whose weights sum above 0");
    // Walks the whole rewards table, whether or not anything refers to a row. Checks further down
    // can therefore pass over a reward whose goods are missing without losing the message.
    for (const auto& rw : game.C_RewardsItems)
        if (!goods.count(rw->goods_id()))
            r.Err(f, "_C_RewardsItems", RowId(rw->id()), "_Goods_id",
                  "expected an id of _C_GoodsItems, found " + std::to_string(rw->goods_id()));
    // _Type decides which table _Target_id points into: the fish table for Fish, the goods table
    // for Goods and Coin. For another type there is no table to search, so the type itself is
    // reported and the target is left unchecked.
    for (const auto& s : game.C_SourceItems) {
        std::string row = RowId(s->id());
        using S = GameData::E_Source;
        if (s->type() == S::Fish) {
            if (!fish.count(s->target_id()))
                r.Err(f, "_C_SourceItems", row, "_Target_id",
                      "expected an id of _C_FishItems, found " + std::to_string(s->target_id()));
        } else if (s->type() == S::Goods || s->type() == S::Coin) {
            if (!goods.count(s->target_id()))
                r.Err(f, "_C_SourceItems", row, "_Target_id",
                      "expected an id of _C_GoodsItems, found " + std::to_string(s->target_id()));
        } else {
            r.Err(f, "_C_SourceItems", row, "_Type",
                  "expected Goods, Fish or Coin, found " + Name(s->type()));
        }
        if (s->count() < 1) r.Err(f, "_C_SourceItems", row, "_Count", "expected at least 1");
    }
    std::set<int> craftOrders;
    std::set<int> workshopOrders;
    for (const auto& c : game.C_CraftItems) {
        std::string row = RowId(c->id());
        // Order ids are unique within one activity, so Craft and WorkShop may both have an order
        // 1. A row with some other activity is reported below and still takes part in the workshop
        // set.
        auto& orders = c->activity_type() == Activity::Craft ? craftOrders : workshopOrders;
        if (c->activity_type() != Activity::Craft && c->activity_type() != Activity::WorkShop)
            r.Err(f, "_C_CraftItems", row, "_Activity_type", "expected Craft or WorkShop");
        if (!orders.insert(c->order_id()).second)
            r.Err(f, "_C_CraftItems", row, "_Order_id", "expected one row per order id");
        if (c->craft_time() <= 0) r.Err(f, "_C_CraftItems", row, "_Craft_time", "expected seconds above 0");
        if (c->reward().empty()) r.Err(f, "_C_CraftItems", row, "_Reward", "expected at least one reward");
        if (c->source().empty())
            r.Err(f, "_C_CraftItems", row, "_Source", "expected at least one ingredient");
        // Uses the first reward as the workshop's product. The pointer test is needed because a
        // reference list keeps an empty element for an id its table lacks; goods that are missing
        // were already reported by the rewards loop above.
        if (c->activity_type() == Activity::WorkShop && !c->reward().empty() && c->reward()[0]) {
            auto g = goods.find(c->reward()[0]->goods_id());
            if (g != goods.end() && (g->second->default_value() < 1 || g->second->default_value() > 5))
                r.Err(f, "_C_CraftItems", row, "_Reward", "expected a workshop product with a grade 1 to 5");
        }
    }
    int next = 0;
    // The set iterates in ascending order, so comparing with a running number finds the gaps: 0,
    // 1, 3, 4 gives one message, at 3. Repeated ids were reported on insertion and appear once
    // here. Workshop orders have no such rule.
    for (int o : craftOrders) {
        if (o != next)
            r.Err(f, "_C_CraftItems", "", "_Order_id", "expected Craft order ids 0, 1, 2, ... without gaps");
        next = o + 1;
    }
    int drop = 0;
    for (const auto& c : game.C_RouletteItems) {
        if (!goods.count(c->goods_id()))
            r.Err(f, "_C_RouletteItems", RowId(c->id()), "_Goods_id",
                  "expected an id of _C_GoodsItems, found " + std::to_string(c->goods_id()));
        if (c->count() < 1) r.Err(f, "_C_RouletteItems", RowId(c->id()), "_Count", "expected at least 1");
        drop += std::max(0, c->drop_rate());
    }
    if (drop <= 0)
        r.Err(f, "_C_RouletteItems", "", "_Drop_rate", "expected lucky-spin cells whose weights sum above 0");
}

// Builds an index from feature to row, then asks for the rows the main screen needs: the fixed
// list plus the caller's registered buttons.
void CheckFeatures(Rules& r, const GameData& game, const std::vector<Activity>& shown) {
    const char* f = kGameDataFile;
    std::map<Activity, std::shared_ptr<C_FuncDialog>> rows;
    for (const auto& d : game.C_FuncDialogItems) {
        // emplace keeps the first row of a feature, so after a duplicate is reported, the time
        // check at the end still works on the earlier row.
        if (!rows.emplace(d->func_type(), d).second)
            r.Err(f, "_C_FuncDialogItems", RowId(d->id()), "_Func_type",
                  "expected one row per feature, found " + Name(d->func_type()) + " again");
        // -1 is the one value below 1 that is accepted; 0 and -2 are both reported.
        if (d->open_level() < 1 && d->open_level() != -1)
            r.Err(f, "_C_FuncDialogItems", RowId(d->id()), "_Open_level",
                  "expected a player level from 1, or -1");
    }
    // Every feature whose button the main screen shows (the side columns and the bottom bar's
    // depot and booster): a button without its row opens, and shows its hints, from level 1.
    const Activity features[] = {
        Activity::FishDepot,   Activity::Craft,         Activity::WorkShop,       Activity::Roulette,
        Activity::Consumer,    Activity::Quest,         Activity::SignIn,         Activity::Technology,
        Activity::Booster,     Activity::DailyTruck,    Activity::Monster,        Activity::SimpleExchange,
        Activity::SeasonPass,  Activity::PointsRewards, Activity::PreciousNormal, Activity::PreciousAdvance,
        Activity::TimePotions, Activity::Treasure,      Activity::MysticStore};
    // The shown features are merged in without repeats, so a feature that is in both lists and has
    // no row is reported once.
    std::vector<Activity> required(std::begin(features), std::end(features));
    for (Activity a : shown)
        if (std::find(required.begin(), required.end(), a) == required.end()) required.push_back(a);
    for (Activity a : required)
        if (!rows.count(a))
            r.Err(f, "_C_FuncDialogItems", "", "_Func_type",
                  "expected a row for " + Name(a) + ", found none");
    for (Activity a : {Activity::Treasure, Activity::SeasonPass, Activity::PreciousAdvance,
                       Activity::PreciousNormal, Activity::Monster}) {
        // These five are all in the fixed list above, so a missing row already has its message and
        // can be passed over here.
        auto it = rows.find(a);
        if (it == rows.end()) continue;
        const auto& d = it->second;
        // The pause has to fit inside the period. With _Last_time 600, a _Start_time from 0 to 599
        // passes and 600 fails, as it would leave no time open.
        if (d->last_time() <= 0 || d->start_time() < 0 || d->start_time() >= d->last_time())
            r.Err(f, "_C_FuncDialogItems", RowId(d->id()), "_Start_time",
                  "expected a pause of 0 or more below _Last_time (above 0)");
    }
}

// Checks the tables of the timed activities and shops. Most parts follow one pattern: a loop over
// the rows for bad values, then a search for the steps, days, levels or offers that must be
// present.
void CheckEvents(Rules& r, const GameData& game) {
    const char* f = kGameDataFile;
    const std::string te = "_C_ExchangeItems";
    for (Activity a : {Activity::Quest, Activity::SignIn, Activity::MysticStore}) {
        for (int order = 1; order <= 5; ++order) {
            // Takes the first row with this activity and step. The pairs wanted are three
            // activities with steps 1 to 5, so 15 rows in all.
            auto it = std::find_if(
                game.C_ExchangeItems.begin(), game.C_ExchangeItems.end(),
                [&](const auto& e) { return e->order_id() == order && e->activity_type() == a; });
            if (it == game.C_ExchangeItems.end()) {
                r.Err(f, te, "", "_Order_id",
                      "expected " + Name(a) + " step " + std::to_string(order) + ", found none");
                continue;
            }
            const auto& e = *it;
            // The list can be non-empty and still have an empty first element, when the reward id
            // was not found in its table; both cases are reported as a missing reward.
            if (e->pre_reward().empty() || !e->pre_reward()[0]) {
                r.Err(f, te, RowId(e->id()), "_Pre_reward", "expected at least one reward");
            } else if (a != Activity::Quest && !PlainInteger(e->pre_reward()[0]->count())) {
                // Reward counts are stored as text, so "50" passes but "1.5" or "1e3" does not.
                // Quest steps are exempt. The message names the reward's own row, since that is
                // where the count has to be corrected.
                r.Err(f, "_C_RewardsItems", RowId(e->pre_reward()[0]->id()), "_Count",
                      "expected a plain whole number for a " + Name(a) + " milestone");
            }
        }
    }
    int season = 0, simple = 0;
    for (const auto& e : game.C_ExchangeItems) {
        if (e->activity_type() == Activity::SeasonPass) {
            ++season;
            if (e->score() <= 0) r.Err(f, te, RowId(e->id()), "_Score", "expected a score above 0");
        }
        if (e->activity_type() == Activity::SimpleExchange) {
            ++simple;
            if (e->request().empty())
                r.Err(f, te, RowId(e->id()), "_Request", "expected at least one request");
            // Empty elements stand for request ids that were not found and are skipped. The
            // parameter is treated as a ship level for PlaneLevel requests alone; for other
            // request types its range is not checked here.
            for (const auto& q : e->request())
                if (q && q->type() == GameData::E_Request::PlaneLevel &&
                    (q->param_id() < 1 || q->param_id() > GameConfig::TopCarLevel))
                    r.Err(f, "_C_RequestItems", RowId(q->id()), "_Param_id", "expected a ship level 1 to 51");
        }
    }
    if (season == 0) r.Err(f, te, "", "_Activity_type", "expected SeasonPass steps, found none");
    if (simple == 0) r.Err(f, te, "", "_Activity_type", "expected SimpleExchange steps, found none");

    std::set<GameData::E_QuestType> questTypes;
    for (const auto& q : game.C_QuestItems)
        if (!questTypes.insert(q->quest_type()).second)
            r.Err(f, "_C_QuestItems", RowId(q->id()), "_Quest_type", "expected one quest per type");

    std::set<int> days;
    for (const auto& s : game.C_SignInItems) {
        // The order of the tests matters: a day outside 1 to 7 stops the condition before the
        // insert, so the set holds valid days only. A row with day 8 in place of 7 thus gives two
        // messages, one for the row and one for the missing day 7.
        if (s->day() < 1 || s->day() > 7 || !days.insert(s->day()).second)
            r.Err(f, "_C_SignInItems", RowId(s->id()), "_Day", "expected each weekday 1 to 7 once");
        if (s->rewards().empty())
            r.Err(f, "_C_SignInItems", RowId(s->id()), "_Rewards", "expected at least one reward");
    }
    for (int d = 1; d <= 7; ++d)
        if (!days.count(d))
            r.Err(f, "_C_SignInItems", "", "_Day",
                  "expected a row for day " + std::to_string(d) + ", found none");

    auto items = ById(game.C_Treasure_ItemItems);
    for (int lv = 1; lv <= 12; ++lv)
        if (!items.count(lv))
            r.Err(f, "_C_Treasure_ItemItems", "", "",
                  "expected treasure level " + std::to_string(lv) + ", found none");
    for (GameData::E_Chest c :
         {GameData::E_Chest::Bronze, GameData::E_Chest::Silver, GameData::E_Chest::Gold}) {
        bool found = std::any_of(game.C_Treasure_ChestItems.begin(), game.C_Treasure_ChestItems.end(),
                                 [c](const auto& row) { return row->type() == c; });
        if (!found)
            r.Err(f, "_C_Treasure_ChestItems", "", "_Type", "expected a " + Name(c) + " chest, found none");
    }
    for (const auto& p : game.C_PreciousItems) {
        std::string row = RowId(p->id());
        Activity a = p->activity_type();
        if (a != Activity::PointsRewards && a != Activity::PreciousNormal && a != Activity::PreciousAdvance)
            r.Err(f, "_C_PreciousItems", row, "_Activity_type",
                  "expected PointsRewards, PreciousNormal or PreciousAdvance");
        // Points rewards are claimed as such; the packs' lines are free or watched.
        if (a == Activity::PointsRewards && p->type() != GameData::E_Precious::PointsRewards)
            r.Err(f, "_C_PreciousItems", row, "_Type",
                  "expected PointsRewards for a PointsRewards row, found " + Name(p->type()));
        else if (a != Activity::PointsRewards && p->type() != GameData::E_Precious::Precious &&
                 p->type() != GameData::E_Precious::AD)
            r.Err(f, "_C_PreciousItems", row, "_Type", "expected Precious or AD, found " + Name(p->type()));
        if (a == Activity::PointsRewards && p->score() <= 0)
            r.Err(f, "_C_PreciousItems", row, "_Score", "expected points above 0");
    }
    // The free-offer panel finds these rows by their text ids, so renaming one in the table has to
    // go together with the constant in ConfigLoader.h.
    for (const char* shop : {kFreeRubyShopId, kFreeCoinShopId}) {
        auto it = std::find_if(game.C_RubyShopItems.begin(), game.C_RubyShopItems.end(),
                               [&](const auto& s) { return s->shop_id() == shop; });
        if (it == game.C_RubyShopItems.end())
            r.Err(f, "_C_RubyShopItems", "", "_Shop_id",
                  std::string("expected the offer \"") + shop + "\", found none");
        else if ((*it)->rewards().empty())
            r.Err(f, "_C_RubyShopItems", RowId((*it)->id()), "_Rewards", "expected at least one reward");
    }
    if (!ById(game.C_MonsterItems).count(1))
        r.Err(f, "_C_MonsterItems", "", "", "expected the sea monster 1, found none");
    std::map<GameData::E_Currency, int> offers;
    for (const auto& m : game.C_MysticStoreItems) {
        // Counts the rows that can be drawn at all, per currency; a row with weight 0 does not
        // help to meet the minimum below.
        if (m->rate() > 0) ++offers[m->currency()];
        if (!(m->count() > 0))
            r.Err(f, "_C_MysticStoreItems", RowId(m->id()), "_Count", "expected an amount above 0");
        // Offers paid by watching an ad need no price, so AD rows are exempt.
        if (m->currency() != GameData::E_Currency::AD && !(m->price() > 0))
            r.Err(f, "_C_MysticStoreItems", RowId(m->id()), "_Price", "expected a price above 0");
    }
    using MC = GameData::E_Currency;
    // At least 1 AD, 2 Ruby and 3 OctopusCoin offers are required. operator[] gives 0 for a
    // currency that no weighted row uses, so that case is reported as "found 0".
    for (auto [c, need] : {std::pair{MC::AD, 1}, std::pair{MC::Ruby, 2}, std::pair{MC::OctopusCoin, 3}})
        if (offers[c] < need)
            r.Err(f, "_C_MysticStoreItems", "", "_Currency",
                  "expected at least " + std::to_string(need) + " " + Name(c) +
                      " offers with a weight above 0, found " + std::to_string(offers[c]));
}

// Checks that each trigger has one talk and a line to start it, and that the reward ids inside the
// lines exist. Those ids are stored as text, so they are not resolved like ordinary references and
// have to be taken apart here.
void CheckTalks(Rules& r, const GameData& game, const TalkGameData& talk) {
    const char* f = kTalkGameDataFile;
    auto chars = ById(talk.C_CharacterItems);
    for (int id = 1; id <= 6; ++id)
        if (!chars.count(id))
            r.Err(f, "_C_CharacterItems", "", "",
                  "expected character " + std::to_string(id) + ", found none");
    using G = TalkGameData::E_TalkGroup;
    std::set<G> types;
    for (const auto& g : talk.C_TalkGroupItems)
        if (!types.insert(g->type()).second)
            r.Err(f, "_C_TalkGroupItems", RowId(g->id()), "_Type",
                  "expected one talk per trigger, found " + Name(g->type()) + " again");
    std::set<G> firstLines;
    auto rewards = ById(game.C_RewardsItems);
    for (const auto& line : talk.C_TalkItems) {
        // A line with _Pre_id 0 follows no other line, which makes it the start of its talk.
        if (line->pre_id() == 0) firstLines.insert(line->type());
        const std::string& text = line->rewards();
        std::string trimmed = text;
        // Spaces are dropped before splitting, so "101, 102" becomes the pieces "101" and "102".
        // The untouched text is kept for the message.
        trimmed.erase(std::remove(trimmed.begin(), trimmed.end(), ' '), trimmed.end());
        // An empty field and "-1" both mean that the line grants nothing.
        if (trimmed.empty() || trimmed == "-1") continue;
        std::stringstream ss(trimmed);
        std::string piece;
        while (std::getline(ss, piece, ',')) {
            if (!PlainInteger(piece)) {
                r.Err(f, "_C_TalkItems", RowId(line->id()), "_Rewards",
                      "expected reward ids separated by commas, found \"" + text + "\"");
                // One malformed piece condemns the whole field, so the rest is not examined and
                // the field gets a single format message. Ids that are well formed but unknown are
                // reported one by one.
                break;
            }
            if (!rewards.count(std::stoi(piece)))
                r.Err(f, "_C_TalkItems", RowId(line->id()), "_Rewards",
                      "expected ids of _C_RewardsItems, found " + piece);
        }
    }
    // Walks the triggers by their numeric value, so the range from OctopusInit to GuideDown has to
    // stay contiguous: a gap would demand a talk for a number without a name. A trigger added
    // outside this range is not required by the check.
    for (int v = static_cast<int>(G::OctopusInit); v <= static_cast<int>(G::GuideDown); ++v) {
        G g = static_cast<G>(v);
        if (!types.count(g))
            r.Err(f, "_C_TalkGroupItems", "", "_Type", "expected a talk for " + Name(g) + ", found none");
        else if (!firstLines.count(g))
            r.Err(f, "_C_TalkItems", "", "_Pre_id", "expected a first line of " + Name(g) + ", found none");
    }
    auto lines = ById(talk.C_TalkItems);
    auto it = lines.find(kTutorialRewardTalkId);
    if (it == lines.end())
        r.Err(f, "_C_TalkItems", "", "",
              "expected the tutorial reward line " + std::to_string(kTutorialRewardTalkId) + ", found none");
    else if (ParseTalkRewardIds(it->second->rewards()).empty())
        r.Err(f, "_C_TalkItems", RowId(kTutorialRewardTalkId), "_Rewards",
              "expected the tutorial's reward ids");
}

// Reads the file in binary mode, so its bytes arrive without line-end conversion. Returns false,
// leaving the text unchanged, when the file cannot be opened; an empty file gives true and an
// empty text.
bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

}  // namespace

// The braces give each expansion its own scope, since the row lists expand this once per record
// type and the name rows would otherwise be declared repeatedly. The macro also expects the table
// set to be a variable called set.
#define HARBOUR_RESOLVE_ROWS(R)  \
    {                            \
        RowList<R> rows;         \
        set.Get##R##Items(rows); \
    }

// Fetches each row list of a set through its accessor and throws the lists away; what counts is
// that the rows have their references resolved afterwards. The general template has no body, so a
// new table set needs its own specialization.
template <class Set>
void ResolveAll(const Set& set);
template <>
void ResolveAll(const CfgGameData& set) {
    CFGGAMEDATA_ROWS(HARBOUR_RESOLVE_ROWS)
}
template <>
void ResolveAll(const GameData& set) {
    GAMEDATA_ROWS(HARBOUR_RESOLVE_ROWS)
}
template <>
void ResolveAll(const TalkGameData& set) {
    TALKGAMEDATA_ROWS(HARBOUR_RESOLVE_ROWS)
}

// Runs the checks in a fixed order and stops at none of them, so each has to cope with rows that
// an earlier one reported as missing or bad. Messages come out in that same order.
void CheckGameRules(const CfgGameData& cfg, const GameData& game, const TalkGameData& talk,
                    std::vector<std::string>& errors,
                    const std::vector<GameData::E_Activity>& shownFeatures) {
    // The checks read references through their resolved rows.
    ResolveAll(cfg);
    // All three sets must be resolved before the first check, because the checks walk the row
    // arrays directly instead of going through the accessors that resolve.
    ResolveAll(game);
    ResolveAll(talk);
    Rules r{errors};
    CheckPlayers(r, cfg);
    CheckShips(r, cfg);
    CheckEconomyRows(r, cfg);
    CheckGoods(r, cfg, game);
    CheckFeatures(r, game, shownFeatures);
    CheckEvents(r, game);
    CheckTalks(r, game, talk);
}

bool LoadTableFiles(const std::string& configDir, CfgGameData& cfg, GameData& game, TalkGameData& talk,
                    std::vector<std::string>& errors, const DataCheckOptions& options) {
    // The list may already hold messages from the caller, so success is judged by whether it grew,
    // not by whether it is empty.
    size_t before = errors.size();
    // An entry stays false when its file cannot be read, since its reader is then not called; one
    // false entry is enough to keep the rules from running.
    bool parsed[3] = {false, false, false};
    const char* files[3] = {kCfgGameDataFile, kGameDataFile, kTalkGameDataFile};
    for (int i = 0; i < 3; ++i) {
        std::string text;
        std::string path = configDir + "/" + files[i];
        if (!ReadFile(path, text)) {
            errors.push_back(std::string(files[i]) + ": cannot be read at " + path);
            // Goes on with the next file, so one missing file does not hide problems in the other
            // two.
            continue;
        }
        if (i == 0) ReadCfgGameData(files[i], text, cfg, errors, &parsed[i]);
        if (i == 1) ReadGameData(files[i], text, game, errors, &parsed[i]);
        if (i == 2) ReadTalkGameData(files[i], text, talk, errors, &parsed[i]);
    }
    // The rules also run over sets with bad rows, so that one pass lists every problem; a file that
    // is not a table set at all would only bury the real message under consequences.
    if (options.gameRules && parsed[0] && parsed[1] && parsed[2])
        CheckGameRules(cfg, game, talk, errors, options.shownFeatures);
    return errors.size() == before;
}

// The three sets live only for this call; the caller gets the messages and no table data. The
// return value of LoadTableFiles can be ignored because the error list starts empty, so ok() tells
// the same.
DataCheckResult CheckGameData(const std::string& configDir, const DataCheckOptions& options) {
    DataCheckResult result;
    CfgGameData cfg;
    GameData game;
    TalkGameData talk;
    LoadTableFiles(configDir, cfg, game, talk, result.errors, options);
    return result;
}

DataCheckResult CheckGameData(const std::string& configDir) {
    // Default options mean that the game rules are on and no features are required beyond the
    // fixed list in CheckFeatures.
    return CheckGameData(configDir, DataCheckOptions{});
}
