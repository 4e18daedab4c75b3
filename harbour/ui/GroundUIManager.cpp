/*
 * Builds the harbour's bottom bar and runs its buttons. BottomBarView::Build creates the widgets
 * and keeps references to them in its parts, which GroundUIManager copies in Awake; OnEnable then
 * connects clicks, wallet events and action events, and OnDisable takes them off again. The coin
 * button has two faces, a stock of boxes or a ship for sale, and CoinBuyPlane and
 * UpdateCoinButtonInfo must choose between them by the same test so that a press does what the
 * button shows. Ship purchases are handed to GroundManager, while Update runs the timers for a
 * periodic message and for the arrow over the buy button.
 */
#include "harbour/ui/GroundUIManager.h"

#include <functional>
#include <iterator>
#include <string>

#include "data/config/GameTables.h"
#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Time.h"
#include "engine/render/Animating.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/PlaneBoxManager.h"
#include "progression/GuideManager.h"
#include "services/AdsManager.h"

namespace {
using AID = ActionEnums::ActionID;

// The image takes the sprite's own size, so a new picture also resizes the widget; on the buy
// buttons the holder above it does the scaling. A missing image is passed over.
void SetIcon(const eng::Ref<eng::Image>& image, const std::string& path) {
    if (!image) return;
    image->SetSprite(Utility::AssetRelate::LoadSprite(path));
    image->SetNativeSize();
}

// One row serves both buy buttons: the coin and ad purchases read its gold_buy_lv, the ruby
// purchase its ruby_buy_level. Null without a player manager, and the callers then leave their
// button as it is.
std::shared_ptr<C_Plane> CoinShipRow() {
    PlayerManager* p = PlayerManager::Instance();
    return p ? p->GetUnlockedPlane() : nullptr;
}

std::string ShipIcon(int level) {
    PlayerManager* p = PlayerManager::Instance();
    auto row = p ? p->GetShopPlaneById(level) : nullptr;
    return row ? row->icon() : std::string();
}

// Null when there is no save or no box is chosen; callers treat that like a count of zero and fall
// back to selling a ship.
GiftBoxPtr ChosenStock() {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    return save ? save->GetCurrentBox() : nullptr;
}

// ---- the bar's layout: reference pixels from the bar's lower left corner ----

using eng::Vec2;
using namespace uistyle;

// A round bar button: its picture with its name riding on the lower edge.
// The smallest size a bar label may shrink to and still be read.
constexpr int kLabelFloor = 16;

eng::Button* BarButton(eng::Object* bar, const std::string& name, Vec2 pos, const std::string& sprite,
                       const char* labelKey) {
    constexpr float kSize = 124;
    eng::Button* b = MakeButton(bar, name, {0, 0}, pos, {kSize, kSize}, kSea, sprite, "");
    // The name keeps to the button's own width, so that two names never run together and the
    // first stays on the screen; long words ("Verschmelzen", "Объединить") are drawn smaller.
    eng::Text* label = Label(b->gameObject(), "Name", labelKey, {0.5f, 0}, {0, 4}, {kSize + 4, 40}, 30,
                             kWhite, eng::TextAnchor::MiddleCenter, true);
    label->SetBestFitRange(kLabelFloor, 30);
    return b;
}

// A buy button: the picture of what it buys in the upper part, the currency sign and the price
// below. The picture sits in a holder that scales its native size to the button.
struct BuyParts {
    eng::Button* button = nullptr;
    eng::Image* picture = nullptr;
    eng::Image* sign = nullptr;
    eng::Text* price = nullptr;
};
BuyParts BuyButton(eng::Object* bar, const std::string& name, Vec2 pos, Vec2 size, const std::string& sprite,
                   eng::Color fallback, float pictureScale, const std::string& signSprite) {
    BuyParts p;
    p.button = MakeButton(bar, name, {0, 0}, pos, size, fallback, sprite, "");
    eng::Object* o = p.button->gameObject();
    // The holder is raised by 13% of the button's height, about 23 pixels on the 176 high coin
    // button, which leaves the lower part to the price row. The scale is set on the holder so that
    // SetNativeSize on the icon does not undo it.
    eng::Object* holder = Place(o, "IconHolder", {0.5f, 0.5f}, {0, size.y * 0.13f}, {0, 0});
    holder->transform()->SetLocalScale({pictureScale, pictureScale, 1});
    eng::Object* icon = Place(holder, "Icon", {0.5f, 0.5f}, {0, 0}, {120, 90});
    p.picture = AddImage(icon, kWhite);
    // The picture and the sign lie over the button and must not take the touches meant for it.
    p.picture->SetRaycastTarget(false);
    // Measured from the button's centre: 34 pixels above the lower edge, so -88 + 34 = -54 on a
    // button 176 high.
    const float rowY = -size.y * 0.5f + 34;
    eng::Object* sign = Place(o, "CurrencyIcon", {0.5f, 0.5f}, {-size.x * 0.5f + 44, rowY}, {56, 56});
    p.sign = AddImage(sign, kGold, signSprite, kIconAtlas);
    p.sign->SetRaycastTarget(false);
    // The price fills what the sign leaves free. On the 230 wide coin button the sign ends at -43,
    // left is -115 + 74 = -41 and right is 115 - 16 = 99, giving a box 140 wide centred on 29.
    const float left = -size.x * 0.5f + 74;
    const float right = size.x * 0.5f - 16;
    p.price = Label(o, "Price", "", {0.5f, 0.5f}, {(left + right) * 0.5f, rowY}, {right - left, 52}, 44,
                    kWhite, eng::TextAnchor::MiddleCenter, true);
    // Stands in until the first UpdateCoinButtonInfo or UpdateRubyButtonInfo writes the real text.
    p.price->SetText("0");
    return p;
}
}  // namespace

