/*
 * Draws depot customers from the config tables, keeps them in the saved customer list and trades
 * the fish they want for goods. CreateConsumerObject fixes the wanted amounts, the pay and the
 * extra reward when the customer is made, and ServeConsumer later hands out those stored values
 * without working them out again. The extra rewards are held back by a sum and a window end in the
 * secure store: serving raises the sum, the roll for a new customer reads it, and the tick
 * registered in OnEnable clears it once the window is over.
 */
#include "progression/ConsumerManager.h"

#include <algorithm>

#include "data/config/GameTables.h"
#include "data/state/ActivityManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/RewardRoad.h"
#include "engine/store/Prefs.h"
#include "engine/util/Random.h"
#include "framework/core/Features.h"
#include "framework/core/TimeManager.h"
#include "framework/util/Deadline.h"
#include "framework/util/ListExtensions.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"
#include "harbour/ground/GroundManager.h"
#include "services/AdsManager.h"
#include "tasks/QuestManager.h"

using eng::BigNumber;

namespace {

constexpr double kWindowSeconds = 86400;  // the extra rewards' daily window

double Now() { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }

// The level-1 size bonus in percent: every customer's fish carry level 1.
double LevelOneWeight() {
    // Without a level-1 row the bonus is 0, so a customer pays the plain fish price.
    auto row = GameTables::Main().GetCfgFishLevel(1);
    return row ? static_cast<double>(row->fish_weight()) : 0.0;
}

// Hands goods to the reward road with flying icons, or straight to the road without effects.
void Deliver(int goodsId, const BigNumber& count, eng::Vec3 start) {
    auto goods = GameTables::Main().gameData().GetC_Goods(goodsId);
    // The flying icons need both the effects manager and the goods row; if either is missing, the
    // goods are credited by id, so the payment still arrives.
    if (FxManager* fx = FxManager::Instance(); fx && goods)
        fx->FxGetGoods(goods, count, start, FxManager::E_FXType::Fly);
    else
        RewardRoad::CreditGoodsById(goodsId, count);
}

}  // namespace

// ---- the daily account ---------------------------------------------------------------------------

double ConsumerManager::GetDailyOtherRewardCount() {
    return eng::Stores::Secure().GetDouble(kRewardCountKey, 0);
}
void ConsumerManager::SetDailyOtherRewardCount(double count) {
    eng::Stores::Secure().SetDouble(kRewardCountKey, count);
}
double ConsumerManager::GetConsumerOtherRewardTime() {
    double t = eng::Stores::Secure().GetDouble(kRewardTimeKey, 0);
    // This getter can write: when Cap returns true, t goes back to the store before it is
    // returned.
    if (deadline::Cap(t, kWindowSeconds, Now())) SetConsumerOtherRewardTime(t);
    return t;
}
void ConsumerManager::SetConsumerOtherRewardTime(double time) {
    eng::Stores::Secure().SetDouble(kRewardTimeKey, time);
}
void ConsumerManager::SetConsumerOtherRewardCount(double count) {
    SetDailyOtherRewardCount(GetDailyOtherRewardCount() + count);
}

void ConsumerManager::CheckConsumerMet(double /*deltaTime*/) {
    const double now = Now();
    // The stored time is the end of the window, not its start. A store without the key reads 0, so
    // the first tick opens a window at once.
    if (GetConsumerOtherRewardTime() - now > 0) return;
    SetDailyOtherRewardCount(0);
    // The new window counts from this tick, not from the old end: an end of 1000 noticed at 5000
    // gives 91400.
    SetConsumerOtherRewardTime(now + kWindowSeconds);
}

// ---- drawing a customer --------------------------------------------------------------------------

RewardStuffPtr ConsumerManager::OtherRewardFor(double windowSum, int x, int step) {
    // The chance falls as the sum grows. Below 3000 the draws 71..99 win (29 in 100), from 3000 to
    // below 6000 only 91..99 (9 in 100), and from 6000 on none. So x = 71 wins at a sum of 2999
    // but not at 3000.
    const bool given = (windowSum < 3000 && x > 70) || (windowSum < 6000 && x > 90);
    if (!given) return nullptr;
    return std::make_shared<User_RewardStuff>(0, kExtraRewardGoods, BigNumber(10 * step));
}

RewardStuffPtr ConsumerManager::CreateOtherReward() {
    const int x = eng::Random::Range(0, 100);
    const double sum = GetDailyOtherRewardCount();
    // The step of 5 is only a placeholder to learn whether the roll wins; the real step is drawn
    // afterwards. Both calls must get the same sum and x, or the second could answer differently.
    // Steps 5..29 give 50 to 290 cans.
    if (!OtherRewardFor(sum, x, 5)) return nullptr;
    return OtherRewardFor(sum, x, eng::Random::Range(5, 30));
}

