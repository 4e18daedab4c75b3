/*
 * Keeps one saved entry per exchange-table row for the map and the season pass, and moves each
 * entry's reward lines from Disable to Enable to Claimed. Points or ship checks open lines,
 * ClaimLine pays them, and ClaimLostRewards turns what a season-pass run leaves open into inbox
 * entries. Entries and rows are joined by exchange id, and an entry whose row is gone is passed
 * over. Changes live in saveExchange until SaveData writes them, which it does only after LoadData
 * has run, and posted events tell listeners about them.
 */
#include "events/ExchangeManager.h"

#include <algorithm>

#include "data/config/GameTables.h"
#include "data/state/ActivityManager.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/RecordStore.h"
#include "data/state/RewardRoad.h"
#include "data/state/SaveRecords.h"
#include "data/state/StateKeys.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Image.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/Features.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"

namespace {

using E = GameData::E_Activity;
using State = ExchangeManager::E_RewardState;
using ID = ActionEnums::ActionID;

double Now() { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }

ExchangeManager::ExchangePtr NewEntry(int id, E type) {
    auto entry = std::make_shared<ExchangeManager::User_Exchange>();
    entry->exchangeId = id;
    entry->exchangeType = type;
    return entry;
}

// Pays one reward row: the icons fly from `from` and the road credits at once; without the effects
// (a scene without the harbour) the road alone credits.
eng::BigNumber Pay(const C_Rewards& reward, eng::Transform* from, bool& isCoin) {
    const eng::BigNumber amount = RewardAmountRule::Amount(reward);
    auto goods = GameTables::Main().gameData().GetC_Goods(reward.goods_id());
    isCoin = goods && goods->type() == GameData::E_GoodsType::Coin;
    // An unknown goods id credits nothing and leaves isCoin false, so the caller records no coin
    // amount for it.
    if (!goods) return amount;
    if (FxManager* fx = FxManager::Instance())
        fx->FxGetGoods(goods, amount, from ? from->position() : eng::Vec3{}, FxManager::E_FXType::Fly);
    else
        RewardRoad::CreditGoods(goods, amount);
    return amount;
}

}  // namespace

// ---- start-up and storage ----------------------------------------------------------------------

void ExchangeManager::InitData() {
    // The order matters: LoadData builds and extends the lists from these rows, and
    // CheckAndResetClaimed then edits the lists LoadData produced.
    cfgExchangeList.clear();
    GameTables::Main().gameData().GetC_ExchangeItems(cfgExchangeList);
    LoadData();
    CheckAndResetClaimed();
    // The callbacks look the manager up when called instead of capturing this, so they stay valid
    // after it is gone. Without a manager everything counts as claimed.
    for (E exchange : {E::SimpleExchange, E::SeasonPass})
        FuncOpenOutlets::allRewardClaimed[exchange] = [exchange] {
            ExchangeManager* m = Instance();
            return !m || m->IsAllActRewardClaimed(exchange);
        };
    // ResetUserExchange drops the old entries with their states, so the leftovers of a run have to
    // be carried out by ClaimLostRewards before the reset, or they are lost.
    ActivityOutlets::events[E::SeasonPass] = {
        [] { return Instance() != nullptr; },
        [] {
            if (ExchangeManager* m = Instance()) m->ResetUserExchange(E::SeasonPass);
        },
        [] {
            if (ExchangeManager* m = Instance()) m->ClaimLostRewards(E::SeasonPass);
        },
    };
    ActionManagerExtension::PostActionEvent(this, ID::UpdateExchangeState, ActionArgs{0.0f});
}

void ExchangeManager::LoadData() {
    std::string error;
    // Read into a local, so a failed read cannot leave saveExchange half filled; any result but
    // Loaded starts from an empty record.
    SaveExchange stored;
    if (staterecord::Read(SaveJsonKey, "SaveExchange", stored, error) == staterecord::ReadResult::Loaded)
        saveExchange = std::move(stored);
    else
        saveExchange = SaveExchange{};
    // Entries a damaged text may have left empty are of no use.
    for (ExchangeList* list : {&saveExchange.SimpleExchangesList, &saveExchange.SeasonPassExchangeList})
        std::erase_if(*list, [](const ExchangePtr& e) { return !e; });
    // Set before the resets below, because ResetUserExchange ends in SaveData, which refuses to
    // write until this is true.
    loaded = true;

    auto& simple = saveExchange.SimpleExchangesList;
    // An empty list is built afresh. One with fewer entries than the table has rows, say 10
    // against 12, keeps its progress and gains the rows whose ids it lacks.
    if (simple.empty())
        ResetUserExchange(E::SimpleExchange);
    else if (simple.size() < GetCfgExchangeListByType(E::SimpleExchange).size())
        AddNewItemsFromBToA(simple, E::SimpleExchange);
    // Season-pass rows added to the table reach the list at the next run's reset.
    if (saveExchange.SeasonPassExchangeList.empty()) ResetUserExchange(E::SeasonPass);
}

