#include "events/ExchangeManager.h"

#include "data/config/GameTables.h"
#include "data/state/ActivityManager.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/RewardRoad.h"
#include "engine/ui/Image.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/Features.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIStyle.h"

namespace {
using E = GameData::E_Activity;
}  // namespace

void ExchangeManager::InitData() {
    cfgExchangeList.clear();
    GameTables::Main().gameData().GetC_ExchangeItems(cfgExchangeList);
    for (E exchange : {E::SimpleExchange, E::SeasonPass})
        FuncOpenOutlets::allRewardClaimed[exchange] = [exchange] { return IsAllActRewardClaimed(exchange); };
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::UpdateExchangeState,
                                            ActionArgs{0.0f});
    ActivityOutlets::events[E::SeasonPass] = {
        [] { return Instance() != nullptr; },
        [] {
            if (ExchangeManager* m = Instance()) m->ResetUserExchange(E::SeasonPass);
        },
        [] {
            if (ExchangeManager* m = Instance()) m->ClaimLostRewards(E::SeasonPass);
        },
    };
}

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

void ExchangeManager::CheckExchangeRequests(E type) {
    if (type != E::SimpleExchange) return;
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::UpdateButtonMsgImageState,
                                            ActionArgs{E::SimpleExchange});
}

HARBOUR_FEATURE(ExchangeManager) {
    features::AddManager<ExchangeManager>("ExchangeManager", features::Where::State,
                                          features::startup::Exchange, &ExchangeManager::InitData);
    // Hearts that the reward road credits are the season pass's score.
    RewardHooks::SeasonPassScore = [](int hearts) {
        if (ExchangeManager* m = ExchangeManager::Instance()) m->AddExchangeScore(E::SeasonPass, hearts);
    };
    // The season pass's heart counter on the top bar, where hearts fly to.
    features::RegisterBanner(
        {"Hearts", 10, [](eng::Object* top, UIManager& ui) {
             using namespace uistyle;
             eng::Object* pill = Place(top, "Hearts", {0, 1}, {650, -196}, {110, 96});
             AddImage(pill, {0.05f, 0.16f, 0.30f, 0.78f}, "hud_counter_bg");
             eng::Object* heart = Place(pill, "HeartIcon", {0.5f, 0.5f}, {0, 0}, {90, 90});
             AddImage(heart, kRed, "heart")->SetRaycastTarget(false);
             ui.HeartIcon = heart->transform();
         }});
}