ConsumerManager::FishRows ConsumerManager::FishPoolOf(int shipId) const {
    // A source that is set wins over the ground. With neither, the pool is empty and the customer
    // wants nothing and pays nothing.
    if (fishPoolSource) return fishPoolSource(shipId);
    if (GroundManager* ground = GroundManager::Instance()) return ground->GetAviableCfgFishList(shipId);
    return {};
}

std::vector<DepotFishPtr> ConsumerManager::WantedFishFrom(const FishRows& pool, int k, const BigNumber& P) {
    FishRows chosen;
    for (const auto& f : pool)
        if (f) chosen.push_back(f);
    // With k at or above the pool size there is no draw: the whole pool is taken, whatever the
    // rates.
    if (k < static_cast<int>(chosen.size())) {
        // Fewer positive-rate fish than k come back whole, first drawn first; none at all when no
        // fish has a rate.
        auto drawn = ListExtensions::GetRandomElementsByRate(
            chosen, [](const std::shared_ptr<C_Fish>& f) { return f->rate(); }, k);
        chosen = drawn ? std::move(*drawn) : FishRows{};
    }
    std::vector<DepotFishPtr> wanted;
    // The budget is split by the kinds asked for, not by those found. If k is 3 and only two fish
    // qualify, the order is worth about two thirds of P.
    const int kinds = std::max(1, k);
    for (const auto& fish : chosen) {
        const BigNumber price = BigNumber::Parse(fish->price());
        // The price is a divisor below, so a fish without a positive price is left out.
        if (!(price > BigNumber(0))) continue;
        const double r = static_cast<double>(eng::Random::Range(0.7f, 1.2f));
        auto entry = std::make_shared<User_DepotFish>();
        entry->id = fish->id();
        // Each kind gets its own r, so amounts vary per fish. With P = 600, k = 3, r = 1 and a
        // price of 20, the amount is 600 / 20 / 3 = 10 and the entry is worth 200.
        entry->fishCount = P * r / price / static_cast<double>(kinds);
        entry->fishPrice = entry->fishCount * price;
        entry->level = 1;
        entry->state = 0;
        wanted.push_back(std::move(entry));
    }
    return wanted;
}

ConsumerPtr ConsumerManager::CreateConsumerObject(int index) {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    PlayerManager* player = PlayerManager::Instance();
    const int level = player ? player->GetPlayerLevel() : 1;
    const auto rows = GameTables::Main().GetCfgConsumer();
    std::vector<std::shared_ptr<C_Consumer>> candidates;
    for (const auto& r : rows)
        if (r && r->player_level() <= level) candidates.push_back(r);
    // From the last candidate down to the second: a row a waiting customer has is left out. The
    // first candidate always stays, so it may wait at several places at once.
    if (save) {
        const auto& waiting = save->saveConsumerObject.FarmConsumerList;
        // Going backwards keeps the indices still to be visited valid, since an erase moves only
        // entries already checked.
        for (int i = static_cast<int>(candidates.size()) - 1; i >= 1; --i) {
            const int id = candidates[static_cast<size_t>(i)]->id();
            if (std::any_of(waiting.begin(), waiting.end(),
                            [id](const ConsumerPtr& c) { return c && c->cid == id; }))
                candidates.erase(candidates.begin() + i);
        }
    }
    std::vector<std::shared_ptr<C_Consumer>> all;
    for (const auto& r : rows)
        if (r) all.push_back(r);
    // The level limit and the exclusion of waiting customers count only while at least two
    // candidates are left. With one or none, the draw is over every row.
    const auto& from = candidates.size() > 1 ? candidates : all;
    auto drawn = ListExtensions::GetRandomElementsByRate(
        from, [](const std::shared_ptr<C_Consumer>& c) { return c->rate(); }, 1);
    // Nothing has been saved up to here, so a failed draw leaves no trace.
    if (!drawn || drawn->empty()) return nullptr;
    const auto row = drawn->front();

    // What the customer wants: fish of the best ship's group, worth about its customer price.
    int shipId = player ? player->GetUnlockedPlaneId() : 1;
    // Ids below 2, such as when no ship is unlocked yet, fall back to ship 1.
    if (shipId < 2) shipId = 1;
    auto ship = GameTables::Main().cfgGameData().GetC_Plane(shipId);
    const BigNumber P = ship ? BigNumber::Parse(ship->consumer_need_price()) : BigNumber();
    // The upper bound of Range is exclusive, hence the + 1: a max_kind of 3 gives 1 to 3 kinds.
    // The inner max keeps the range valid when max_kind is 0 or less.
    const int k = eng::Random::Range(1, std::max(1, row->max_kind()) + 1);
    auto consumer = std::make_shared<User_Consumer>();
    consumer->id = index;
    consumer->cid = row->id();
    consumer->level = 1;
    consumer->goodsId = 1;
    consumer->fishes = WantedFishFrom(FishPoolOf(ship ? ship->id() : shipId), k, P);
    const double weight = LevelOneWeight();
    BigNumber pay;
    // The size bonus is added here once, and always for level 1: fish worth 200 with a weight of
    // 15 pay 230. Raising a kind's depot level does not change this pay.
    for (const auto& f : consumer->fishes) pay += f->fishPrice * (weight + 100) / 100.0;
    consumer->count = pay;
    if (RewardStuffPtr extra = CreateOtherReward()) consumer->otherRewardList.push_back(std::move(extra));
    // The customer has to be complete by now, because adding it also saves it. Without a save
    // manager it is still returned, but no list holds it.
    if (save) save->AddConsumer(consumer);
    return consumer;
}

