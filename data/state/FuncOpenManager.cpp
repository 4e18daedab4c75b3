/*
 * Turns the player level, the feature table and the stored states into shown or hidden buttons.
 * The level check writes a feature's state to the secure store and the refresh reads it back from
 * there, so the store links the two and the write must come first. InitData has to fill the cached
 * rows before the check, because a button whose feature has no row is skipped. The open-all button
 * and the OpenFuncButton event change stored states as well, and the button object then sets up
 * its own marks.
 */
#include "data/state/FuncOpenManager.h"

#include "data/config/GameTables.h"
#include "data/state/FuncOpenUI.h"
#include "data/state/GameConfig.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/StateKeys.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"

namespace {

using E = GameData::E_Activity;
using ID = ActionEnums::ActionID;

int CurrentPlayerLevel() {
    if (PlayerManager* p = PlayerManager::Instance()) return p->GetPlayerLevel();
    return GameConfig::DefaultPlayerLevel;
}

}  // namespace

std::string FuncOpenManager::StateKey(E type) { return "save_btn_state_" + statekeys::ActivityKeyName(type); }

int FuncOpenManager::GetFuncStateByType(E type) {
    return eng::Stores::Secure().GetInt(StateKey(type), kHidden);
}

void FuncOpenManager::SetFuncStateByType(E type, int state) {
    eng::Stores::Secure().SetInt(StateKey(type), state);
}

// The rows are refilled before the check that looks them up. Binding is tried here as well as in
// OnEnable, since it does nothing while the manager is inactive or the button is unset.
void FuncOpenManager::InitData() {
    BindOpenAll();
    cfgFuncOpenList.clear();
    cfgFuncOpenList = GameTables::Main().GetCfgActivityInfoList();
    CheckAllFuncBtnByUpdate();
}

void FuncOpenManager::CheckAllFuncBtnByUpdate() {
    const int level = CurrentPlayerLevel();
    // A refresh may change the list's buttons (hide, show); walk a copy.
    const std::vector<eng::Ref<FuncOpenUI>> buttons = FuncBtnGoList;
    for (const eng::Ref<FuncOpenUI>& ref : buttons) {
        FuncOpenUI* button = ref.get();
        if (!button) continue;
        const E f = button->dialogType;
        const std::shared_ptr<C_FuncDialog> row = GetCfgFuncBtnByType(f);
        if (!row) continue;
        switch (row->open_type()) {
            case GameData::E_FuncOpen::Level:
                // With an open level of 5, a player at level 4 gets -1 stored, even over a seen
                // button. At level 5 a stored -1 becomes 0, while a stored 1 stays, so the new
                // mark does not come back.
                if (level < row->open_level())
                    SetFuncStateByType(f, kHidden);
                else if (GetFuncStateByType(f) == kHidden)
                    SetFuncStateByType(f, kNew);
                break;
            case GameData::E_FuncOpen::Close:
                SetFuncStateByType(f, kHidden);
                break;
            default:
                break;
        }
        // Comes after the switch because it shows or hides the button by the state just stored.
        RefreshBtnGoByType(f);
    }
}

FuncOpenUI* FuncOpenManager::FindButton(E type) const {
    for (const eng::Ref<FuncOpenUI>& ref : FuncBtnGoList)
        if (FuncOpenUI* b = ref.get(); b && b->dialogType == type) return b;
    return nullptr;
}

void FuncOpenManager::RefreshBtnGoByType(E funcType) {
    if (funcType == E::Monster) {
        // The sea monster shows on the ground, not as a button.
        if (FuncOpenOutlets::updateSeaMonster) FuncOpenOutlets::updateSeaMonster();
        return;
    }
    // A feature may have a state but no button in the scene; the stored state then stands without
    // anything to show.
    FuncOpenUI* button = FindButton(funcType);
    if (!button) return;
    if (GetFuncStateByType(funcType) == kHidden) {
        button->gameObject()->SetActive(false);
        return;
    }
    // The object is activated before its setup: the button's BindClick returns early while the
    // component is not active and enabled.
    button->gameObject()->SetActive(true);
    button->InitBtnState();
    if (funcType == E::SeasonPass)
        ActionManagerExtension::PostActionEvent(this, ID::UpdateExchangeState, ActionArgs{0.0f});
}

