/*
 * Keeps the treasure board and its chests in saveUser_Treasure and writes them back to the record
 * store after changes. InitData reads the chest table and the stored record, then publishes the
 * hooks through which a reset can be requested. The setters find a record by place id or chest
 * type, change it in place and save; when the lookup finds nothing they do nothing. AutoMergeBoard
 * instead works on the records directly and saves once at the end.
 */
#include "events/TreasureManager.h"

#include <algorithm>

#include "data/config/GameTables.h"
#include "data/state/ActivityManager.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/RecordStore.h"
#include "engine/core/Log.h"
#include "engine/util/Random.h"
#include "framework/core/Features.h"

namespace {
using E = GameData::E_Activity;
}  // namespace

void TreasureManager::InitData() {
    cfgTreasureChestList.clear();
    GameTables::Main().gameData().GetC_Treasure_ChestItems(cfgTreasureChestList);
    LoadData();
    // The hooks go out last, since the reset they lead to needs the chest rows and a loaded
    // record.
    FuncOpenOutlets::allRewardClaimed[E::Treasure] = [] { return IsAllActRewardClaimed(E::Treasure); };
    ActivityOutlets::events[E::Treasure] = {
        [] { return Instance() != nullptr; },
        [] {
            if (TreasureManager* m = Instance()) m->ResetUserTreasure(E::Treasure);
        },
        nullptr,
    };
}

void TreasureManager::LoadData() {
    std::string error;
    if (staterecord::Read(SaveJsonKey, "SaveUser_Treasure", saveUser_Treasure, error) ==
        staterecord::ReadResult::Damaged) {
        eng::log::Error("[Treasure] the stored board could not be read (" + error +
                        "); it waits for the next run");
        // Drops whatever a failed read may have left half filled; the lists then stay empty until
        // a reset fills them.
        saveUser_Treasure = SaveUser_Treasure{};
    }
    // The lookups below dereference entries without a null check, so null ones must go before
    // anything searches these lists.
    std::erase(saveUser_Treasure.UserTreasureChestList, nullptr);
    std::erase(saveUser_Treasure.UserMergePlaceObjectList, nullptr);
    loaded = true;
}

// Writes nothing until LoadData has run, so the empty record of a new manager cannot replace the
// stored one.
void TreasureManager::SaveData() {
    if (!loaded) return;
    staterecord::Write(SaveJsonKey, saveUser_Treasure);
}

// The upper bound is exclusive, hence the + 1: Range(1, 4) draws 1, 2 or 3.
int TreasureManager::DrawNewLevel() { return eng::Random::Range(MinNewLevel, MaxNewLevel + 1); }

void TreasureManager::ResetUserTreasure(GameData::E_Activity) {
    auto& places = saveUser_Treasure.UserMergePlaceObjectList;
    places.clear();
    for (int i = 0; i < placeCount; ++i) {
        auto p = std::make_shared<User_MergePlaceObject>();
        p->id = i;
        places.push_back(std::move(p));
    }
    // The places must already be in the list here, because UpdateMergePlaceObject ignores an id it
    // cannot find.
    for (int i = FirstStartPlace; i <= LastStartPlace; ++i) UpdateMergePlaceObject(i, DrawNewLevel());
    SaveData();
    auto& chests = saveUser_Treasure.UserTreasureChestList;
    chests.clear();
    for (const auto& row : cfgTreasureChestList) {
        if (!row) continue;
        auto c = std::make_shared<User_TreasureChest>();
        c->id = row->id();
        c->chestType = row->type();
        c->state = ChestClosed;
        chests.push_back(std::move(c));
    }
    SaveData();
}

void TreasureManager::ResetAllTreasureData() {
    saveUser_Treasure.UserTreasureChestList.clear();
    saveUser_Treasure.UserMergePlaceObjectList.clear();
    ResetUserTreasure(E::Treasure);
}

// Searches by id, not by position in the list. The result shares the stored record, so writing
// through it changes the board; it is null when no place has the id.
TreasureManager::PlacePtr TreasureManager::GetMergePlaceObject(int idx) const {
    for (const auto& p : saveUser_Treasure.UserMergePlaceObjectList)
        if (p->id == idx) return p;
    return nullptr;
}

void TreasureManager::UpdateMergePlaceObject(int idx, int iid) {
    PlacePtr p = GetMergePlaceObject(idx);
    if (!p) return;
    p->itemId = iid;
    SaveData();
}

void TreasureManager::UpdateMergePlaceObjectState(int idx, int state) {
    PlacePtr p = GetMergePlaceObject(idx);
    if (!p) return;
    p->placeState = state;
    SaveData();
}

// Exchanges only the item and the place state; id, isAdPlace and leftTime stay with their place.
// If either id is unknown, neither place changes.
void TreasureManager::SwapMergePlaceObject(int oriPlaceId, int targetPlceId) {
    PlacePtr a = GetMergePlaceObject(oriPlaceId);
    PlacePtr b = GetMergePlaceObject(targetPlceId);
    if (!a || !b) return;
    std::swap(a->itemId, b->itemId);
    std::swap(a->placeState, b->placeState);
    SaveData();
}