// ---- serving ---------------------------------------------------------------------------------------

bool ConsumerManager::IsServable(const User_Consumer& consumer) {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!save) return false;
    // An amount equal to the stock is enough. Each entry is compared with the full stock by
    // itself, so the check relies on a customer wanting each kind once.
    for (const DepotFishPtr& want : consumer.fishes)
        if (want && save->GetDepotFishCountById(want->id) < want->fishCount) return false;
    return true;
}

bool ConsumerManager::CheckConsumerMet() const {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!save) return false;
    for (const ConsumerPtr& consumer : save->saveConsumerObject.FarmConsumerList)
        if (consumer && IsServable(*consumer)) return true;
    return false;
}

bool ConsumerManager::ServeConsumer(const ConsumerPtr& consumer, eng::Vec3 coinStart, eng::Vec3 rewardStart,
                                    eng::Vec3 cellStart) {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!consumer || !save || !IsServable(*consumer)) return false;
    // One write of the depot, the wallet and the customers for the whole serve.
    SaveBatchScope batch;
    for (const DepotFishPtr& want : consumer->fishes)
        if (want) save->CheckAndReduceDepotFish(want->id, want->fishCount);
    Deliver(consumer->goodsId, consumer->count, coinStart);
    for (const RewardStuffPtr& extra : consumer->otherRewardList) {
        if (!extra) continue;
        // The sum grows when the reward is paid, not when it is drawn, so extras of customers
        // still waiting are not in it.
        SetConsumerOtherRewardCount(extra->count.ToDouble());
        Deliver(extra->goodsId, extra->count, rewardStart);
        break;  // a customer carries at most one
    }
    if (ActivityManager::IsActivityInTime(GameData::E_Activity::SeasonPass))
        Deliver(kHeartGoods, BigNumber(10.0 * static_cast<double>(consumer->fishes.size())), cellStart);
    // Served means gone: the record leaves the saved list now, whatever happens to the cell.
    auto& list = save->saveConsumerObject.FarmConsumerList;
    // The match is by pointer, so the caller must pass the very object the saved list holds; a
    // copy with equal values would stay in the list.
    list.erase(std::remove(list.begin(), list.end(), consumer), list.end());
    save->SaveConsumer();
    if (QuestManager* quests = QuestManager::Instance()) quests->AddCompleteOrdersCount();
    if (PlayerManager* player = PlayerManager::Instance())
        player->SetUserAchievement(CfgGameData::E_Achieve::Customers, BigNumber(1));
    // Draws 0..29 of 100 ask for an ad, a 30 percent chance per serve.
    if (eng::Random::Range(0, 100) < 30)
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
    return true;
}

// ---- life ------------------------------------------------------------------------------------------

void ConsumerManager::OnEnable() {
    // CheckConsumerMet is overloaded: the handler is the version taking a double, not the depot's
    // poll. OnDisable has to pass the same name and handler to take it off again.
    if (TimeManager* tm = TimeManager::Instance())
        tm->RegisterTimeUpdate("Consumer", TimeHandler::Of(this, &ConsumerManager::CheckConsumerMet));
}

void ConsumerManager::OnDisable() {
    if (TimeManager* tm = TimeManager::Instance())
        tm->UnRegisterTimeUpdate("Consumer", TimeHandler::Of(this, &ConsumerManager::CheckConsumerMet));
}

HARBOUR_FEATURE(ConsumerManager) {
    features::AddManager<ConsumerManager>("ConsumerManager", features::Where::State);
    // The source is static and would outlive a reboot of the game state, so each boot clears it.
    features::AddBootReset("ConsumerManager", [] { ConsumerManager::fishPoolSource = nullptr; });
}
