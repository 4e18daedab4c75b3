#include "harbour/ui/GroundUIManager.h"

#include <string>

#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/config/GameTables.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ui/ProgressionStandIns.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/PlaneBoxManager.h"
#include "services/AdsManager.h"

namespace {
using AID = ActionEnums::ActionID;

void SetIcon(const eng::Ref<eng::Image>& image, const std::string& path) {
    if (!image) return;
    image->SetSprite(Utility::AssetRelate::LoadSprite(path));
    image->SetNativeSize();
}

std::shared_ptr<C_Plane> CoinShipRow() {
    PlayerManager* p = PlayerManager::Instance();
    return p ? p->GetUnlockedPlane() : nullptr;
}

std::string ShipIcon(int level) {
    PlayerManager* p = PlayerManager::Instance();
    auto row = p ? p->GetShopPlaneById(level) : nullptr;
    return row ? row->icon() : std::string();
}

GiftBoxPtr ChosenStock() {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    return save ? save->GetCurrentBox() : nullptr;
}
}  // namespace

void GroundUIManager::Bind(bool on) {
    struct Entry {
        eng::Ref<eng::Button>* btn;
        void (GroundUIManager::*fn)();
    };
    auto shop = [] {
        if (UIManager* ui = UIManager::Instance()) ui->ShowPlaneShopDialog();
    };
    auto booster = [] {
        if (UIManager* ui = UIManager::Instance()) ui->ShowBoosterDialog();
    };
    auto depot = [] {
        if (UIManager* ui = UIManager::Instance()) ui->ShowDepotDialog();
    };
    eng::Ref<eng::Button>* buttons[5] = {&buyBtn, &gemBuyBtn, &shopBtn, &speedX2Btn, &depotBtn};
    for (int i = 0; i < 5; ++i) {
        eng::Button* b = buttons[i]->get();
        if (!b) {
            clickIds_[i] = -1;
            continue;
        }
        if (clickIds_[i] >= 0) b->onClick.RemoveListener(clickIds_[i]);
        clickIds_[i] = -1;
        if (!on) continue;
        switch (i) {
            case 0: clickIds_[i] = b->onClick.AddListener([this] { CoinBuyPlane(); }); break;
            case 1: clickIds_[i] = b->onClick.AddListener([this] { RubyBuyPlane(); }); break;
            case 2: clickIds_[i] = b->onClick.AddListener(shop); break;
            case 3: clickIds_[i] = b->onClick.AddListener(booster); break;
            default: clickIds_[i] = b->onClick.AddListener(depot); break;
        }
    }
}

void GroundUIManager::OnEnable() {
    Bind(true);
    CurrencyManager::onCoinChanged.Remove(StateEvent<>::Listener::Of(this, &GroundUIManager::OnCoinChanged));
    CurrencyManager::onCoinChanged.Add(StateEvent<>::Listener::Of(this, &GroundUIManager::OnCoinChanged));
    CurrencyManager::onRubyChanged.Remove(StateEvent<>::Listener::Of(this, &GroundUIManager::OnRubyChanged));
    CurrencyManager::onRubyChanged.Add(StateEvent<>::Listener::Of(this, &GroundUIManager::OnRubyChanged));
    const std::pair<AID, ActionHandler> bus[] = {
        {AID::UpdateBottomButtonInfo, ActionHandler::Of(this, &GroundUIManager::OnBottomInfo)},
        {AID::AdsBuyNewPlane, ActionHandler::Of(this, &GroundUIManager::OnAdsBuyNewPlane)},
        {AID::SwitchUserBox, ActionHandler::Of(this, &GroundUIManager::OnSwitchUserBox)}};
    for (const auto& [id, h] : bus) {
        ActionManagerExtension::RemoveActionEvent(this, id, h);
        ActionManagerExtension::RegisterActionEvent(this, id, h);
    }
}

void GroundUIManager::OnDisable() {
    Bind(false);
    CurrencyManager::onCoinChanged.Remove(StateEvent<>::Listener::Of(this, &GroundUIManager::OnCoinChanged));
    CurrencyManager::onRubyChanged.Remove(StateEvent<>::Listener::Of(this, &GroundUIManager::OnRubyChanged));
    if (!ActionEventDispatcher::HasInstance()) return;
    ActionManagerExtension::RemoveActionEvent(this, AID::UpdateBottomButtonInfo,
                                              ActionHandler::Of(this, &GroundUIManager::OnBottomInfo));
    ActionManagerExtension::RemoveActionEvent(this, AID::AdsBuyNewPlane,
                                              ActionHandler::Of(this, &GroundUIManager::OnAdsBuyNewPlane));
    ActionManagerExtension::RemoveActionEvent(this, AID::SwitchUserBox,
                                              ActionHandler::Of(this, &GroundUIManager::OnSwitchUserBox));
}

void GroundUIManager::OnBottomInfo(const ActionArgs& /*args*/) {
    UpdateCoinButtonInfo();
    UpdateRubyButtonInfo();
}

void GroundUIManager::OnAdsBuyNewPlane(const ActionArgs& args) {
    // A post with a ship id belongs to the ship shop's own ad.
    if (!args.empty()) return;
    SpawnAdPlane();
}

void GroundUIManager::OnSwitchUserBox(const ActionArgs& /*args*/) { UpdateCoinButtonInfo(); }