BottomBarView* BottomBarView::Build(eng::Object* canvas) {
    eng::Object* bar = eng::CreateUIObject("BottomBar", canvas);
    eng::RectTransform* rt = eng::RectOf(bar);
    // Stretched between the parent's lower corners, so the zero width in the size delta means the
    // parent's full width and only the height is fixed.
    rt->SetAnchors({0, 0}, {1, 0});
    rt->SetPivot({0.5f, 0});
    rt->SetSizeDelta({0, kHeight});
    rt->SetAnchoredPosition({0, 0});
    auto* view = bar->AddComponent<BottomBarView>();
    BottomBarParts& p = view->parts;

    // The plank runs the whole width and holds the dismantle bin at its right end: the bin's
    // picture is drawn here, over the harbour object that ships are dragged onto (which sits
    // right under it). The plank takes no touches, so swipes and drags that pass over it still
    // reach the harbour.
    eng::Object* back = Place(bar, "Background", {0, 0}, {540, kHeight * 0.5f}, {1080, kHeight});
    AddImage(back, kNavy, "bottom_bar_bg")->SetRaycastTarget(false);
    eng::Object* bin = Place(bar, "DeleteBinIcon", {0, 0}, {1012, 96}, {122, 122});
    AddImage(bin, kRed, "btn_delete_bin")->SetRaycastTarget(false);

    p.shopBtn = BarButton(bar, "shopBtn", {70, 96}, "btn_shop", LocKey("Shop"));
    p.speedX2Btn = BarButton(bar, "speedX2Btn", {202, 96}, "btn_booster", LocKey("Booster"));

    BuyParts coin =
        BuyButton(bar, "buyBtn", {387, 98}, {230, 176}, "btn_buy", kGreen, 1.0f, "icon_coin_small");
    p.buyBtn = coin.button;
    p.buyBtnIcon = coin.picture;
    p.currencyIcon = coin.sign;
    p.buyBtnPrice = coin.price;
    // Both signs are loaded once and kept, because UpdateCoinButtonInfo switches between them as
    // the price comes within reach or out of it.
    p.coinIcon = UISprite("icon_coin_small", kIconAtlas);
    p.adIcon = UISprite("icon_ad_small", kIconAtlas);

    BuyParts ruby =
        BuyButton(bar, "gemBuyBtn", {597, 92}, {172, 156}, "btn_buy_ruby", kRed, 0.95f, "icon_ruby_small");
    p.gemBuyBtn = ruby.button;
    p.gemBuyBtnIcon = ruby.picture;
    p.gemCurrencyIcon = ruby.sign;
    p.gemBuyBtnPrice = ruby.price;

    p.depotBtn = BarButton(bar, "depotBtn", {757, 96}, "btn_depot", LocKey("Depot"));
    p.autoMerge = BarButton(bar, "autoMerge", {887, 96}, "btn_auto_merge", LocKey("Merge"));

    // The arrow bobs over the buy button while it points at it.
    eng::Object* arrow = Place(bar, "buyBtnArrow", {0, 0}, {387, kHeight + 40}, {88, 88});
    AddImage(arrow, kGold, "buy_arrow")->SetRaycastTarget(false);
    arrow->AddComponent<eng::AmbientMotion>();
    // Relative and endless: 18 up in 0.45 s and back in the same time, so one full bob takes 0.9
    // s.
    eng::Tweens::LocalMoveY(arrow->transform(), 18, 0.45f)
        .SetRelative()
        .SetEase(eng::Ease::InOutSine)
        .SetLoops(-1, eng::LoopType::Yoyo);
    // Starts hidden; Update switches it on when its conditions are met.
    arrow->SetActive(false);
    p.buyBtnArrow = arrow;
    return view;
}

