/*
 * Keeps the stored state of the lucky-spin wheel: it fills the cells by weighted draws, decides
 * which full cell a spin wins, and pays that cell out. Start-up runs in a fixed order: table rows,
 * stored record, a prize still held from a cut-off spin, then the timed refresh. A paid spin goes
 * through GetRandomIndex, HoldPrize and GetRewards, and the payout clears the hold in the same
 * save that uses up the cell. Changes are announced through posted events.
 */
#include "tasks/RouletteManager.h"

#include <algorithm>

#include "data/config/GameTables.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/GameConfig.h"
#include "data/state/RecordStore.h"
#include "data/state/RewardRoad.h"
#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "engine/util/Random.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/Features.h"
#include "framework/core/TimeManager.h"
#include "framework/util/Deadline.h"
#include "framework/util/ListExtensions.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"
#include "tasks/QuestManager.h"

using ID = ActionEnums::ActionID;

void RouletteManager::InitData() {
    cfgDropStuffList.clear();
    // The rows must be in place before loadData, because a due refresh inside it fills the wheel
    // from them at once.
    GameTables::Main().gameData().GetC_RouletteItems(cfgDropStuffList);
    FuncOpenOutlets::allRewardClaimed[GameData::E_Activity::Roulette] = [] {
        RouletteManager* m = Instance();
        return !m || m->IsAllRewardClaimed();
    };
    loadData();
}

void RouletteManager::loadData() {
    std::string error;
    staterecord::Read(SaveJsonKey, "Save_RouletteData", saveRouletteData, error);
    // A cell whose row could not be stored is of no use on the wheel.
    std::erase_if(saveRouletteData.RouletteList, [](const CellPtr& c) { return !c || !c->dropData; });
    // From here saveData accepts writes, which both calls below depend on. The held prize comes
    // first: a refresh clears the list, and the cell the prize came from could then no longer be
    // found and used up.
    loaded = true;
    PayHeldPrize();
    CheckRefresh();
}

void RouletteManager::HoldPrize(int index) {
    const auto& list = saveRouletteData.RouletteList;
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    saveRouletteData.heldIndex = index;
    // The row itself is kept beside the index, so the prize can still be paid after the wheel has
    // been refilled or its positions have shifted.
    saveRouletteData.heldPrize = list[static_cast<size_t>(index)]->dropData;
    saveData();
}

void RouletteManager::PayHeldPrize() {
    auto& d = saveRouletteData;
    const std::shared_ptr<C_Roulette> prize = d.heldPrize;
    const int index = d.heldIndex;
    if (!prize) {
        d.heldIndex = -1;
        return;
    }
    eng::log::Info("[Roulette] paying the prize of a spin cut off by the last exit: goods " +
                   std::to_string(prize->goods_id()) + " x" + std::to_string(prize->count()));
    const auto& list = d.RouletteList;
    if (index >= 0 && index < static_cast<int>(list.size())) {
        const CellPtr& cell = list[static_cast<size_t>(index)];
        // The index alone proves nothing, since loading may have dropped unusable cells and
        // shifted the rest. Only a full cell with the same goods and count is taken as the source,
        // and GetRewards then uses it up.
        if (cell->left > 0 && cell->dropData->goods_id() == prize->goods_id() &&
            cell->dropData->count() == prize->count()) {
            GetRewards(index, nullptr);
            return;
        }
    }
    // The wheel it came from is gone: the prize is paid all the same.
    RewardRoad::CreditGoodsById(prize->goods_id(), eng::BigNumber(static_cast<double>(prize->count())));
    d.heldIndex = -1;
    d.heldPrize = nullptr;
    // This call also saves the record, so the cleared hold is written along with the flag and the
    // prize is not paid again at the next start.
    SetTodayLuckySpin(false);
    if (QuestManager* q = QuestManager::Instance()) q->AddPlayRouletteCount();
}

void RouletteManager::saveData() {
    if (!loaded) {
        eng::log::Warning("Inventor can not be altered bevore it is loaded. Your change is lost.");
        return;
    }
    staterecord::Write(SaveJsonKey, saveRouletteData);
}