void GroundUIManager::Start() {
    ShowDeleteBinBtn(false);
    if (buyBtnArrow) buyBtnArrow->SetActive(false);
}

void GroundUIManager::CoinBuyPlane() {
    GiftBoxPtr stock = ChosenStock();
    if (stock && stock->count > 0) {
        if (PlaneBoxManager* boxes = PlaneBoxManager::Instance()) boxes->SpawnUserBox();
        UpdateCoinButtonInfo();
    } else if (auto row = CoinShipRow()) {
        const int level = row->gold_buy_lv();
        GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
        const eng::BigNumber price = save ? save->GetCoinPrice(level) : eng::BigNumber();
        if (CurrencyManager::IsCoinEnough(price)) {
            if (GroundManager* ground = GroundManager::Instance()) ground->ButtonBuyNewPlane(level, false);
        } else if (ParkingManager* grid = ParkingManager::Instance(); grid && grid->GetEmptyPlace()) {
            if (AdsManager* ads = AdsManager::Instance()) ads->ShowBuyPlaneVideo();
        }
        if (!AccessData::IsGuideDone())
            if (GuideManager* guide = GuideManager::Instance()) guide->UpdateAfter(0.5f);
    }
    if (buyBtnArrow) buyBtnArrow->SetActive(false);
}

void GroundUIManager::RubyBuyPlane() {
    auto row = CoinShipRow();
    if (!row) return;
    if (GroundManager* ground = GroundManager::Instance()) ground->ButtonBuyNewPlane(row->ruby_buy_level(), true);
}

void GroundUIManager::SpawnAdPlane() {
    auto row = CoinShipRow();
    if (!row) return;
    if (GroundManager* ground = GroundManager::Instance()) ground->ButtonBuyNewAdPlane(row->gold_buy_lv());
}

void GroundUIManager::UpdateCoinButtonInfo() {
    if (UIManager* ui = UIManager::Instance()) ui->CheckUserBoxBtn();
    GiftBoxPtr stock = ChosenStock();
    if (stock && stock->count > 0) {
        if (buyBtnPrice) buyBtnPrice->SetText(std::to_string(stock->count));
        if (currencyIcon) currencyIcon->gameObject()->SetActive(false);
        GoodsManager* goods = GoodsManager::Instance();
        if (auto g = goods ? goods->GetCfgGoodsById(stock->GoodsId) : nullptr) SetIcon(buyBtnIcon, g->icon_big());
        return;
    }
    auto row = CoinShipRow();
    if (!row) return;
    const int level = row->gold_buy_lv();
    if (currencyIcon) currencyIcon->gameObject()->SetActive(true);
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    const eng::BigNumber price = save ? save->GetCoinPrice(level) : eng::BigNumber();
    const bool enough = CurrencyManager::IsCoinEnough(price);
    if (currencyIcon) {
        currencyIcon->SetSprite(enough ? coinIcon : adIcon);
        currencyIcon->SetNativeSize();
    }
    if (buyBtnPrice) buyBtnPrice->SetText(enough ? ToStringWithComma(price, false) : Localization::Get("Watch"));
    if (buyBtnIcon) {
        SetIcon(buyBtnIcon, ShipIcon(level));
        buyBtnIcon->transform()->SetLocalScale({1, 1, 1});
    }
}

void GroundUIManager::UpdateRubyButtonInfo() {
    auto row = CoinShipRow();
    if (!row) return;
    const int level = row->ruby_buy_level();
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (gemBuyBtnPrice && save) gemBuyBtnPrice->SetText(ToDisplayString(save->GetRubyPrice(level)));
    SetIcon(gemBuyBtnIcon, ShipIcon(level));
    if (gemCurrencyIcon) {
        gemCurrencyIcon->gameObject()->SetActive(true);
        if (auto cur = GameTables::Main().GetCfgCurrency(CfgGameData::E_Currency::Ruby))
            SetIcon(gemCurrencyIcon, cur->currency_icon_small());
    }
}

void GroundUIManager::ShowDeleteBinBtn(bool show) {
    // The slide is a look; the bin stands at its end position.
    if (!deleteBinBtn) return;
    eng::Transform* t = deleteBinBtn->transform();
    eng::Vec3 p = t->localPosition();
    p.x = show ? 330.0f : 440.0f;
    t->SetLocalPosition(p);
}

void GroundUIManager::Update() {
    const float dt = eng::Time::deltaTime();
    nextCheckSimpleExchangeTime -= dt;
    if (nextCheckSimpleExchangeTime <= 0) {
        nextCheckSimpleExchangeTime = checkInterval;
        ActionManagerExtension::PostActionEvent(this, AID::UpdateButtonMsgImageState,
                                                ActionArgs{GameData::E_Activity::SimpleExchange});
    }
    PlayerManager* player = PlayerManager::Instance();
    if (!player || player->GetPlayerLevel() > 5 || !AccessData::IsGuideDone()) return;
    nextCheckBuyBtnArrowTime -= dt;
    if (nextCheckBuyBtnArrowTime > 0) return;
    nextCheckBuyBtnArrowTime = 5;
    ParkingManager* grid = ParkingManager::Instance();
    if (grid && !grid->GetEmptyPlaceList().empty() && buyBtnArrow) buyBtnArrow->SetActive(true);
}