void ExchangeManager::AddNewItemsFromBToA(ExchangeList& list, E type) {
    for (const auto& row : GetCfgExchangeListByType(type)) {
        // Matched by id and not by position. New entries go to the end, locked, so list order can
        // differ from table order. Nothing is saved here; the additions are written with the next
        // SaveData.
        const bool known = std::any_of(list.begin(), list.end(),
                                       [&](const ExchangePtr& e) { return e->exchangeId == row->id(); });
        if (!known) list.push_back(NewEntry(row->id(), type));
    }
}

void ExchangeManager::SaveData() {
    // Until the load, saveExchange is only an empty default, and writing it would replace the
    // stored progress.
    if (!loaded) {
        eng::log::Warning("The exchange record is not loaded yet. Your change is lost.");
        return;
    }
    staterecord::Write(SaveJsonKey, saveExchange);
}

std::string ExchangeManager::ScoreKey(E type) {
    return "exchange_" + statekeys::ActivityKeyName(type) + "_score";
}
void ExchangeManager::SetExchangeScore(E type, int score) {
    eng::Stores::Secure().SetInt(ScoreKey(type), score);
}
int ExchangeManager::GetExchangeScore(E type) { return eng::Stores::Secure().GetInt(ScoreKey(type), 0); }

void ExchangeManager::ResetUserExchange(E type) {
    // Any type gets its score key zeroed, but only the map and the season pass have a list to
    // rebuild. The key is separate from the exchangeScore of the entries, which AddExchangeScore
    // fills without touching the key.
    SetExchangeScore(type, 0);
    ExchangeList* list = GetUserExchangeListByType(type);
    if (list) {
        list->clear();
        for (const auto& row : GetCfgExchangeListByType(type)) list->push_back(NewEntry(row->id(), type));
    }
    SaveData();
}

// Installs from before the registration time was kept had claimed pre lines re-opened once. The
// registration time alone cannot tell that this already ran while the device clock reads before
// the "not set" marker (the time stored then reads as not set again), so a done mark keeps it to
// one run: otherwise every start would re-open the lines and pay them twice.
void ExchangeManager::CheckAndResetClaimed() {
    auto& store = eng::Stores::Secure();
    if (store.GetBool(RepairDoneKey, false)) return;
    PlayerManager* player = PlayerManager::Instance();
    const double registered = player ? player->GetRegTime() : 0;
    if (registered <= GameConfig::DefaultUtcTimeStamp) {
        for (const auto& e : saveExchange.SeasonPassExchangeList)
            if (e->preRewardState == State::Claimed) e->preRewardState = State::Enable;
        SaveData();
        if (player) player->SetRegTime();
    }
    // Set even when no line had to be re-opened, so an install that already has its registration
    // time also skips this on later starts.
    store.SetBool(RepairDoneKey, true);
}

// A kill in the background must not lose the hearts gathered since the last write.
void ExchangeManager::OnApplicationPause(bool paused) {
    if (!paused || !loaded) return;
    SaveData();
    eng::Stores::Secure().Save();
}
void ExchangeManager::OnApplicationQuit() {
    // SaveData would refuse an unloaded record anyway; checking here avoids its warning.
    if (loaded) SaveData();
}
void ExchangeManager::OnDisable() {
    if (loaded) SaveData();
}

// ---- progress ------------------------------------------------------------------------------------

