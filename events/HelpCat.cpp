/*
 * Runs the cats on the map: the white cat offers a talk on a timer, while the other cats pay one
 * gift and disappear. Enabling binds the button and sets the speech bubble; a tap then reaches
 * OnClickCat, which splits on IsWhiteCat. The white cat compares a saved refresh time with the
 * clock, and a map cat must first pass CheckPreItemState. The cooldown and the cat's shown state
 * are kept through GameSaveAndLoadManager, not in this object.
 */
#include "events/HelpCat.h"

#include "data/config/GameTables.h"
#include "data/config/TalkGameData.h"
#include "data/state/EarningManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/RewardRoad.h"
#include "engine/util/Random.h"
#include "events/ExchangeManager.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIOutlets.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"

namespace {

using E = GameData::E_Activity;
using S = ExchangeManager::E_RewardState;
using Saves = GameSaveAndLoadManager;

double Now() { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }

void Talk(TalkGameData::E_TalkGroup group) {
    if (UIManager* ui = UIManager::Instance()) ui->ShowTalkDialog(group);
}

}  // namespace

std::string ShipLevelRequirementText(int level) {
    // The 3 below is the length of "{0}". Level 12 gives "Requires a Lv.12 ship."; a translation
    // without the placeholder comes back unchanged.
    std::string text = Localization::Get("Requires a Lv.{0} ship.");
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(level));
    return text;
}

int HelpCat::Draw() { return draw ? draw() : eng::Random::Range(0, 100); }

void HelpCat::OnEnable() {
    bound_.Click(catBtn, [this] { OnClickCat(); });
    InitData();
}

void HelpCat::OnDisable() { bound_.Clear(); }

void HelpCat::InitData() {
    eng::Object* bubble = PopHelp.get();
    if (!bubble) return;
    // The white cat's bubble follows its cooldown. For a map cat, draws of 75 to 99 pass, so the
    // bubble shows in 25 of 100 cases and is drawn afresh on each call.
    if (IsWhiteCat())
        bubble->SetActive(Saves::GetCatFishingRefresh() <= Now());
    else
        bubble->SetActive(Draw() > 74);
}

bool HelpCat::CheckPreItemState() {
    ExchangeManager* m = ExchangeManager::Instance();
    if (!m) return false;
    auto entry = m->GetUserExchangeById(E::SimpleExchange, NodeRowId());
    // A node without a user entry counts as locked, just like one in the Disable state.
    if (entry && entry->preRewardState != S::Disable) return true;
    auto row = m->GetCfgExchangeById(NodeRowId());
    // The level comes from the first request of the node's row; without a row or a first request
    // it is 0.
    const int level = row && !row->request().empty() && row->request()[0] ? row->request()[0]->param_id() : 0;
    if (ToastManager* toasts = ToastManager::Instance())
        toasts->CreateToastInfoPanel(ShipLevelRequirementText(level), false, ToastPanel::E_rewardType::none);
    return false;
}

void HelpCat::OnClickCat() {
    if (IsWhiteCat()) {
        if (Saves::GetCatFishingRefresh() > Now()) {
            Talk(TalkGameData::E_TalkGroup::WhiteCatIdle);
        } else {
            Talk(TalkGameData::E_TalkGroup::WhiteCatFishing);
            // The cooldown starts at this tap. The InitData call below then finds the saved time
            // ahead of the clock and hides the bubble.
            Saves::SetCatFishingRefresh(Now() + GameConfig::DefCatFishingRefreshTime);
            if (ExchangeManager* m = ExchangeManager::Instance())
                ActionManagerExtension::PostActionEvent(m, ActionEnums::ActionID::UpdateButtonMsgImageState,
                                                        ActionArgs{E::SimpleExchange});
        }
        InitData();
        return;
    }
    if (!CheckPreItemState()) return;
    // Draws of 0 to 39 pass, 40 in 100. The hook may be unset, so it is tested before the call.
    if (Draw() < 40 && UIOutlets::ShowInterstitial) UIOutlets::ShowInterstitial();
    Saves::SetMapCatState(index, false);
    gameObject()->SetActive(false);

    // The gift: below level 5 five minutes of offline coins, from level 5 fifty of goods 21.
    PlayerManager* player = PlayerManager::Instance();
    // Without a player the level counts as 1, which leads to the coin gift.
    const int level = player ? player->GetPlayerLevel() : 1;
    int goodsId = 21;
    eng::BigNumber amount(50);
    if (level < 5) {
        goodsId = 1;
        EarningManager* earning = EarningManager::Instance();
        // Through a plain number, as the gift has always been reckoned.
        const double perSecond =
            (earning ? earning->OfflineEarning() : EarningManager::ComputeOfflineEarning()).ToDouble();
        // 300 is five minutes in seconds: at 2.5 coins a second the gift is 750.
        amount = eng::BigNumber(300 * perSecond);
    }
    auto goods = GameTables::Main().gameData().GetC_Goods(goodsId);
    if (!goods) return;
    if (FxManager* fx = FxManager::Instance())
        fx->FxGetGoods(goods, amount, transform()->position(), FxManager::E_FXType::Fly);
    else
        RewardRoad::CreditGoods(goods, amount);
}