void TreasureManager::AddMergeItem(int itemIdx, int spawnCount) {
    // The list is a copy taken before the first item lands, so filling places does not disturb the
    // loop. Items beyond the free places are dropped: a count of 5 with 3 places free adds 3, and
    // a count of 0 or less adds none.
    for (const PlacePtr& p : GetEmptyPlaceList()) {
        if (spawnCount-- <= 0) break;
        UpdateMergePlaceObject(p->id, itemIdx);
    }
    SaveData();
}

std::vector<TreasureManager::PlacePtr> TreasureManager::GetEmptyPlaceList() const {
    std::vector<PlacePtr> out;
    for (const auto& p : saveUser_Treasure.UserMergePlaceObjectList)
        if (p->itemId == EmptyItem) out.push_back(p);
    return out;
}

TreasureManager::ChestPtr TreasureManager::GetUserChestByType(E_Chest chestType) const {
    for (const auto& c : saveUser_Treasure.UserTreasureChestList)
        if (c->chestType == chestType) return c;
    return nullptr;
}

void TreasureManager::UpdateChestState(E_Chest chestType, int state) {
    ChestPtr c = GetUserChestByType(chestType);
    if (!c) return;
    c->state = state;
    SaveData();
}

std::shared_ptr<C_Treasure_Chest> TreasureManager::GetCfgChestByType(E_Chest chestType) const {
    // Unlike the saved lists, the config rows are not cleared of nulls on loading, so each is
    // tested here.
    for (const auto& row : cfgTreasureChestList)
        if (row && row->type() == chestType) return row;
    return nullptr;
}

int TreasureManager::KeyLevelOf(E_Chest chestType) {
    switch (chestType) {
        case E_Chest::Bronze:
            return 10;
        case E_Chest::Silver:
            return 11;
        case E_Chest::Gold:
            return 12;
        default:
            // 0 is below the lowest level a new item gets and is not EmptyItem (-1) either.
            return 0;
    }
}

// Each position ends up in at most one pair, and an odd item out stays alone. For levels {1, 2, 1,
// 1}, position 3 pairs with 2, giving (3, 2); position 1 finds no equal, and position 0 finds its
// equals taken.
std::vector<std::pair<int, int>> TreasureManager::AutoMergePairs(const std::vector<int>& levels) {
    std::vector<std::pair<int, int>> pairs;
    std::vector<char> paired(levels.size(), 0);
    for (int p = static_cast<int>(levels.size()) - 1; p >= 0; --p) {
        if (paired[static_cast<size_t>(p)]) continue;
        // The scan starts at the end, yet a match always lies before p: a free equal item after p
        // would have paired when its own turn came.
        for (int q = static_cast<int>(levels.size()) - 1; q >= 0; --q) {
            if (q == p || paired[static_cast<size_t>(q)] ||
                levels[static_cast<size_t>(q)] != levels[static_cast<size_t>(p)])
                continue;
            paired[static_cast<size_t>(p)] = paired[static_cast<size_t>(q)] = 1;
            pairs.emplace_back(p, q);
            break;
        }
    }
    return pairs;
}

// Repeats passes until no two items are equal. Every join removes one item, so the loop ends. Four
// items of level 1 become two of level 2, then one of level 3, which gives a plan of two passes.
// MaxManualMergeLevel is not applied here, so two items of level 10 join into an 11.
TreasureManager::AutoMergePlan TreasureManager::AutoMergeBoard() {
    AutoMergePlan plan;
    for (;;) {
        std::vector<User_MergePlaceObject*> items;
        std::vector<int> levels;
        // Empty places must stay out, or their equal -1 values would pair up. Items and levels
        // grow together, so a pair's positions index both.
        for (const PlacePtr& p : saveUser_Treasure.UserMergePlaceObjectList)
            if (p->itemId != EmptyItem) {
                items.push_back(p.get());
                levels.push_back(p->itemId);
            }
        const auto pairs = AutoMergePairs(levels);
        if (pairs.empty()) break;
        auto& pass = plan.emplace_back();
        for (auto [p, q] : pairs) {
            User_MergePlaceObject* from = items[static_cast<size_t>(p)];
            User_MergePlaceObject* onto = items[static_cast<size_t>(q)];
            onto->itemId = levels[static_cast<size_t>(q)] + 1;
            // The next pass rebuilds its lists from the board, so this place drops out and the
            // raised item can join again.
            from->itemId = EmptyItem;
            pass.push_back({from->id, onto->id, onto->itemId});
        }
    }
    SaveData();
    return plan;
}

HARBOUR_FEATURE(TreasureManager) {
    features::AddManager<TreasureManager>("TreasureManager", features::Where::State,
                                          features::startup::Treasure, &TreasureManager::InitData);
}
