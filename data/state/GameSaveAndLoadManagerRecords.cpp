// The operations on the harbour records and the depot.
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "data/config/GameTables.h"
#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/EarningManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/RecordChecks.h"
#include "data/state/StateKeys.h"
#include "data/state/StateOutlets.h"
#include "engine/core/Log.h"
#include "engine/util/Random.h"
#include "engine/util/WallClock.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"

using eng::BigNumber;
using ID = ActionEnums::ActionID;

namespace {

constexpr int kCommonBox = GameConfig::CommonGiftBoxId;
constexpr int kRareBox = GameConfig::RareGiftBoxId;

// Now on the local clock as "yyyy-MM-dd HH:mm:ss".
std::string LocalTimeText() {
    const auto p = eng::WallClock::LocalParts(eng::WallClock::Now());
    char buf[48];
    // The year is a 64-bit value, so its format goes through PRId64; a plain %d would read the
    // wrong number of bytes on some platforms.
    std::snprintf(buf, sizeof buf, "%04" PRId64 "-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
    return buf;
}

}  // namespace

// ---- the reward rule ----------------------------------------------------------------------------

BigNumber RewardAmountRule::Amount(const C_Rewards& row) {
    // The multiplication comes before the addition, so the row's param is a flat extra that the
    // earning does not scale. With a count of 2, an offline earning of 500 and a param of 3, an
    // EarnTime row gives 2 * 500 + 3 = 1003; any other type gives 2 + 3 = 5. A param of zero or
    // less adds nothing.
    BigNumber amount = BigNumber::Parse(row.count());
    if (row.reward_type() == GameData::E_RewerType::EarnTime) {
        EarningManager* earning = EarningManager::Instance();
        amount *= earning ? earning->OfflineEarning() : EarningManager::ComputeOfflineEarning();
    }
    if (row.param() > 0) amount += BigNumber(row.param());
    return amount;
}

std::string User_DepotFish::ToString() const {
    return "[C_Fish]{id:" + std::to_string(id) + ", quantity:" + ToDisplayString(fishCount) +
           ", level:" + std::to_string(level) + ", state:" + std::to_string(state) + "}";
}

// ---- customers ----------------------------------------------------------------------------------

void GameSaveAndLoadManager::AddConsumer(const ConsumerPtr& consumer) {
    if (!consumer) return;
    saveConsumerObject.FarmConsumerList.push_back(consumer);
    SaveConsumer();
}

// ---- ground drops -------------------------------------------------------------------------------

int GameSaveAndLoadManager::GetFarmCapacity() const {
    // Single precision throughout, as the tables' designers computed it: a float base, a float
    // product, a float division, then the whole part.
    float base = 1000.f;
    // The tech's increase is in thousandths: an increase of 200 makes the base 1200, and with a
    // farm_count of 15 the capacity is 1200 * 15 / 1000 = 18.
    if (auto tech = AccessData::GetUnlockedTechLevel(CfgGameData::E_TechType::FarmCount))
        base = 1000.f + static_cast<float>(tech->increase());
    auto player = PlayerManager::CurrentPlayerRow();
    if (!player) return 0;
    const float cap = base * static_cast<float>(player->farm_count()) / 1000.f;
    // A result that is not a finite positive number becomes 0. AddFarmStuff casts the capacity to
    // size_t, where a negative value would turn into a huge limit.
    if (!std::isfinite(cap) || cap <= 0.f) return 0;
    return recordchecks::ClampToInt(static_cast<double>(std::floor(cap)));
}

void GameSaveAndLoadManager::AddFarmStuff(const RewardStuffPtr& stuff) {
    if (!stuff) return;
    const int cap = GetFarmCapacity();
    // Only new drops are refused here. When the capacity falls below the number already stored,
    // the existing drops stay. Drops queued for removal in an open batch are still in the list and
    // still take up room.
    if (saveFarmStuff.farmStuffList.size() >= static_cast<size_t>(cap)) return;
    saveFarmStuff.farmStuffList.push_back(stuff);
    SaveFarmStuff();
}

bool GameSaveAndLoadManager::IsInFarmStuff(int id) const {
    const auto& list = saveFarmStuff.farmStuffList;
    // Matches by goods id, unlike RemoveFarmStuff, which matches the record itself. A drop removed
    // inside a batch is still found until the flush takes it out.
    return std::any_of(list.begin(), list.end(), [id](const RewardStuffPtr& d) { return d->goodsId == id; });
}

void GameSaveAndLoadManager::RemoveFarmStuff(const RewardStuffPtr& stuffData) {
    if (!stuffData) return;
    if (batchSaveDepth > 0) {
        // The list itself stays untouched, so a loop over it during the batch keeps valid
        // iterators. The part is marked as pending so that the flush also writes the shortened
        // list.
        batchRemovedFarmStuff.push_back(stuffData);
        pendingSaveParts |= ESavePart::FarmStuff;
        return;
    }
    auto& list = saveFarmStuff.farmStuffList;
    // Compares the shared pointers, not their contents: of two drops with the same goods and
    // count, only the one passed in is erased.
    auto it = std::find(list.begin(), list.end(), stuffData);
    if (it != list.end()) list.erase(it);
    SaveFarmStuff();
}

// ---- gift-box stock -----------------------------------------------------------------------------

GiftBoxPtr GameSaveAndLoadManager::GetBoxByGoodsId(int gid) const {
    // Hands out the ground record's own box, so a change to its count is a change to the record
    // and needs SaveGround afterwards. Any other id gives null, which callers have to check.
    if (gid == kRareBox) return userGroundSaveObj.rareUserBox;
    if (gid == kCommonBox) return userGroundSaveObj.normalUserBox;
    return nullptr;
}

GiftBoxPtr GameSaveAndLoadManager::GetCurrentBox() const {
    return GetBoxByGoodsId(userGroundSaveObj.currentBox);
}

void GameSaveAndLoadManager::ReduceUserBox(int gid) {
    GiftBoxPtr box = GetBoxByGoodsId(gid);
    if (!box) return;
    box->count -= 1;
    SaveGround();
}

void GameSaveAndLoadManager::AddUserBox(int gid, int count) {
    GiftBoxPtr box = GetBoxByGoodsId(gid);
    if (!box) return;
    box->count += count;
    auto& ground = userGroundSaveObj;
    // The current box moves to the kind just added only when the other kind has run out. Adding
    // common boxes while the rare count is 0 selects the common box; with 2 rare boxes left the
    // selection stays as it was.
    if (gid == kCommonBox && ground.rareUserBox && ground.rareUserBox->count <= 0)
        ground.currentBox = kCommonBox;
    else if (gid == kRareBox && ground.normalUserBox && ground.normalUserBox->count <= 0)
        ground.currentBox = kRareBox;
    SaveGround();
    ActionManagerExtension::PostActionEvent(this, ID::UpdateBottomButtonInfo,
                                            ActionArgs{std::string("UserBox")});
}

// ---- ship prices --------------------------------------------------------------------------------

PlanePricePtr GameSaveAndLoadManager::PriceEntry(int index) {
    // Finds the ship's price entry, or creates it from the ship table on first use. The price
    // getters go through here too, so merely reading a price can add an entry and ask for a save.
    // An index that is in neither the list nor the table gives null.
    auto& list = saveUserPlanePrice.PlanePriceList;
    for (const auto& p : list)
        if (p->planeId == index) return p;
    auto row = GameTables::Main().cfgGameData().GetC_Plane(index);
    if (!row) return nullptr;
    auto entry = std::make_shared<User_PlanePrice>();
    entry->planeId = index;
    entry->coinPrice = BigNumber::Parse(row->price_gold());
    entry->rubyPrice = BigNumber(row->price_ruby());
    list.push_back(entry);
    SavePlane();
    return entry;
}

BigNumber GameSaveAndLoadManager::GetCoinPrice(int index) {
    auto entry = PriceEntry(index);
    // The fallback price is returned without being stored, so no entry arises for a ship the table
    // does not know.
    return entry ? entry->coinPrice : BigNumber(100);
}

BigNumber GameSaveAndLoadManager::GetRubyPrice(int index) {
    auto entry = PriceEntry(index);
    return entry ? entry->rubyPrice : BigNumber(10);
}

void GameSaveAndLoadManager::SetCoinPrice(int index, const BigNumber& newPrice) {
    // On a ship's first use the entry is created with both table prices, so setting one price
    // leaves the other at its table value.
    auto entry = PriceEntry(index);
    if (!entry) return;
    entry->coinPrice = newPrice;
    SavePlane();
}

void GameSaveAndLoadManager::SetRubyPrice(int index, const BigNumber& newPrice) {
    auto entry = PriceEntry(index);
    if (!entry) return;
    entry->rubyPrice = newPrice;
    SavePlane();
}

int GameSaveAndLoadManager::GetCurrentPlaneIndex() const { return saveUserPlanePrice.CurrentPlaneIndex; }

// ---- reward inbox -------------------------------------------------------------------------------

void GameSaveAndLoadManager::AddLostReward(GameData::E_Activity fromAct,
                                           const std::vector<std::shared_ptr<C_Rewards>>& rewards) {
    auto entry = std::make_shared<User_LostRewardStuff>();
    entry->actType = fromAct;
    entry->name = statekeys::ActivityKeyName(fromAct);
    for (const auto& row : rewards) {
        if (!row) continue;
        // The amount is worked out now and stored as a number: an EarnTime reward keeps the
        // earning of this moment, however much the earning changes before it is claimed.
        entry->rewardStuffList->push_back(
            std::make_shared<User_RewardStuff>(0, row->goods_id(), RewardAmountRule::Amount(*row)));
    }
    entry->time = LocalTimeText();
    saveLostRewardData.lostRewardStuffList.push_back(std::move(entry));
    SaveLostReward();
}

void GameSaveAndLoadManager::AddPopRewardList(GameData::E_Activity fromAct,
                                              const RewardStuffListPtr& rewardList) {
    auto entry = std::make_shared<User_LostRewardStuff>();
    entry->actType = fromAct;
    // A null list is replaced by an empty one, so the entry always has a list to read.
    entry->rewardStuffList = rewardList ? rewardList : std::make_shared<RewardStuffList>();
    entry->time = LocalTimeText();
    auto& list = saveLostRewardData.lostRewardStuffList;
    list.push_back(std::move(entry));
    SaveLostReward();
    // The dialog receives the position of the entry just appended: with three entries already
    // waiting, the new one has index 3.
    StateOutlets::PopRewardsDialog(static_cast<int>(list.size()) - 1);
}

void GameSaveAndLoadManager::RemovePopRewardList(int idx) {
    auto& list = saveLostRewardData.lostRewardStuffList;
    if (idx >= 0 && static_cast<size_t>(idx) < list.size()) {
        // Entries behind the erased one move down by one, so an index kept from before this call
        // may now point at another entry or past the end.
        list.erase(list.begin() + idx);
        ActionManagerExtension::PostActionEvent(this, ID::RemoveLostReward, ActionArgs{idx});
        SaveLostReward();
    }
    // Runs for an index out of range as well, when the list was not touched and nothing was saved.
    StateOutlets::PopLostRewardButton();
}

// ---- depot --------------------------------------------------------------------------------------

DepotFishPtr GameSaveAndLoadManager::GetDepotFishById(int fid) {
    // The table is checked first, so an unknown fish never gets an entry. A known fish without one
    // gets a new entry in the depot list, but no save is requested here; a caller that changes the
    // entry must call SaveDepot.
    if (!GameTables::Main().GetCfgFishByFishId(fid)) return nullptr;
    auto& list = saveDepotObj.DepotFishList;
    for (const auto& e : list)
        if (e->id == fid) return e;
    auto entry = std::make_shared<User_DepotFish>();
    entry->id = fid;
    list.push_back(entry);
    return entry;
}

BigNumber GameSaveAndLoadManager::GetDepotFishCountById(int fid) const {
    // Unlike GetDepotFishById, this only reads: a fish without an entry counts as a default
    // BigNumber and the list does not grow.
    for (const auto& e : saveDepotObj.DepotFishList)
        if (e->id == fid) return e->fishCount;
    return BigNumber();
}

bool GameSaveAndLoadManager::CheckEnoughFish(int fishId, const BigNumber& count) const {
    return GetDepotFishCountById(fishId) >= count;
}

bool GameSaveAndLoadManager::CheckAndReduceDepotFish(int fid, const BigNumber& count) {
    // The sign is dropped, so a negative count can never add fish: with 12 stored, a count of -5
    // takes 5 and leaves 7.
    const BigNumber amount = count.Abs();
    // Checked before the entry is fetched, so a refused request neither creates an entry nor
    // changes a count.
    if (!CheckEnoughFish(fid, amount)) return false;
    DepotFishPtr entry = GetDepotFishById(fid);
    if (!entry) return false;
    entry->fishCount -= amount;
    if (entry->fishCount.Sign() < 0) entry->fishCount = BigNumber();
    SaveDepot();
    ActionManagerExtension::PostActionEvent(this, ID::UpdateTruckResourceFish, ActionArgs{fid});
    return true;
}

void GameSaveAndLoadManager::CheckAndAddDepotFish(const User_RewardStuff& stuffData) {
    auto row = GameTables::Main().GetCfgFishByFishId(stuffData.fishId);
    if (!row) {
        // A fish the table does not know can be neither shown nor sold: keep it out of the depot.
        eng::log::Warning("[Depot] fish " + std::to_string(stuffData.fishId) +
                          " has no fish row; the catch is not stored");
        return;
    }
    if (stuffData.count.Sign() < 0) {
        eng::log::Warning("[Depot] a negative catch of fish " + std::to_string(stuffData.fishId) +
                          " was ignored");
        return;
    }
    auto& list = saveDepotObj.DepotFishList;
    DepotFishPtr entry;
    for (const auto& e : list) {
        if (e->id == stuffData.fishId) {
            entry = e;
            break;
        }
    }
    if (entry) {
        entry->fishCount += stuffData.count;
    } else {
        entry = std::make_shared<User_DepotFish>();
        entry->id = stuffData.fishId;
        entry->fishCount = stuffData.count;
        list.push_back(entry);
    }
    if (PlayerManager* player = PlayerManager::Instance())
        player->SetUserAchievement(CfgGameData::E_Achieve::Fishing, stuffData.count);
    // The quest counter takes an int, so a very large catch is clamped for it, while the depot and
    // the achievement receive the full amount.
    if (QuestOutlets::CountFish)
        QuestOutlets::CountFish(recordchecks::ClampToInt(stuffData.count.ToDouble()));
    // State 0 means the catch has not been announced yet. Setting it to 1 before SaveDepot stores
    // the mark together with the count, so the toast does not come back for this entry.
    if (entry->state == 0) {
        StateOutlets::FishToast(Localization::Get(row->e_name()), row->icon());
        entry->state = 1;
    }
    SaveDepot();
}

DepotFishPtr GameSaveAndLoadManager::UpgradeDepotFish(int fid, eng::Vec3 pos) {
    DepotFishPtr entry = GetDepotFishById(fid);
    if (!entry) return nullptr;
    const auto& tables = GameTables::Main();
    auto current = tables.GetCfgFishLevel(entry->level);
    auto next = tables.GetCfgFishLevel(entry->level + 1);
    // The price comes from the current level's row; the next row is needed only to prove that a
    // higher level exists. At the last level the method returns here, before any cans are spent.
    if (!current || !next) return nullptr;
    const BigNumber price = BigNumber::Parse(current->price());
    // This is the last step that can fail. Nothing after it returns early, so a successful payment
    // always leads to the new level.
    if (!CurrencyManager::SpendCurrency(CfgGameData::E_Currency::FishingCan, price, false)) return nullptr;
    StateOutlets::PopCurrency(CfgGameData::E_Currency::FishingCan, price, pos);
    entry->level += 1;
    // The fish cans are already spent and stored: the level they bought is stored with them.
    SaveDepot();
    return entry;
}

std::optional<std::vector<DepotFishPtr>> GameSaveAndLoadManager::GetMaxRandomDeoptFish(int maxValue,
                                                                                       bool isOwn) {
    std::vector<DepotFishPtr> source;
    if (isOwn) {
        for (const auto& e : saveDepotObj.DepotFishList)
            if (e->fishCount.Sign() > 0) source.push_back(e);
        // A stable sort keeps fish with equal counts in depot order, so the cut to the 20 largest
        // stocks below gives the same choice for the same depot.
        std::stable_sort(source.begin(), source.end(), [](const DepotFishPtr& a, const DepotFishPtr& b) {
            return a->fishCount > b->fishCount;
        });
        if (source.size() > 20) source.resize(20);
    } else {
        // Without isOwn the entire depot list is the source, including entries whose count is
        // zero.
        source = saveDepotObj.DepotFishList;
    }
    if (source.empty()) return std::nullopt;
    const int size = static_cast<int>(source.size());
    // Limits the number of draws to between 0 and the source size. A maxValue of 0 or less
    // therefore gives an empty list, not nullopt.
    const int draws = std::min(std::max(maxValue, 0), size);
    std::vector<int> drawn;
    std::vector<DepotFishPtr> result;
    for (int i = 0; i < draws; ++i) {
        const int index = eng::Random::Range(0, size);
        // A repeated index uses up its draw, so the result can be shorter than asked for: with
        // five entries and three draws of 2, 4 and 2, only two entries come back.
        if (std::find(drawn.begin(), drawn.end(), index) != drawn.end()) continue;  // skipped, not redrawn
        drawn.push_back(index);
        result.push_back(source[static_cast<size_t>(index)]);
    }
    return result;
}