void ExchangeManager::AddExchangeScore(E type, int score) {
    // Works tier by tier through recursion: points go to the lowest locked tier, and what exceeds
    // its need is passed to another call. With needs 10 and 20 and the first tier at 8, adding 7
    // makes 15: the first tier opens at 10, 5 go to the second, and that last call posts the
    // collected steps 1.0 and 0.25. When the window is closed or no locked tier is left, the
    // remaining points are discarded, and the steps are cleared so that they cannot show up in the
    // next chain.
    auto drop = [this] { tempSliderValue.clear(); };
    if (!ActivityManager::IsActivityInTime(type)) return drop();
    ExchangePtr top = GetTopUserExchange(type);
    auto row = top ? GetCfgExchangeById(top->exchangeId) : nullptr;
    if (!top || !row) return drop();

    // Summed in 64 bits, because two int values can add up to more than an int holds.
    const long long total = static_cast<long long>(top->exchangeScore) + score;
    const int need = row->score();
    // Reaching the need exactly does not open the tier. With need 10, a total of 10 is stored as a
    // full bar, and the next point opens the tier and carries 1 over. This branch does not save,
    // so the partial score waits for a later write.
    if (total <= need) {
        top->exchangeScore = static_cast<int>(total);
        // A tier without a need shows a full bar until its first point.
        tempSliderValue.push_back(need > 0 ? static_cast<float>(total) / static_cast<float>(need) : 1.0f);
        ActionManagerExtension::PostActionEvent(this, ID::UpdateExchangeState, ActionArgs{tempSliderValue});
        tempSliderValue.clear();
    } else {
        // Only a locked line that has rewards opens. A line already claimed is not opened again,
        // and a mid or adv line without rewards stays Disable.
        auto open = [](State& s, const auto& rewards) {
            if (!rewards.empty() && s == State::Disable) s = State::Enable;
        };
        open(top->preRewardState, row->pre_reward());
        open(top->midRewardState, row->mid_reward());
        open(top->advRewardState, row->adv_reward());
        // A tier without free rewards is reached with nothing to claim: it must leave the locked
        // ones, or the rest of the points would land on it again and again.
        if (row->pre_reward().empty() && top->preRewardState == State::Disable)
            top->preRewardState = State::Claimed;
        // Stored as the need and not as the overshoot, so the points carried on are not counted
        // twice when ScoreOf adds up the list.
        top->exchangeScore = need;
        SaveData();
        tempSliderValue.push_back(1.0f);
        const long long rest = total - need;
        // The recursion ends because this tier's pre line is no longer Disable, so
        // GetTopUserExchange returns another tier or null. The rest is at least 1 here, and it is
        // capped to fit the int parameter.
        AddExchangeScore(type, static_cast<int>(std::min<long long>(rest, INT32_MAX)));
    }
    // Every call that was not dropped posts this on its way out, so a score that passes several
    // tiers posts it more than once.
    ActionManagerExtension::PostActionEvent(this, ID::UpdateButtonMsgImageState, ActionArgs{type});
}

void ExchangeManager::CheckExchangeRequests(E type) {
    if (type != E::SimpleExchange) return;
    PlayerManager* player = PlayerManager::Instance();
    // Without a player manager only ship 1 counts as reached.
    const int best = player ? player->GetUnlockedPlaneId() : 1;
    for (const auto& row : GetCfgExchangeListByType(E::SimpleExchange)) {
        ExchangePtr entry = GetUserExchangeById(E::SimpleExchange, row->id());
        // Nodes that are open or claimed are left alone, which also freezes their exchangeScore at
        // the value of the check that opened them.
        if (!entry || entry->preRewardState != State::Disable) continue;
        bool met = true;
        for (const auto& request : row->request()) {
            // Other kinds of request are ignored, and every PlaneLevel request must be met: with
            // needs 5 and 8, a best ship of 6 keeps the node locked. A node without such a request
            // opens at the first check, since met starts true.
            if (!request || request->type() != GameData::E_Request::PlaneLevel) continue;
            entry->exchangeScore = best;
            if (best < request->param_id()) met = false;
        }
        // All three lines open together whether or not they have rewards, unlike season-pass
        // tiers, where empty lines are not enabled.
        if (met) entry->preRewardState = entry->midRewardState = entry->advRewardState = State::Enable;
    }
    SaveData();
    ActionManagerExtension::PostActionEvent(this, ID::UpdateButtonMsgImageState,
                                            ActionArgs{E::SimpleExchange});
}

// ---- claims --------------------------------------------------------------------------------------

void ExchangeManager::GetExchangePreRewards(E type, int cfgExchangeId, eng::Transform* startPos) {
    ClaimLine(type, cfgExchangeId, startPos, Line::Pre);
}
void ExchangeManager::GetExchangeMidRewards(E type, int cfgExchangeId, eng::Transform* startPos) {
    ClaimLine(type, cfgExchangeId, startPos, Line::Mid);
}
void ExchangeManager::GetExchangeAdvRewards(E type, int cfgExchangeId, eng::Transform* startPos) {
    ClaimLine(type, cfgExchangeId, startPos, Line::Adv);
}