double RouletteManager::GetRouletteRefreshTime() {
    double t = eng::Stores::Secure().GetDouble(RefreshTimeKey, 0);
    if (deadline::Cap(t, GameConfig::RouletteRefreshTime, Utility::TimeRelate::GetCurrentTimeInSeconds()))
        SetRouletteRefreshTime(t);
    return t;
}

void RouletteManager::SetRouletteRefreshTime(double time) {
    eng::Stores::Secure().SetDouble(RefreshTimeKey, time);
}

void RouletteManager::CheckRefresh() {
    const double now = Utility::TimeRelate::GetCurrentTimeInSeconds();
    // A time never stored reads as 0 and is due at once. The next one counts from now, not from
    // the old deadline, so a player away for several periods gets one refresh, not several.
    if (GetRouletteRefreshTime() - now > 0) return;
    SetRouletteRefreshTime(now + GameConfig::RouletteRefreshTime);
    SetTodayLuckySpin(true);
    RefreshRouletteData();
    // Posted last, so a panel that redraws on it already finds the new cells and the free spin.
    ActionManagerExtension::PostActionEvent(this, ID::UpdateRouletteGo, ActionArgs{});
}

void RouletteManager::SetTodayLuckySpin(bool isEnable) {
    saveRouletteData.TodayFreeLuckySpin = isEnable;
    saveData();
    ActionManagerExtension::PostActionEvent(this, ID::UpdateButtonMsgImageState,
                                            ActionArgs{GameData::E_Activity::Roulette});
}

void RouletteManager::RefreshRouletteData() {
    auto& list = saveRouletteData.RouletteList;
    // Cleared before filling, because GetRandomGoods reads this same list to leave out goods
    // already placed.
    list.clear();
    // A table of exactly eight rows goes onto the wheel as it stands, in table order and without
    // regard to weight; any other size is drawn cell by cell.
    if (static_cast<int>(cfgDropStuffList.size()) == RouletteItemCount) {
        for (const auto& row : cfgDropStuffList) list.push_back(std::make_shared<User_RouletteData>(row));
    } else if (!cfgDropStuffList.empty()) {
        for (int i = 0; i < RouletteItemCount; ++i)
            if (auto row = GetRandomGoods())
                list.push_back(std::make_shared<User_RouletteData>(User_RouletteData{row, 0, 1}));
    }
    saveRouletteData.currentIndex = 0;
    saveData();
}

int RouletteManager::Draw(int total) {
    if (total <= 0) return 0;
    return drawSource ? drawSource(total) : eng::Random::Range(0, total);
}

std::shared_ptr<C_Roulette> RouletteManager::GetRandomGoods() const {
    const auto& rows = cfgDropStuffList;
    if (rows.empty()) return nullptr;
    // Rows whose goods are on the wheel already are out of this draw.
    std::vector<char> onWheel(rows.size(), 0);
    int total = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        for (const CellPtr& c : saveRouletteData.RouletteList)
            if (c && c->dropData && c->dropData->goods_id() == rows[i]->goods_id()) onWheel[i] = 1;
        if (!onWheel[i] && rows[i]->show_rate() > 0) total += rows[i]->show_rate();
    }
    const auto rate = [](const std::shared_ptr<C_Roulette>& r) { return r->show_rate(); };
    if (total > 0) {
        const int a = Draw(total);
        // The draw runs from 0 to total - 1 and the picker gets 1 to total. With free weights 3, 0
        // and 5, draws 0 to 2 take the first row, 3 to 7 the third, and the row of weight 0 is
        // passed over.
        const int i = ListExtensions::PickIndexByRate(rows, rate, static_cast<float>(a + 1), &onWheel);
        if (i >= 0) return rows[static_cast<size_t>(i)];
    }
    // Every goods with a weight is on the wheel already: one of them again, by the same weights. A
    // row of weight 0 is never drawn, here either; a table without any weight fills nothing.
    int all = 0;
    for (const auto& row : rows) all += std::max(0, row->show_rate());
    if (all <= 0) {
        eng::log::Warning("[Roulette] no prize row has a Show_rate above 0: the wheel stays empty");
        return nullptr;
    }
    const int i = ListExtensions::PickIndexByRate(rows, rate, static_cast<float>(Draw(all) + 1));
    return i >= 0 ? rows[static_cast<size_t>(i)] : nullptr;
}