std::shared_ptr<C_FuncDialog> FuncOpenManager::GetCfgFuncBtnByType(E fType) const {
    for (const std::shared_ptr<C_FuncDialog>& row : cfgFuncOpenList)
        if (row && row->func_type() == fType) return row;
    return nullptr;
}

// Seen buttons become new again too. The check at the end has the last word: a level feature above
// the player's level and a closed feature are stored as hidden again.
void FuncOpenManager::OpenAllFuncBtn() {
    const std::vector<eng::Ref<FuncOpenUI>> buttons = FuncBtnGoList;
    for (const eng::Ref<FuncOpenUI>& ref : buttons) {
        FuncOpenUI* button = ref.get();
        if (!button) continue;
        button->gameObject()->SetActive(true);
        SetFuncStateByType(button->dialogType, kNew);
        button->InitBtnState();
    }
    CheckAllFuncBtnByUpdate();
}

bool FuncOpenManager::IsAllActRewardClaimed(E eType) {
    // The workshop's slots are player state of this layer; every other feature answers through the
    // plug it set when it started, whatever its type. A type without a plug has nothing to claim.
    if (eType == E::WorkShop) {
        if (GoodsManager* goods = GoodsManager::Instance()) return goods->IsAllRewardClaimed();
        return true;
    }
    auto it = FuncOpenOutlets::allRewardClaimed.find(eType);
    // An entry can exist with an empty function, and calling that would throw, so it counts as
    // nothing to claim.
    if (it == FuncOpenOutlets::allRewardClaimed.end() || !it->second) return true;
    return it->second();
}

// Acts only on a hidden feature, so goods credited later do not bring the new mark back on a
// button already seen.
void FuncOpenManager::OnOpenFuncButton(const ActionArgs& args) {
    if (!args.Is<E>(0)) return;
    const E f = args.Get<E>(0);
    if (f != E::SimpleExchange && f != E::Booster) return;
    if (GetFuncStateByType(f) != kHidden) return;
    SetFuncStateByType(f, kNew);
    RefreshBtnGoByType(f);
}

// The bound button is compared with the wanted one, so repeated calls add no second listener,
// which would run OpenAllFuncBtn twice per click. A changed button loses its old listener first.
void FuncOpenManager::BindOpenAll() {
    if (!isActiveAndEnabled() || boundOpenAll_.get() == openAllButton.get()) return;
    if (eng::Button* old = boundOpenAll_.get()) old->onClick.RemoveListener(openAllListener_);
    boundOpenAll_.reset();
    if (eng::Button* b = openAllButton.get()) {
        openAllListener_ = b->onClick.AddListener([this] { OpenAllFuncBtn(); });
        boundOpenAll_ = openAllButton;
    }
}

void FuncOpenManager::OnEnable() {
    BindOpenAll();
    ActionManagerExtension::RegisterActionEvent(this, ID::OpenFuncButton,
                                                ActionHandler::Of(this, &FuncOpenManager::OnOpenFuncButton));
}

void FuncOpenManager::OnDisable() {
    if (eng::Button* b = boundOpenAll_.get()) b->onClick.RemoveListener(openAllListener_);
    // Forgetting the bound button lets the next OnEnable wire it again; otherwise BindOpenAll
    // would take it for already wired.
    boundOpenAll_.reset();
    if (ActionEventDispatcher::HasInstance())
        ActionManagerExtension::RemoveActionEvent(
            this, ID::OpenFuncButton, ActionHandler::Of(this, &FuncOpenManager::OnOpenFuncButton));
}