// The shared body of the three claims. It binds the state, the coin field and the rewards of the
// chosen line by reference, so changes land in the saved entry itself. Only an Enable line pays;
// for a locked or claimed one, or an unknown id, nothing is credited, but the save and the events
// still follow. A type without a list returns at once.
void ExchangeManager::ClaimLine(E type, int cfgExchangeId, eng::Transform* startPos, Line line) {
    if (!GetUserExchangeListByType(type)) return;
    ExchangePtr entry = GetUserExchangeById(type, cfgExchangeId);
    auto row = GetCfgExchangeById(cfgExchangeId);
    if (entry && row) {
        State& state = line == Line::Pre   ? entry->preRewardState
                       : line == Line::Mid ? entry->midRewardState
                                           : entry->advRewardState;
        eng::BigNumber& coin = line == Line::Pre   ? entry->exchangePreCoin
                               : line == Line::Mid ? entry->exchangeMidCoin
                                                   : entry->exchangeAdvCoin;
        const auto& rewards = line == Line::Pre   ? row->pre_reward()
                              : line == Line::Mid ? row->mid_reward()
                                                  : row->adv_reward();
        if (state == State::Enable) {
            // Marked first: a credit that reaches back into this model sees the line as taken.
            state = State::Claimed;
            for (const auto& reward : rewards) {
                if (!reward) continue;
                bool isCoin = false;
                eng::BigNumber paid = Pay(*reward, startPos, isCoin);
                // Replaces the stored amount instead of adding to it: coin rewards of 100 and then
                // 50 leave 50 here.
                if (isCoin) coin = paid;
            }
        }
    }
    SaveData();
    ActionManagerExtension::PostActionEvent(this, ID::UpdateButtonMsgImageState, ActionArgs{type});
    // Only the pre line of a map node sends this extra event; mid and adv claims send just the
    // button update.
    if (line == Line::Pre && type == E::SimpleExchange)
        ActionManagerExtension::PostActionEvent(this, ID::UpdateSimpleExchangeInfo,
                                                ActionArgs{cfgExchangeId});
}

void ExchangeManager::ClaimLostRewards(E type) {
    if (type != E::SeasonPass) return;
    // What the player earned and left unclaimed goes to the inbox, one entry per line; the run end
    // opens nothing over the harbour.
    RowList<C_Rewards> pre, mid;
    // Gathers the rewards of an open line and marks it Claimed, so a second call finds nothing
    // left to carry. Locked lines keep their state, because they were not earned.
    auto carry = [](State& state, const RowList<C_Rewards>& rewards, RowList<C_Rewards>& into) {
        if (state != State::Enable) return;
        for (const auto& r : rewards)
            if (r) into.push_back(r);
        state = State::Claimed;
    };
    for (const auto& e : saveExchange.SeasonPassExchangeList) {
        auto row = GetCfgExchangeById(e->exchangeId);
        // An entry whose row is no longer in the table has no rewards to look up and keeps its
        // state.
        if (!row) continue;
        carry(e->preRewardState, row->pre_reward(), pre);
        carry(e->midRewardState, row->mid_reward(), mid);
    }
    if (GameSaveAndLoadManager* saves = GameSaveAndLoadManager::Instance()) {
        // The pairs point at the two local lists, so nothing is copied here. A line with nothing
        // left over makes no inbox entry.
        for (auto [list, name] : {std::pair{&pre, "Free Pass"}, std::pair{&mid, "Tidewarden"}}) {
            if (list->empty()) continue;
            saves->AddLostReward(E::SeasonPass, *list);
            // Naming through back() depends on AddLostReward having just placed its entry at the
            // end, so nothing may be added between the two calls.
            saves->saveLostRewardData.lostRewardStuffList.back()->name = name;
            saves->SaveLostReward();
        }
    }
    SaveData();
}

// ---- questions -----------------------------------------------------------------------------------

bool ExchangeManager::IsAllActRewardClaimed(E type) const {
    // For the map, two refresh times count along with the open pre lines: one that lies before now
    // means there is something to collect, so a time of 100 at now 101 gives false. Open mid and
    // adv lines of the map are not looked at.
    if (type == E::SimpleExchange) {
        for (const auto& e : saveExchange.SimpleExchangesList)
            if (e->preRewardState == State::Enable) return false;
        const double now = Now();
        if (GameSaveAndLoadManager::GetCatFishingRefresh() < now) return false;
        if (GameSaveAndLoadManager::GetMapCatRefreshTime() < now) return false;
        return true;
    }
    // An open pre or mid line counts here, an open adv line does not. Types other than the two
    // handled here fall through to true.
    if (type == E::SeasonPass) {
        for (const auto& e : saveExchange.SeasonPassExchangeList)
            if (e->preRewardState == State::Enable || e->midRewardState == State::Enable) return false;
    }
    return true;
}

ExchangeManager::ExchangeList* ExchangeManager::GetUserExchangeListByType(E type) {
    if (type == E::SimpleExchange) return &saveExchange.SimpleExchangesList;
    if (type == E::SeasonPass) return &saveExchange.SeasonPassExchangeList;
    return nullptr;
}