// Full cells without a positive Drop_rate add nothing, so the result can be 0 while
// IsNotEmptyRoulette still says true.
int RouletteManager::WinnableWeight() const {
    int total = 0;
    for (const CellPtr& c : saveRouletteData.RouletteList)
        if (c->left > 0 && c->dropData->drop_rate() > 0) total += c->dropData->drop_rate();
    return total;
}

int RouletteManager::IndexForDraw(int a) const {
    const auto& list = saveRouletteData.RouletteList;
    std::vector<char> won(list.size(), 0);
    // Won cells are masked out to match the sum in WinnableWeight. With rates 10, 20 and 30 and
    // the middle cell won, the total is 40: draws 0 to 9 win position 0 and 10 to 39 win position
    // 2.
    for (size_t i = 0; i < list.size(); ++i) won[i] = list[i]->left <= 0;
    return ListExtensions::PickIndexByRate(
        list, [](const CellPtr& c) { return c->dropData->drop_rate(); }, static_cast<float>(a + 1), &won);
}

int RouletteManager::GetRandomIndex() const {
    const int total = WinnableWeight();
    if (total <= 0) return -1;
    const int index = IndexForDraw(Draw(total));
    eng::log::Info("routate drop index:" + std::to_string(index));
    return index;
}

void RouletteManager::GetRewards(int index, eng::Transform* target) {
    auto& list = saveRouletteData.RouletteList;
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    const CellPtr& cell = list[static_cast<size_t>(index)];
    auto goods = GameTables::Main().gameData().GetC_Goods(cell->dropData->goods_id());
    const eng::BigNumber count(static_cast<double>(cell->dropData->count()));
    if (goods) {
        FxManager* fx = FxManager::Instance();
        const eng::Vec3 from = target ? target->position() : eng::Vec3{};
        if (fx)
            fx->FxGetGoods(goods, count, from, FxManager::E_FXType::Fly);
        else
            RewardRoad::CreditGoods(goods, count);
    }
    cell->left -= 1;
    saveRouletteData.currentIndex = index;
    // The hold is cleared in memory before SetTodayLuckySpin, which does the saving. One write
    // thus records the used cell, the released hold and the spent free spin.
    saveRouletteData.heldIndex = -1;
    saveRouletteData.heldPrize = nullptr;
    SetTodayLuckySpin(false);
    if (QuestManager* q = QuestManager::Instance()) q->AddPlayRouletteCount();
    ActionManagerExtension::PostActionEvent(this, ID::UpdateButtonMsgImageState,
                                            ActionArgs{GameData::E_Activity::Roulette});
}

int RouletteManager::GetRouletteLeftCount() const {
    int n = 0;
    for (const CellPtr& c : saveRouletteData.RouletteList)
        if (c->left > 0) ++n;
    return n;
}

bool RouletteManager::IsNotEmptyRoulette() const { return GetRouletteLeftCount() > 0; }

RouletteManager::Save_RouletteData& RouletteManager::CheckGoodsDataList() {
    if (static_cast<int>(saveRouletteData.RouletteList.size()) < RouletteItemCount || !IsNotEmptyRoulette())
        RefreshRouletteData();
    return saveRouletteData;
}

void RouletteManager::OnTick(double) { CheckRefresh(); }

void RouletteManager::OnEnable() {
    if (TimeManager* tm = TimeManager::Instance())
        tm->RegisterTimeUpdate("Roulette", TimeHandler::Of(this, &RouletteManager::OnTick));
}

void RouletteManager::OnDisable() {
    if (TimeManager* tm = TimeManager::Instance())
        tm->UnRegisterTimeUpdate("Roulette", TimeHandler::Of(this, &RouletteManager::OnTick));
}

HARBOUR_FEATURE(RouletteManager) {
    features::AddManager<RouletteManager>("RouletteManager", features::Where::State,
                                          features::startup::Roulette, &RouletteManager::InitData);
    // drawSource is static and would otherwise carry a scripted draw over into the next boot.
    features::AddBootReset("RouletteDraws", [] { RouletteManager::drawSource = nullptr; });
}
