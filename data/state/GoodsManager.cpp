// Goods stock, daily drop allowance, bait and craft orders.
#include "data/state/GoodsManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "data/config/GameTables.h"
#include "data/state/RecordChecks.h"
#include "data/state/RecordStore.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/Prefs.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/TimeManager.h"
#include "framework/util/Deadline.h"

using eng::BigNumber;
using ID = ActionEnums::ActionID;

namespace {

// Deadlines here are in seconds, so this is the 24-hour length of the daily goods window.
constexpr double kDay = 86400.0;
constexpr const char* kBaitKey = "save_bait_id";

const GameData& Game() { return GameTables::Main().gameData(); }

// Scans in table order and skips null rows. If two rows share an id the first wins, and an id
// without a row gives null, which callers must test for.
template <class Row>
std::shared_ptr<Row> FirstById(const RowList<Row>& rows, int id) {
    for (const auto& r : rows)
        if (r && r->id() == id) return r;
    return nullptr;
}

}  // namespace

// ---- start-up and persistence -------------------------------------------------------------------

void GoodsManager::InitData() {
    CfgGoodsList.clear();
    CfgRewardsList.clear();
    cfgCraftList.clear();
    cfgDropList.clear();
    Game().GetC_GoodsItems(CfgGoodsList);
    Game().GetC_RewardsItems(CfgRewardsList);
    Game().GetC_CraftItems(cfgCraftList);
    Game().GetC_DropItems(cfgDropList);
    // The tables above must be filled before the records are read: LoadCraft falls back to
    // ResetUserCraft, which builds its entries from cfgCraftList.
    LoadBait();
    LoadCraft();
    LoadWorkShop();
    LoadUserGoods();
}

void GoodsManager::LoadBait() { Game().GetC_Fish_BaitItems(cfgFishBaitList); }

void GoodsManager::LoadUserGoods() {
    SaveUser_Goods record;
    std::string error;
    if (staterecord::Read(SaveGoodsJsonKey, "SaveUser_Goods", record, error) ==
        staterecord::ReadResult::Damaged) {
        eng::log::Error("[Goods] the stored goods could not be read (" + error + "); the stock starts empty");
        record = SaveUser_Goods{};
    }
    // SaveGoods does nothing until this is set, so an early save cannot put the empty default
    // stock over the stored one. It is set after a damaged read too, so the next write replaces
    // that record.
    isLoaded = true;
    auto& list = record.UserGoodsList;
    // The lookups dereference stock entries without a null test, so null entries have to go here.
    recordchecks::DropNull(list);
    for (auto& g : list) {
        for (eng::BigNumber* n : {&g->count, &g->todayTotalCount, &g->totalCount}) {
            recordchecks::NonNegative(*n);
            recordchecks::WholeIfDrifted(*n);
        }
    }
    saveGoodsList = std::move(record);
}

void GoodsManager::LoadCraft() {
    SaveUser_Craft record;
    std::string error;
    if (staterecord::Read(SaveCraftJsonKey, "SaveUser_Craft", record, error) ==
        staterecord::ReadResult::Damaged) {
        eng::log::Error("[Goods] the stored craft orders could not be read (" + error +
                        "); the list is rebuilt");
        record = SaveUser_Craft{};
    }
    isCraftLoaded = true;
    recordchecks::DropNull(record.CraftList);
    for (auto& c : record.CraftList) {
        // States outside 0 to 2 become idle, so a stored 7 loads as 0. The order's endTime is left
        // as it was.
        if (c->craftState < 0 || c->craftState > 2) c->craftState = 0;
        c->craftCount = std::max(0, c->craftCount);
    }
    saveCraft = std::move(record);
    if (saveCraft.CraftList.empty()) ResetUserCraft();
}

void GoodsManager::SaveGoods() {
    if (!isLoaded) return;
    staterecord::Write(SaveGoodsJsonKey, saveGoodsList);
}

void GoodsManager::SaveCraft() {
    if (!isCraftLoaded) return;
    staterecord::Write(SaveCraftJsonKey, saveCraft);
}

// Replaces the whole list with one idle entry per Craft row, in order_id sequence, and writes it
// at once. Counts and end times of the old entries are lost.
void GoodsManager::ResetUserCraft() {
    std::vector<CraftPtr> list;
    for (const auto& row : GetCfgCraftListByType(GameData::E_Activity::Craft)) {
        auto entry = std::make_shared<User_Craft>();
        entry->craftId = row->id();
        list.push_back(std::move(entry));
    }
    saveCraft.CraftList = std::move(list);
    SaveCraft();
}

// ---- goods --------------------------------------------------------------------------------------

std::shared_ptr<C_Goods> GoodsManager::GetCfgGoodsById(int id) const { return FirstById(CfgGoodsList, id); }

std::shared_ptr<C_Rewards> GoodsManager::GetCfgRewardsById(int rewardId) const {
    return FirstById(CfgRewardsList, rewardId);
}

