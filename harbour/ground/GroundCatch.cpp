// What the ships catch: the draw at a fishing place and the route they sail.
#include <algorithm>
#include <cmath>

#include "data/config/GameTables.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "engine/util/PathFollower.h"
#include "engine/util/Random.h"
#include "framework/util/ListExtensions.h"
#include "harbour/ground/FarmManager.h"
#include "harbour/ground/GroundManager.h"

namespace {
// Scans the whole table and gives the first row whose id matches. Null entries are skipped, and an
// unknown id gives null, which the caller has to handle.
std::shared_ptr<C_Plane> PlaneRow(int id) {
    for (const auto& row : GameTables::Main().GetCfgPlaneList())
        if (row && row->id() == id) return row;
    return nullptr;
}
}  // namespace

// Weighted draw of one fish group for a ship. With weights 50, 30 and 20 the sum is 100; a draw of
// 60 passes the first group (50 is not above 60) and stops at the second (80 is). A ship without a
// row or without groups gives 0.
int GroundManager::GetAviableFishGroup(int id) const {
    auto plane = PlaneRow(id);
    if (!plane) return 0;
    const std::vector<int>& groups = plane->fish_group();
    const std::vector<int>& weights = plane->fish_group_weight();
    if (groups.empty()) return 0;
    int sum = 0;
    for (int w : weights) sum += w;
    const int r = eng::Random::Range(0, sum);
    int running = 0;
    // Stops at the shorter of the two lists, so a table row with unequal lengths never reads past
    // either one.
    for (size_t i = 0; i < weights.size() && i < groups.size(); ++i) {
        running += weights[i];
        if (running > r) return groups[i];
    }
    // Reached when no running total passed the draw, for instance with an empty weight list; the
    // first group then stands in.
    return groups[0];
}

// The group is drawn anew on each call, so two calls for the same ship can return different fish.
// Hold on to the result when several steps must agree on one group.
std::vector<std::shared_ptr<C_Fish>> GroundManager::GetAviableCfgFishList(int id) const {
    const int group = GetAviableFishGroup(id);
    std::vector<std::shared_ptr<C_Fish>> out;
    for (const auto& row : GameTables::Main().GetCfgFishList())
        if (row && row->group() == group) out.push_back(row);
    return out;
}

// One pass of one ship: either gold worth the earning, or as many of one fish as that earning buys
// at the fish's price. Null means no catch, and callers must be ready for it.
RewardStuffPtr GroundManager::GetRndFishAndGold(int id) {
    auto level = GetCfgPlaneLevel(id);
    if (!level) return nullptr;
    // The spread of a quarter either way is applied before gold or fish is chosen, so both kinds
    // of catch vary alike.
    const eng::BigNumber earning = eng::BigNumber::Parse(level->fishing_earning()) *
                                   static_cast<double>(eng::Random::Range(0.75f, 1.25f));
    // About one pass in five brings gold; here the count is the earning itself, not a number of
    // pieces.
    if (eng::Random::Range(0, 1000) > 800) return std::make_shared<User_RewardStuff>(0, 1, earning);
    const auto fishes = GetAviableCfgFishList(id);
    if (fishes.empty()) return nullptr;
    auto chosen = ListExtensions::GetRandomElementsByRate(
        fishes, [](const std::shared_ptr<C_Fish>& f) { return f->rate(); }, 1);
    if (!chosen || chosen->empty()) return nullptr;
    const auto& fish = chosen->front();
    const eng::BigNumber price = eng::BigNumber::Parse(fish->price());
    // Guards the division below: a fish priced at zero or less would give no meaningful count.
    if (!(price > eng::BigNumber(0))) return nullptr;
    // An earning of 1000 and a price of 40 give 25 fish. The quotient is not rounded here, and
    // anything below one fish counts as no catch.
    const eng::BigNumber count = earning / price;
    if (count < eng::BigNumber(1)) return nullptr;
    return std::make_shared<User_RewardStuff>(fish->id(), 99, count);
}

// Without save data the ground counts as full, so a caller that asks first adds nothing it could
// not store.
bool GroundManager::IsGroundFull() {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!save) return true;
    return static_cast<int>(save->saveFarmStuff.farmStuffList.size()) >= save->GetFarmCapacity();
}