ExchangeManager::ExchangePtr ExchangeManager::GetUserExchangeById(E type, int exchangeId) {
    ExchangeList* list = GetUserExchangeListByType(type);
    if (!list) return nullptr;
    for (const auto& e : *list)
        if (e->exchangeId == exchangeId) return e;
    return nullptr;
}

// Compares ids instead of taking the first match, because the list follows table order and not id
// order. The result shares the saved entry, so what AddExchangeScore writes through it changes the
// record.
ExchangeManager::ExchangePtr ExchangeManager::GetTopUserExchange(E type) {
    const ExchangeList& list =
        type == E::SimpleExchange ? saveExchange.SimpleExchangesList : saveExchange.SeasonPassExchangeList;
    ExchangePtr best;
    for (const auto& e : list)
        if (e->preRewardState == State::Disable && (!best || e->exchangeId < best->exchangeId)) best = e;
    return best;
}

// The result is a position in the list, not an exchange id. For the states claimed, open, locked,
// locked, last is 1 and the result 2; with all four reached, last is 3 and the cap keeps the
// result at 3. The scan runs to the end, so a locked entry between reached ones does not stop it.
int ExchangeManager::GetTopExchangeId(E type) {
    ExchangeList* list = GetUserExchangeListByType(type);
    if (!list) return -1;
    if (list->empty()) return -1;
    int last = -1;
    for (int i = 0; i < static_cast<int>(list->size()); ++i)
        if ((*list)[i]->preRewardState != State::Disable) last = i;
    if (last < 0) return 0;
    return std::min(last + 1, static_cast<int>(list->size()) - 1);
}

// Passed tiers hold their full need and the current one its part, so needs of 10 and 20 passed and
// 5 points in the third give 35. A type without a list gives 0.
long long ExchangeManager::ScoreOf(E type) {
    long long sum = 0;
    if (ExchangeList* list = GetUserExchangeListByType(type))
        for (const auto& e : *list) sum += e->exchangeScore;
    return sum;
}

// Filling on demand lets lookups work before InitData has run. The reference is to the member
// itself, which InitData clears and refills, so callers should not keep iterators into it across
// start-up.
const RowList<C_Exchange>& ExchangeManager::CfgExchangeList() {
    if (cfgExchangeList.empty()) GameTables::Main().gameData().GetC_ExchangeItems(cfgExchangeList);
    return cfgExchangeList;
}

RowList<C_Exchange> ExchangeManager::GetCfgExchangeListByType(E type) {
    RowList<C_Exchange> out;
    for (const auto& row : CfgExchangeList())
        if (row && row->activity_type() == type) out.push_back(row);
    return out;
}

std::shared_ptr<C_Exchange> ExchangeManager::GetCfgExchangeById(int id) {
    for (const auto& row : CfgExchangeList())
        if (row && row->id() == id) return row;
    return nullptr;
}

std::shared_ptr<C_Exchange> ExchangeManager::GetCfgExchangeByOrderidAndType(int orderId, E type) {
    for (const auto& row : CfgExchangeList())
        if (row && row->order_id() == orderId && row->activity_type() == type) return row;
    return nullptr;
}

HARBOUR_FEATURE(ExchangeManager) {
    // Ties InitData to the Exchange start-up step; until it runs, saveExchange is empty and
    // SaveData refuses to write.
    features::AddManager<ExchangeManager>("ExchangeManager", features::Where::State,
                                          features::startup::Exchange, &ExchangeManager::InitData);
    // Hearts score at the credit; only their icons land later.
    RewardHooks::SeasonPassScore = [](int hearts) {
        // The manager is looked up at each credit, so hearts credited while there is none add no
        // score.
        if (ExchangeManager* m = ExchangeManager::Instance()) m->AddExchangeScore(E::SeasonPass, hearts);
    };
    // The season pass's heart counter on the top bar, where hearts fly to.
    features::RegisterBanner(
        {"Hearts", 10, [](eng::Object* top, UIManager& ui) {
             using namespace uistyle;
             eng::Object* pill = Place(top, "Hearts", {0, 1}, {650, -196}, {110, 96});
             AddImage(pill, {0.05f, 0.16f, 0.30f, 0.78f}, "hud_counter_bg");
             eng::Object* heart = Place(pill, "HeartIcon", {0.5f, 0.5f}, {0, 0}, {90, 90});
             // The icon takes no raycasts, so it does not catch touches meant for what lies
             // beneath it.
             AddImage(heart, kRed, "heart")->SetRaycastTarget(false);
             ui.HeartIcon = heart->transform();
         }});
}