RowList<C_Drop> GoodsManager::GetCfgDropListByType(GameData::E_Drop eDrop) const {
    RowList<C_Drop> out;
    for (const auto& r : cfgDropList)
        if (r && r->drop_type() == eDrop) out.push_back(r);
    return out;
}

// The stock is searched before the table, so an entry already held is returned even if its row is
// gone. An unknown id gives null. A query such as CheckEnoughGoods or IsBaitEnable can therefore
// add an entry and write the record. The pointer is shared with the list: changing the entry
// changes the stock.
GoodsManager::GoodsPtr GoodsManager::GetUserGoodsById(int id) {
    for (const auto& g : saveGoodsList.UserGoodsList)
        if (g->gid == id) return g;
    if (!GetCfgGoodsById(id)) return nullptr;
    auto entry = std::make_shared<User_Goods>();
    entry->gid = id;
    entry->endTIme = staterecord::Now() + kDay;
    saveGoodsList.UserGoodsList.push_back(entry);
    SaveGoods();
    return entry;
}

bool GoodsManager::CheckEnoughGoods(int gid, int needCount) {
    auto entry = GetUserGoodsById(gid);
    return entry && entry->count.ToDouble() >= static_cast<double>(needCount);
}

// Raises three counters: the stock, the daily amount that IsGoodsDropOverDailyCount tests, and the
// running total. The daily window is not rolled here. The event goes out after the write, so
// listeners see the new stock.
void GoodsManager::AddUserGoodsCount(int id, const BigNumber& count) {
    auto entry = GetUserGoodsById(id);
    if (!entry) return;
    entry->count += count;
    entry->todayTotalCount += count;
    entry->totalCount += count;
    SaveGoods();
    ActionManagerExtension::PostActionEvent(this, ID::ModifyGoodsCount, ActionArgs{id});
}

// Takes the whole amount or nothing: 5 from a stock of 5 leaves 0, while 6 changes nothing and
// returns false. Only the stock goes down, so spending goods gives back none of the daily
// allowance.
bool GoodsManager::ReduceUserGoodsCount(int id, const BigNumber& count) {
    auto entry = GetUserGoodsById(id);
    if (!entry) return false;
    if (!(entry->count >= count)) return false;
    entry->count -= count;
    SaveGoods();
    ActionManagerExtension::PostActionEvent(this, ID::ModifyGoodsCount, ActionArgs{id});
    return true;
}

bool GoodsManager::IsGoodsDropOverDailyCount(int id) {
    auto entry = GetUserGoodsById(id);
    if (!entry) return false;
    const double now = staterecord::Now();
    deadline::Cap(entry->endTIme, kDay, now);
    // With an end of 1000 and a check at 1500, the daily amount drops to zero and the next window
    // ends at 87900.
    if (entry->endTIme <= now) {
        // A new 24-hour window starts at this check (stored with the next goods write).
        entry->todayTotalCount = BigNumber();
        entry->endTIme = now + kDay;
    }
    auto row = GetCfgGoodsById(id);
    // Reaching the maximum counts as over, so 20 received of 20 is true. A goods without a row has
    // a maximum of 0 and is thus over at once.
    return entry->todayTotalCount.ToDouble() >= static_cast<double>(row ? row->max_drop_per_day() : 0);
}

// ---- bait ---------------------------------------------------------------------------------------

int GoodsManager::GetCurrentBaitId() const { return eng::Stores::Secure().GetInt(kBaitKey, 2); }

void GoodsManager::SetCurrentBaitId(int bid) {
    eng::Stores::Secure().SetInt(kBaitKey, bid);
    ActionManagerExtension::PostActionEvent(this, ID::ActiveFishBait, ActionArgs{bid});
}

std::shared_ptr<C_Fish_Bait> GoodsManager::GetCfgBaitById(int id) const {
    return FirstById(cfgFishBaitList, id);
}

bool GoodsManager::IsBaitEnable() {
    const int id = GetCurrentBaitId();
    // Only ids 2 to 6 can be enabled; 1 and 7 are turned away before the table lookup. The default
    // passed in GetCurrentBaitId, 2, lies inside the range.
    if (id < 2 || id > 6) return false;
    auto row = GetCfgBaitById(id);
    if (!row) return false;
    // Bait is stocked as ordinary goods under the row's gid, not under the bait id.
    auto stock = GetUserGoodsById(row->gid());
    return stock && stock->count.Sign() > 0;
}

bool GoodsManager::ReduceFishBait(int baitCount) {
    auto row = GetCfgBaitById(GetCurrentBaitId());
    if (!row) return false;
    return ReduceUserGoodsCount(row->gid(), BigNumber(baitCount));
}

// The bait is paid for before the rate is read, so a call made just to show the rate would use up
// a unit. Levels 1 to 5 give 1 plus half the level, for example 2.5 for level 3.
float GoodsManager::GetFishingRateByBait() {
    if (!ReduceFishBait(1)) return 1.0f;
    auto row = GetCfgBaitById(GetCurrentBaitId());
    switch (row ? row->level() : 0) {
        case 1:
            return 1.5f;
        case 2:
            return 2.0f;
        case 3:
            return 2.5f;
        case 4:
            return 3.0f;
        case 5:
            return 3.5f;
        default:
            return 1.0f;
    }
}