// Built on the first call and shared from then on; moving a marker afterwards does not change the
// route. When the root is not there, nothing is cached, so a later call can still build it.
std::shared_ptr<const eng::CatmullRomPath> GroundManager::GetRoute() {
    if (route_) return route_;
    eng::Object* root = path.get();
    if (!root) return nullptr;
    // Looks only at direct children and takes the first one with the name. A missing marker falls
    // back to the fixed point, which keeps the number and order of points the same.
    auto at = [&](const std::string& name, eng::Vec3 fallback) {
        for (eng::Transform* c : root->transform()->children())
            if (c->gameObject()->name() == name) return c->position();
        return fallback;
    };
    // Start line, winding up the west side past places 1 and 4, over the flip marker, winding
    // down the east side past places 3 and 2, the finish line, then back along the bottom of the
    // sea with a bend up round the middle. All of it stays on the water, clear of the dock and
    // its berths; the bends give the lap its length (about RouteSecondsAtSpeed1 units).
    const eng::Vec3 start = at("StartGoal", {-2.3f, -1.05f, 0});
    const eng::Vec3 finish = at("FinishGoal", {2.3f, -1.05f, 0});
    std::vector<eng::Vec3> pts = {
        start,
        at("FishingPlace1", {-1.4f, -0.2f, 0}),
        {-2.3f, 0.7f, 0},
        at("FishingPlace4", {-1.3f, 1.5f, 0}),
        {-0.9f, 2.35f, 0},
        at("FlipTag", {0, 1.6f, 0}),
        {0.9f, 2.35f, 0},
        at("FishingPlace3", {1.3f, 1.5f, 0}),
        {2.3f, 0.7f, 0},
        at("FishingPlace2", {1.4f, -0.2f, 0}),
        finish,
        {1.4f, -1.5f, 0},
        {0.6f, -0.2f, 0},
        {0, 0.8f, 0},
        {-0.6f, -0.2f, 0},
        {-1.4f, -1.5f, 0},
    };
    route_ = std::make_shared<eng::CatmullRomPath>(std::move(pts), true);
    return route_;
}

// How many draws one ship has earned while the app was away. If a pass takes 20 s, 90 s away make
// 4 whole passes, and a share of 3 cuts that to 3.
int GroundManager::OfflinePassCount(double seconds, float speed, int share) {
    // Written as "not greater than" so that a NaN speed or time also ends here, and no division by
    // a zero speed follows.
    if (!(speed > 0.f) || share < 1 || !(seconds > 0)) return 0;
    const double away = std::min(seconds, OfflineCapSeconds);
    const float passSeconds = RouteSecondsAtSpeed1 / speed;
    // Whole passes only: an absence shorter than one pass draws nothing, so switching the app
    // out and in earns nothing extra.
    const double passes = std::floor(away / static_cast<double>(passSeconds));
    // The cap is applied while the value is still a double, so a huge pass count never reaches the
    // cast to int.
    return static_cast<int>(std::min(passes, static_cast<double>(share)));
}

// Draws the catch of the ships that were sailing, without storing it. No value means there was no
// save, no sailing ship or too little room; an empty list means the ships could draw but caught
// nothing.
std::optional<RewardStuffList> GroundManager::CreateOfflineDropStuffList(double seconds) {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!save) return std::nullopt;
    const double away = std::min(std::max(seconds, 0.0), OfflineCapSeconds);
    const int free = save->GetFarmCapacity() - static_cast<int>(save->saveFarmStuff.farmStuffList.size());
    if (free < 1) return std::nullopt;
    std::vector<ParkingPlanePtr> sailing;
    for (const auto& p : save->userParkingSaveObj.listParkingPlanes)
        if (p && p->flying) sailing.push_back(p);
    const int n = static_cast<int>(sailing.size());
    if (n < 1 || free <= n) return std::nullopt;
    // Each sailing ship gets an equal part of the free room, rounded down: 10 free places and 3
    // ships give 3 each, so at most 9 are drawn. With 5 places the share would be 1, and nothing
    // is drawn at all.
    const int share = free / n;
    if (share < 2) return std::nullopt;
    GoodsManager* goods = GoodsManager::Instance();
    auto bait = goods ? goods->GetCfgBaitById(goods->GetCurrentBaitId()) : nullptr;
    int baitDraws = 0;
    if (bait) {
        // The bait held is split evenly too: 7 pieces over 3 ships boost the first 2 passes of
        // each.
        auto held = goods->GetUserGoodsById(bait->gid());
        // Truncated to a whole count first; a hoard beyond any int still fits.
        baitDraws = held ? static_cast<int>(std::clamp(held->count.ToDouble(), 0.0, 1e9)) / n : 0;
    }
    RewardStuffList list;
    for (const auto& ship : sailing) {
        auto row = GetCfgPlaneLevel(ship->id);
        if (!row) continue;
        const int passes = OfflinePassCount(away, row->speed(), share);
        for (int i = 0; i < passes; ++i) {
            RewardStuffPtr stuff = GetRndFishAndGold(ship->id);
            if (!stuff) continue;
            // The index counts passes, not catches, so a pass that caught nothing still uses up a
            // boosted one. A bait row can only have come from a live goods manager, hence no
            // second null check.
            if (bait && i < baitDraws)
                stuff->count = stuff->count * static_cast<double>(goods->GetFishingRateByBait());
            list.push_back(stuff);
        }
    }
    return list;
}