void GroundUIManager::Attach(const BottomBarView& view) {
    // An assigned buyBtn means the references are already in place, so a second view cannot
    // replace them. The cast limits the copy to the BottomBarParts portion of the manager and
    // leaves its timers and click ids alone.
    if (!buyBtn) static_cast<BottomBarParts&>(*this) = view.parts;
}

void GroundUIManager::Awake() {
    Singleton<GroundUIManager>::Awake();
    // A second manager that did not become the instance stops here and takes no references to the
    // bar.
    if (Instance() != this) return;
    // The bar has to exist by now; if none is found, the references stay as they were and Bind
    // skips the empty ones.
    if (BottomBarView* view = eng::Object::FindObjectOfType<BottomBarView>()) Attach(*view);
}

// Connects the buttons, or only disconnects them when `on` is false. clickIds_ holds the listener
// id at the same index as the button's entry, with -1 for none.
void GroundUIManager::Bind(bool on) {
    struct Entry {
        eng::Ref<eng::Button>* btn;
        std::function<void()> action;
    };
    const Entry entries[] = {
        {&buyBtn, [this] { CoinBuyPlane(); }},
        {&gemBuyBtn, [this] { RubyBuyPlane(); }},
        {&shopBtn,
         [] {
             if (UIManager* ui = UIManager::Instance()) ui->ShowPlaneShopDialog();
         }},
        {&speedX2Btn,
         [] {
             if (UIManager* ui = UIManager::Instance()) ui->ShowBoosterDialog();
         }},
        {&depotBtn,
         [] {
             if (UIManager* ui = UIManager::Instance()) ui->ShowDepotDialog();
         }},
        {&autoMovingBtn,
         [] {
             if (ParkingManager* grid = ParkingManager::Instance()) grid->AutoMoving();
         }},
        {&autoMerge,
         [] {
             if (ParkingManager* grid = ParkingManager::Instance()) grid->AutoMerge();
         }},
    };
    // The old listener goes before a new one is added, so calling Bind(true) twice still leaves
    // one action per button. The loop also stops at the end of clickIds_: an entry added to the
    // table needs a place in that array, or its button is never connected.
    for (size_t i = 0; i < std::size(entries) && i < std::size(clickIds_); ++i) {
        eng::Button* b = entries[i].btn->get();
        if (b && clickIds_[i] >= 0) b->onClick.RemoveListener(clickIds_[i]);
        clickIds_[i] = -1;
        if (b && on) clickIds_[i] = b->onClick.AddListener(entries[i].action);
    }
}

void GroundUIManager::OnEnable() {
    Bind(true);
    // Remove comes before Add here and in the loop below, so a repeated enable does not make one
    // event call its handler twice.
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
    // The wallet's start-up events go out before the harbour is loaded: the labels fill here.
    UpdateCoinButtonInfo();
    UpdateRubyButtonInfo();
}

