/*
 * Repairs records read from a save, in place, so that later code can follow their pointers and
 * look their values up. Null entries are dropped before a list is walked, then amounts, levels,
 * states and indexes are pulled into range. The checkers share no state with one another and can
 * run in any order, but the customer check can judge rows only once the tables are loaded. Merging
 * fish, cutting lists and moving or removing ships are logged as warnings.
 */
#include "data/state/RecordChecks.h"

#include <string>
#include <unordered_map>

#include "data/config/GameTables.h"
#include "data/state/GameConfig.h"
#include "engine/core/Log.h"

namespace recordchecks {
namespace {

constexpr int kMaxPlaces = GameConfig::MaxParkingPlaceCount;
constexpr int kTopShip = GameConfig::TopCarLevel;
constexpr int kMaxCustomers = 4;  // the places of the customer dialog

void CheckRewardList(RewardStuffList& list) {
    DropNull(list);
    for (auto& r : list) NonNegative(r->count);
}

// A plain range test: any number from Normal to AD counts as known, so it relies on the states
// between them being numbered without gaps.
bool KnownPlaceState(ParkingEnums::E_PlaceState s) {
    const int v = static_cast<int>(s);
    return v >= static_cast<int>(ParkingEnums::E_PlaceState::Normal) &&
           v <= static_cast<int>(ParkingEnums::E_PlaceState::AD);
}

}  // namespace

// Filters by the tables before cutting to four, so unusable customers take up no place: of six
// stored with two unknown, the other four all stay.
void CheckConsumers(SaveConsumerObject& rec) {
    DropNull(rec.FarmConsumerList);
    for (auto& c : rec.FarmConsumerList) {
        NonNegative(c->count);
        DropNull(c->fishes);
        for (auto& f : c->fishes) NonNegative(f->fishCount);
        CheckRewardList(c->otherRewardList);
    }
    // A customer the tables cannot show (no row of its own, or a wanted fish without one) is of no
    // use in the dialog; with no tables loaded nothing can be told, and nothing is dropped.
    const GameTables& tables = GameTables::Main();
    if (tables.loaded()) {
        // A customer with a row but no wanted fish is kept, as any_of over an empty list is false.
        auto unknown = [&tables](const ConsumerPtr& c) {
            if (!tables.cfgGameData().GetC_Consumer(c->cid)) return true;
            return std::any_of(c->fishes.begin(), c->fishes.end(), [&tables](const DepotFishPtr& f) {
                return !tables.GetCfgFishByFishId(f->id);
            });
        };
        const size_t before = rec.FarmConsumerList.size();
        std::erase_if(rec.FarmConsumerList, unknown);
        if (rec.FarmConsumerList.size() != before)
            eng::log::Warning("[Save] " + std::to_string(before - rec.FarmConsumerList.size()) +
                              " stored customers had no customer or fish row; they were dropped");
    }
    if (rec.FarmConsumerList.size() > static_cast<size_t>(kMaxCustomers)) {
        eng::log::Warning("[Save] the customer record held " + std::to_string(rec.FarmConsumerList.size()) +
                          " customers; kept the first " + std::to_string(kMaxCustomers));
        rec.FarmConsumerList.resize(kMaxCustomers);
    }
}

void CheckFarmStuff(SaveFarmStuff& rec) { CheckRewardList(rec.farmStuffList); }

// Keeps the first entry of a fish and folds later ones into it. With a maxLevel of 10, fish 7
// stored as 10 pieces at level 2 and again as 5 at level 4 ends as one entry of 15 at level 4; the
// price stays the first entry's.
void CheckDepot(SaveDepotObject& rec, int maxLevel) {
    DropNull(rec.DepotFishList);
    std::vector<DepotFishPtr> kept;
    std::unordered_map<int, DepotFishPtr> byId;
    for (auto& f : rec.DepotFishList) {
        // Repaired before the merge, so a negative or non-finite count cannot spoil the sum.
        NonNegative(f->fishCount);
        NonNegative(f->fishPrice);
        f->level = std::max(1, f->level);
        if (maxLevel >= 1) f->level = std::min(f->level, maxLevel);
        f->state = f->state > 0 ? 1 : 0;
        // For a known id, emplace changes nothing and returns the earlier entry. The map and kept
        // share pointers, so changing that entry through the map also changes the one in kept.
        auto [it, fresh] = byId.emplace(f->id, f);
        if (fresh) {
            kept.push_back(f);
            continue;
        }
        // The same fish twice: keep one entry holding both counts.
        DepotFishPtr& first = it->second;
        first->fishCount += f->fishCount;
        first->level = std::max(first->level, f->level);
        first->state = std::max(first->state, f->state);
        eng::log::Warning("[Save] the depot held fish " + std::to_string(f->id) +
                          " twice; the entries were merged");
    }
    rec.DepotFishList = std::move(kept);
}

void CheckGround(SaveGroundObject& rec) {
    DropNull(rec.listSeaBoxes);
    DropNull(rec.listUserBoxes);
    // Goods id 0 is treated like a missing box: a box with the right id and a count of 0 takes its
    // place, so the count lines below can dereference both.
    if (!rec.normalUserBox || rec.normalUserBox->GoodsId == 0)
        rec.normalUserBox = std::make_shared<User_GiftBox>(User_GiftBox{0, GameConfig::CommonGiftBoxId, 0});
    if (!rec.rareUserBox || rec.rareUserBox->GoodsId == 0)
        rec.rareUserBox = std::make_shared<User_GiftBox>(User_GiftBox{1, GameConfig::RareGiftBoxId, 0});
    rec.normalUserBox->count = std::max(0, rec.normalUserBox->count);
    rec.rareUserBox->count = std::max(0, rec.rareUserBox->count);
    if (rec.currentBox != GameConfig::CommonGiftBoxId && rec.currentBox != GameConfig::RareGiftBoxId)
        rec.currentBox = 0;
}

// Settles berths first, then boxes, then ships, because a ship's place depends on which berths
// exist and are occupied. With berths 0 to 3 usable, no boxes, and ships at 0, 0, 2 and 25, the
// first and third stay, the second moves to 1 and the fourth to 3, so moved is 2. A fifth ship
// would be taken out.
ParkingFix CheckParking(SaveParkingObject& rec) {
    DropNull(rec.listParkingPlanes);
    DropNull(rec.listParkingBoxes);
    DropNull(rec.ParkingPlaceList);
    if (rec.ParkingPlaceList.size() > static_cast<size_t>(kMaxPlaces)) {
        eng::log::Warning("[Save] the berth record held " + std::to_string(rec.ParkingPlaceList.size()) +
                          " berths; kept the first " + std::to_string(kMaxPlaces));
        rec.ParkingPlaceList.resize(kMaxPlaces);
    }
    for (size_t i = 0; i < rec.ParkingPlaceList.size(); ++i) {
        auto& place = rec.ParkingPlaceList[i];
        place->id = static_cast<int>(i);
        if (!KnownPlaceState(place->state)) place->state = ParkingEnums::E_PlaceState::Normal;
    }
    // Boxes on no possible berth are marked for removal, as the berth grid marks its own leftovers;
    // the grid purges marked records when it starts.
    auto offGrid = [](int index) { return index < -1 || index >= kMaxPlaces; };
    for (auto& b : rec.listParkingBoxes)
        if (offGrid(b->parkingIndex)) b->parkingIndex = -1;
    // Ships are the player's progress: each keeps a berth that exists, or gets a free one.
    const int berths = static_cast<int>(rec.ParkingPlaceList.size());
    // Boxes claim their berths before ships do, so a ship sharing one with a box has to move. A
    // box inside the grid but beyond the stored berths keeps its index and claims nothing here.
    std::vector<bool> taken(static_cast<size_t>(berths), false);
    for (const auto& b : rec.listParkingBoxes)
        if (b->parkingIndex >= 0 && b->parkingIndex < berths)
            taken[static_cast<size_t>(b->parkingIndex)] = true;
    // A ship stands only on a usable berth: one still locked, being built or waiting for its
    // video cannot hold it (it would be drawn over the lock and could not be picked up).
    auto usable = [&](int i) {
        return rec.ParkingPlaceList[static_cast<size_t>(i)]->state == ParkingEnums::E_PlaceState::Normal;
    };
    // Ships without a place wait until the whole list has been seen; moving one at once could take
    // a berth that a later ship rightly holds.
    std::vector<ParkingPlanePtr> homeless;
    for (const auto& p : rec.listParkingPlanes) {
        if (p->parkingIndex == -1) continue;  // the grid's own mark
        const int i = p->parkingIndex;
        if (i >= 0 && i < berths && !taken[static_cast<size_t>(i)] && usable(i)) {
            taken[static_cast<size_t>(i)] = true;
        } else {
            homeless.push_back(p);
        }
    }
    ParkingFix fix;
    // Not reset between ships: berths only become taken in this loop, so those already passed stay
    // unavailable.
    int next = 0;
    for (const auto& p : homeless) {
        while (next < berths && (taken[static_cast<size_t>(next)] || !usable(next))) ++next;
        if (next < berths) {
            p->parkingIndex = next;
            taken[static_cast<size_t>(next)] = true;
            ++fix.moved;
        } else {
            // The loop walks homeless, so erasing from the record's list does not disturb it. The
            // search compares pointers, not ship values.
            rec.listParkingPlanes.erase(
                std::find(rec.listParkingPlanes.begin(), rec.listParkingPlanes.end(), p));
            ++fix.dropped;
        }
    }
    if (fix.moved || fix.dropped)
        eng::log::Warning(
            "[Save] " + std::to_string(fix.moved + fix.dropped) +
            " stored ships stood on no usable berth of their own: " + std::to_string(fix.moved) +
            " moved to free berths, " + std::to_string(fix.dropped) + " without a free berth");
    return fix;
}

// A maxLevel below 1 means no upper limit: level 50 then stays 50, while a maxLevel of 30 brings
// it down to 30.
void CheckShop(SavePlaneLevel& rec, int maxLevel) {
    DropNull(rec.PlaneLevelList);
    for (auto& l : rec.PlaneLevelList) {
        l->level = std::max(1, l->level);
        if (maxLevel >= 1) l->level = std::min(l->level, maxLevel);
    }
}

// The index is bounded by the highest ship level, not by the length of the price list.
void CheckPrices(SavePlanePrice& rec) {
    rec.CurrentPlaneIndex = std::clamp(rec.CurrentPlaneIndex, 1, kTopShip);
    DropNull(rec.PlanePriceList);
    for (auto& p : rec.PlanePriceList) {
        NonNegative(p->coinPrice);
        NonNegative(p->rubyPrice);
    }
}

void CheckInbox(SaveLostReward& rec) {
    DropNull(rec.lostRewardStuffList);
    for (auto& e : rec.lostRewardStuffList) {
        // An entry without a list gets an empty one instead of being dropped, which keeps the
        // entry and makes the dereference below valid.
        if (!e->rewardStuffList) e->rewardStuffList = std::make_shared<RewardStuffList>();
        CheckRewardList(*e->rewardStuffList);
    }
}

}  // namespace recordchecks