// The ships that have a berth, highest id first, cut to the number of slots the player's row
// allows. The entries are the saved records themselves, so changing one changes the save data.
std::vector<ParkingPlanePtr> GroundManager::GetAviableParkingPlaneList() const {
    std::vector<ParkingPlanePtr> ships;
    if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance())
        for (const auto& p : save->userParkingSaveObj.listParkingPlanes)
            if (p && p->parkingIndex >= 0) ships.push_back(p);
    std::stable_sort(ships.begin(), ships.end(),
                     [](const ParkingPlanePtr& a, const ParkingPlanePtr& b) { return a->id > b->id; });
    auto row = PlayerManager::CurrentPlayerRow();
    // A negative slot count is raised to 0 before the cast, since as an unsigned size it would
    // become enormous and lift the limit. Without a player row the list ends up empty.
    const size_t slots = row ? static_cast<size_t>(std::max(row->slots(), 0)) : 0;
    if (ships.size() > slots) ships.resize(slots);
    return ships;
}

// Estimates what the berthed ships would catch in the given time. Ten draws per ship stand for all
// its passes, which bounds the work however long the time is. Nothing is credited here.
RewardStuffList GroundManager::GetRubyBuyRewardList(double seconds) {
    RewardStuffList list;
    for (const auto& ship : GetAviableParkingPlaneList()) {
        auto row = GetCfgPlaneLevel(ship->id);
        if (!row || !(row->speed() > 0.f)) continue;
        const float passSeconds = RouteSecondsAtSpeed1 / row->speed();
        // For 600 s and a pass of 20 s there are 30 passes, so each of the ten draws is multiplied
        // by 3. Part passes count here, unlike in OfflinePassCount.
        const double factor = seconds / static_cast<double>(passSeconds) / 10.0;
        for (int i = 0; i < 10; ++i) {
            RewardStuffPtr stuff = GetRndFishAndGold(ship->id);
            if (!stuff) break;
            stuff->count = stuff->count * factor;
            // Catches with the same fishId are summed across all ships, so the result holds one
            // entry per id.
            auto same = std::find_if(list.begin(), list.end(),
                                     [&](const RewardStuffPtr& e) { return e->fishId == stuff->fishId; });
            if (same != list.end())
                (*same)->count = (*same)->count + stuff->count;
            else
                list.push_back(stuff);
        }
    }
    return list;
}

void GroundManager::CheckOfflineDropStuff(int seconds) {
    auto list = CreateOfflineDropStuffList(static_cast<double>(std::max(seconds, 0)));
    if (!list || list->empty()) return;
    // The list is moved into the coroutine's own parameter, because the work goes on over later
    // frames, after this call has returned.
    StartCoroutine(SpawnOfflineFarmStuffGo(std::move(*list)));
}

// Stores and shows the catch ten entries a frame; 25 entries take batches of 10, 10 and 5.
eng::Routine GroundManager::SpawnOfflineFarmStuffGo(RewardStuffList list) {
    for (size_t i = 0; i < list.size(); i += 10) {
        // Fetched again for each batch, as the manager may have gone while the coroutine was
        // waiting.
        GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
        if (!save) co_return;
        {
            // The inner braces end this scope before the wait below, so no batch stays open across
            // frames.
            SaveBatchScope batch;
            for (size_t j = i; j < list.size() && j < i + 10; ++j) {
                // The list size before and after tells whether the entry was taken. Only a stored
                // entry gets an object on the ground.
                const size_t before = save->saveFarmStuff.farmStuffList.size();
                save->AddFarmStuff(list[j]);
                if (save->saveFarmStuff.farmStuffList.size() == before) continue;  // refused: ground full
                if (FarmManager* farm = FarmManager::Instance())
                    farm->CheckAndSpawnFarmStuffGo(list[j], false);
            }
        }
        co_await eng::NextFrame();
    }
    if (FarmManager* farm = FarmManager::Instance()) farm->SetFishCount();
}