void GroundUIManager::OnDisable() {
    Bind(false);
    CurrencyManager::onCoinChanged.Remove(StateEvent<>::Listener::Of(this, &GroundUIManager::OnCoinChanged));
    CurrencyManager::onRubyChanged.Remove(StateEvent<>::Listener::Of(this, &GroundUIManager::OnRubyChanged));
    // The dispatcher may already be gone when the game shuts down, so it is asked for before the
    // handlers are taken off.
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

// The chosen box changes only the coin button's face, so the ruby button is not redrawn.
void GroundUIManager::OnSwitchUserBox(const ActionArgs& /*args*/) { UpdateCoinButtonInfo(); }

void GroundUIManager::Start() {
    // Sends the bin to its hidden position, from which a later ShowDeleteBinBtn(true) brings it
    // in.
    ShowDeleteBinBtn(false);
    if (buyBtnArrow) buyBtnArrow->SetActive(false);
}

// Stock comes first: with 3 boxes left, a press spawns a box and no coin price is looked at.
// Without stock the press buys the row's coin ship if the coins suffice; if they do not, it offers
// the video, but only while a berth is free. With too few coins and no free berth nothing is
// bought or offered.
void GroundUIManager::CoinBuyPlane() {
    GiftBoxPtr stock = ChosenStock();
    if (stock && stock->count > 0) {
        if (PlaneBoxManager* boxes = PlaneBoxManager::Instance()) boxes->SpawnUserBox();
        // Follows the spawn so that the button reads the count as the spawn left it, and turns
        // back to the ship's price if no stock remains.
        UpdateCoinButtonInfo();
    } else if (auto row = CoinShipRow()) {
        // The same level and price that UpdateCoinButtonInfo shows; changing one without the other
        // would make the label disagree with the purchase.
        const int level = row->gold_buy_lv();
        GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
        const eng::BigNumber price = save ? save->GetCoinPrice(level) : eng::BigNumber();
        if (CurrencyManager::IsCoinEnough(price)) {
            if (GroundManager* ground = GroundManager::Instance()) ground->ButtonBuyNewPlane(level, false);
        } else if (ParkingManager* grid = ParkingManager::Instance(); grid && grid->GetEmptyPlace()) {
            if (AdsManager* ads = AdsManager::Instance()) ads->ShowBuyPlaneVideo();
        }
        // Reached only on the ship branch, and whatever came of the purchase: a press that could
        // buy nothing still counts, while a box from the stock does not.
        if (!AccessData::IsGuideDone()) {
            // The buy step of the tutorial counts the presses; the tutorial looks again once the
            // purchase has landed.
            const auto step = TalkGameData::E_TalkGroup::GuideBuy;
            AccessData::SetGuideStep(step, AccessData::GetGuideStep(step) + 1);
            if (GuideManager* guide = GuideManager::Instance()) {
                // The step has just been raised, so the first press (0 to 1) leaves the guides up
                // and the second (1 to 2) hides them.
                if (AccessData::GetGuideStep(step) > 1) guide->HideGuides();
                guide->UpdateAfter(0.5f);
            }
        }
    }
    // Any press puts the arrow away, whatever it led to; Update may bring it back at its next
    // look.
    if (buyBtnArrow) buyBtnArrow->SetActive(false);
}

// Differs from the coin purchase in the level it reads and in the true flag, which marks the ruby
// purchase for GroundManager. Neither the box stock nor the tutorial step plays a part here.
void GroundUIManager::RubyBuyPlane() {
    auto row = CoinShipRow();
    if (!row) return;
    if (GroundManager* ground = GroundManager::Instance())
        ground->ButtonBuyNewPlane(row->ruby_buy_level(), true);
}

// Gives the coin button's ship without its price. The level is read when the ad event arrives, not
// when the video was offered, so a row that changed in between decides the ship.
void GroundUIManager::SpawnAdPlane() {
    auto row = CoinShipRow();
    if (!row) return;
    if (GroundManager* ground = GroundManager::Instance()) ground->ButtonBuyNewAdPlane(row->gold_buy_lv());
}

// Draws the face that a press on CoinBuyPlane will act on. With stock the label is the number of
// boxes and the sign is hidden; otherwise it is the ship's price under the coin sign, or the word
// for watching under the ad sign when the coins fall short. The box button check comes first so
// that it runs on either path and also when no row is found.
void GroundUIManager::UpdateCoinButtonInfo() {
    if (UIManager* ui = UIManager::Instance()) ui->CheckUserBoxBtn();
    GiftBoxPtr stock = ChosenStock();
    if (stock && stock->count > 0) {
        if (buyBtnPrice) buyBtnPrice->SetText(std::to_string(stock->count));
        if (currencyIcon) currencyIcon->gameObject()->SetActive(false);
        GoodsManager* goods = GoodsManager::Instance();
        // Goods without a config row leave the previous picture in place, while the count is still
        // updated.
        if (auto g = goods ? goods->GetCfgGoodsById(stock->GoodsId) : nullptr)
            SetIcon(buyBtnIcon, g->icon_big());
        return;
    }
    auto row = CoinShipRow();
    if (!row) return;
    const int level = row->gold_buy_lv();
    // The stock face hides the sign, so it has to be switched on again when the last box is gone.
    if (currencyIcon) currencyIcon->gameObject()->SetActive(true);
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    const eng::BigNumber price = save ? save->GetCoinPrice(level) : eng::BigNumber();
    const bool enough = CurrencyManager::IsCoinEnough(price);
    if (currencyIcon) {
        // The two signs may differ in size, so the native size is taken again after each switch.
        currencyIcon->SetSprite(enough ? coinIcon : adIcon);
        currencyIcon->SetNativeSize();
    }
    if (buyBtnPrice)
        buyBtnPrice->SetText(enough ? ToStringWithComma(price, false) : Localization::Get("Watch"));
    if (buyBtnIcon) {
        SetIcon(buyBtnIcon, ShipIcon(level));
        // Resets only the icon's own scale; the button's picture scale sits on the holder and is
        // kept.
        buyBtnIcon->transform()->SetLocalScale({1, 1, 1});
    }
}

// Unlike the coin button this one has no second face: the price is shown whether or not the player
// has the rubies. Without a row the button keeps its last look.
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

// Slides the bin along x in half a second, to 330 when shown and to 440 when hidden. A slide still
// running is killed first; otherwise a quick show and hide would leave two tweens pulling at the
// same position.
void GroundUIManager::ShowDeleteBinBtn(bool show) {
    if (!deleteBinBtn) return;
    eng::Transform* t = deleteBinBtn->transform();
    eng::Tweens::Kill(t);
    eng::Tweens::LocalMoveX(t, show ? 330.0f : 440.0f, 0.5f);
}

void GroundUIManager::Update() {
    const float dt = eng::Time::deltaTime();
    // This timer stands before the returns below, so the exchange message goes out at any player
    // level and during the tutorial too.
    nextCheckSimpleExchangeTime -= dt;
    if (nextCheckSimpleExchangeTime <= 0) {
        nextCheckSimpleExchangeTime = checkInterval;
        ActionManagerExtension::PostActionEvent(this, AID::UpdateButtonMsgImageState,
                                                ActionArgs{GameData::E_Activity::SimpleExchange});
    }
    PlayerManager* player = PlayerManager::Instance();
    // The arrow is for players up to and including level 5 who have finished the tutorial. Its
    // timer stands still while this does not hold, and goes on from where it stopped.
    if (!player || player->GetPlayerLevel() > 5 || !AccessData::IsGuideDone()) return;
    nextCheckBuyBtnArrowTime -= dt;
    if (nextCheckBuyBtnArrowTime > 0) return;
    // Set again before the berths are looked at, so with a full harbour the next look is also 5
    // seconds away rather than in the next frame.
    nextCheckBuyBtnArrowTime = 5;
    ParkingManager* grid = ParkingManager::Instance();
    // Update only ever switches the arrow on, and only with a free berth to buy for; it stays on,
    // even if the berths fill up, until CoinBuyPlane hides it.
    if (grid && !grid->GetEmptyPlaceList().empty() && buyBtnArrow) buyBtnArrow->SetActive(true);
}