// ---- craft orders -------------------------------------------------------------------------------

GoodsManager::CraftPtr GoodsManager::GetSaveCraftById(int cid) const {
    // Although the method is const, the cap below can change the stored endTime, because the list
    // holds shared pointers. That change is not written here.
    for (const auto& c : saveCraft.CraftList) {
        if (c->craftId != cid) continue;
        // An order waits at most its own craft time, whatever the clock did meanwhile.
        if (auto row = GetCfgCraftById(cid))
            deadline::Cap(c->endTime, static_cast<double>(row->craft_time()), staterecord::Now());
        return c;
    }
    return nullptr;
}

std::shared_ptr<C_Craft> GoodsManager::GetCfgCraftById(int id) const { return FirstById(cfgCraftList, id); }

std::shared_ptr<C_Craft> GoodsManager::GetCfgCraftByOrderId(GameData::E_Activity type, int id) const {
    for (const auto& r : cfgCraftList)
        if (r && r->activity_type() == type && r->order_id() == id) return r;
    return nullptr;
}

RowList<C_Craft> GoodsManager::GetCfgCraftListByType(GameData::E_Activity sType) const {
    RowList<C_Craft> out;
    for (const auto& r : cfgCraftList)
        if (r && r->activity_type() == sType) out.push_back(r);
    // The stable sort keeps rows with the same order_id in table order.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a->order_id() < b->order_id(); });
    return out;
}

// State 1 also starts the timer through UpdateSaveCraftTimeById, which works on the same shared
// entry. The state is stored unchecked, so callers must keep to 0, 1 or 2.
void GoodsManager::UpdateSaveCraftState(int cid, int state) {
    auto entry = GetSaveCraftById(cid);
    if (!entry) return;
    entry->craftState = state;
    if (state == 1) UpdateSaveCraftTimeById(cid);
    SaveCraft();
}

// Restarts the full waiting time from now: a craft_time of 600 set at 1000 ends at 1600. Without
// an entry or a table row nothing changes.
void GoodsManager::UpdateSaveCraftTimeById(int cid) {
    auto entry = GetSaveCraftById(cid);
    auto row = GetCfgCraftById(cid);
    if (!entry || !row) return;
    entry->endTime = staterecord::Now() + static_cast<double>(row->craft_time());
    SaveCraft();
}

void GoodsManager::UpdateSaveCraftCount(int craftId, int count) {
    auto entry = GetSaveCraftById(craftId);
    if (!entry) return;
    // The sign of count is ignored, so -3 adds 3. The sum is made in long long and then limited:
    // 2147483640 plus 10 is stored as 2147483647 instead of overflowing.
    const long long total =
        static_cast<long long>(entry->craftCount) + std::llabs(static_cast<long long>(count));
    entry->craftCount = static_cast<int>(std::min<long long>(total, INT_MAX));
    SaveCraft();
    // Once the count is booked the order returns to idle, ready to be started again.
    UpdateSaveCraftState(craftId, 0);
}

void GoodsManager::MinusCraftTime(int cid) {
    auto entry = GetSaveCraftById(cid);
    if (!entry) return;
    // Takes 30 seconds off the wait. The end may fall before now, which simply means the order is
    // due; craftState is not touched here.
    entry->endTime -= 30;
    SaveCraft();
}

// ---- component hooks ----------------------------------------------------------------------------

void GoodsManager::OnEnable() {
    if (TimeManager* clock = TimeManager::Instance()) {
        const auto h = TimeHandler::Of(this, &GoodsManager::OnWorkShopTick);
        // Removing the handler first keeps a repeated OnEnable from leaving it registered twice.
        clock->UnRegisterTimeUpdate("WorkShop", h);
        clock->RegisterTimeUpdate("WorkShop", h);
    }
}

void GoodsManager::OnDisable() {
    if (TimeManager* clock = TimeManager::Instance())
        clock->UnRegisterTimeUpdate("WorkShop", TimeHandler::Of(this, &GoodsManager::OnWorkShopTick));
    // These writes also store changes made in memory only, such as a daily window rolled by
    // IsGoodsDropOverDailyCount or an endTime shortened by GetSaveCraftById. The workshop methods
    // write their own changes.
    SaveGoods();
    SaveCraft();
}

void GoodsManager::Update() {
    // Before the load the slot list is empty, and CheckMakeListState would answer that by building
    // a fresh one.
    if (!isWorkshopLoaded) return;
    checkTime -= eng::Time::deltaTime();
    if (checkTime <= 0) {
        // This check runs every five seconds whether or not a job is due, whereas OnWorkShopTick
        // calls it only when the running job is over.
        CheckMakeListState();
        checkTime = WorkShopCheckInterval;
    }
}
