/*
 * Runs the offer for a gift box on a berth, from choosing the panel to paying out and clearing the
 * berth. ShowDialog stores the berth and the box type and picks one of three panels. Ruby taps pay
 * out at once, while video taps only make a request and the reward follows when the matching
 * action arrives. Both ways meet in GrantBoxes or GrantBonus, which finish through ClearAndClose.
 * A bonus catch is drawn before its video or price, and waits in pendingBonus_ while the video
 * plays.
 */
#include "progression/PlaceFreeBoxDialog.h"

#include "data/config/GameTables.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/RewardRoad.h"
#include "data/state/StateOutlets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/util/Random.h"
#include "framework/core/Features.h"
#include "framework/core/PoolManager.h"
#include "framework/ui/UIOutlets.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "harbour/ground/FxManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/PlaneBoxManager.h"
#include "services/AdsManager.h"

using Type = GameData::E_Activity;
using GoodsType = GameData::E_GoodsType;
using ID = ActionEnums::ActionID;
using eng::BigNumber;

namespace {

void SetShown(const eng::Ref<eng::Object>& panel, bool shown) {
    if (eng::Object* o = panel.get()) o->SetActive(shown);
}

// Falls back to the origin, so a missing icon misplaces an effect but does not stop the reward.
eng::Vec3 PositionOf(const eng::Ref<eng::Transform>& t) { return t ? t->position() : eng::Vec3{0, 0, 0}; }

// Raised when an x4 offer is shown and lowered in OnDisable, so the two calls must stay paired.
void SetX4Opened(bool opened) {
    if (PlaneBoxManager* boxes = PlaneBoxManager::Instance()) boxes->IsX4DialogOpened = opened;
}

}  // namespace

// Expects the berth first and the box type second. A catch left from an earlier showing is
// dropped, so it cannot be paid out for this box.
void PlaceFreeBoxDialog::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    parkingBox = args.Get<ParkingBoxPtr>(0, nullptr);
    giftBoxType = args.Get<GoodsType>(1, GoodsType{});
    pendingBonus_.reset();
    if (giftBoxType == GoodsType::AdBoxX10) {
        SetShown(x10BoxPanel, true);
        SetShown(x4BoxPanel, false);
        SetShown(bonusGoPanel, false);
        SetX4Opened(false);
    } else if (giftBoxType == GoodsType::AdBoxX4) {
        // The offer alternates with each x4 box placed; it is read at the tap.
        const bool boxes = PlaneBoxManager::GetBonusBoxShowTimes() <= 0;
        // Exactly one of the two panels shows: a count of 0 gives the four boxes, a count of 1 the
        // fishing bonus.
        SetShown(x4BoxPanel, boxes);
        SetShown(bonusGoPanel, !boxes);
        SetShown(x10BoxPanel, false);
        SetX4Opened(true);
    }
}

// The berth's index is read before the pointer is dropped. With parkingBox empty afterwards, a
// repeated call closes the dialog but clears no berth.
void PlaceFreeBoxDialog::ClearAndClose() {
    if (parkingBox)
        if (ParkingManager* grid = ParkingManager::Instance())
            grid->ClearParkingPlaceGoById(parkingBox->parkingIndex);
    parkingBox.reset();
    pendingBonus_.reset();
    CloseDialog();
}

// A missing player manager counts as level 0, which rules the interstitial out. The box is cleared
// first, whatever the draw gives.
void PlaceFreeBoxDialog::RemoveBox() {
    PlayerManager* player = PlayerManager::Instance();
    const int level = player ? player->GetPlayerLevel() : 0;
    ClearAndClose();
    // One removal in five asks for an interstitial from level 5 on.
    if (level > 4 && eng::Random::Range(0, 100) >= 80 && UIOutlets::ShowInterstitial)
        UIOutlets::ShowInterstitial();
}

// Pays for a video or rubies alike. The icon's position is taken while the dialog is still open,
// for both the flight and the burst. If the effect manager or the goods record is missing, the
// boxes are credited by id without a flight.
void PlaceFreeBoxDialog::GrantBoxes(int count, const eng::Ref<eng::Transform>& from) {
    const eng::Vec3 at = PositionOf(from);
    auto goods = GameTables::Main().gameData().GetC_Goods(GameConfig::RareGiftBoxId);
    if (FxManager* fx = FxManager::Instance(); fx && goods)
        fx->FxGetGoods(goods, BigNumber(count), at, FxManager::E_FXType::Fly);
    else
        RewardRoad::CreditGoodsById(GameConfig::RareGiftBoxId, BigNumber(count));
    InstanceFxTapBox(at);
    ClearAndClose();
}

// Without a ground manager the list is empty too, so that case ends in the same toast and null.
// Callers must stop on null before they ask for a video or rubies.
std::shared_ptr<RewardStuffList> PlaceFreeBoxDialog::DrawBonus() {
    GroundManager* ground = GroundManager::Instance();
    auto rewards = std::make_shared<RewardStuffList>(
        ground ? ground->GetRubyBuyRewardList(kBonusFishingSeconds) : RewardStuffList());
    if (!rewards->empty()) return rewards;
    StateOutlets::Toast(LocKey("No ship on the berths to fish."));
    return nullptr;
}

void PlaceFreeBoxDialog::GrantBonus(const std::shared_ptr<RewardStuffList>& rewards) {
    // The bonus panel stores no icon of its own. OfferPanel puts every picture at the same spot,
    // so the x4 icon's position serves here.
    const eng::Vec3 at = PositionOf(x4BoxIcon);
    // Closed first: the reward pop-up opens over whatever stays.
    ClearAndClose();
    if (GameSaveAndLoadManager* saves = GameSaveAndLoadManager::Instance())
        saves->AddPopRewardList(Type::TimePotions, rewards);
    InstanceFxTapBox(at);
}

// Grants nothing yet: the boxes come with AdsX10GiftBox, and the berth stays occupied until then.
void PlaceFreeBoxDialog::Playx10Ad() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowX10GiftBoxVideo();
}

void PlaceFreeBoxDialog::Playx4Ad() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowX4GiftBoxVideo();
}

// A failed payment returns before anything is granted or cleared, so the box can still be taken
// another way.
void PlaceFreeBoxDialog::RubyBtnClick() {
    if (!CurrencyManager::SpendCurrency(CfgGameData::E_Currency::Ruby, BigNumber(kRubyPrice), true)) return;
    GrantBoxes(kX4Boxes, x4BoxIcon);
}

// The catch is kept so that the player receives what was drawn before the video, even if the ships
// change while it plays. Another tap replaces it with a new draw.
void PlaceFreeBoxDialog::PlayBonusAd() {
    auto rewards = DrawBonus();
    if (!rewards) return;
    pendingBonus_ = rewards;
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBonusGiftBoxVideo();
}

// Draws before spending: the other way round, an empty catch would cost 5 rubies and give nothing.
void PlaceFreeBoxDialog::RubyBonusClick() {
    auto rewards = DrawBonus();
    if (!rewards) return;
    if (!CurrencyManager::SpendCurrency(CfgGameData::E_Currency::Ruby, BigNumber(kRubyPrice), true)) return;
    GrantBonus(rewards);
}

void PlaceFreeBoxDialog::AdsX10GiftBox(const ActionArgs&) { GrantBoxes(kX10Boxes, x10BoxIcon); }

void PlaceFreeBoxDialog::AdsX4GiftBox(const ActionArgs&) { GrantBoxes(kX4Boxes, x4BoxIcon); }

void PlaceFreeBoxDialog::AdsBonuxGiftBox(const ActionArgs&) {
    // The catch drawn when the video was asked for; drawn now if none was.
    auto rewards = pendingBonus_ ? pendingBonus_ : DrawBonus();
    if (!rewards) return;
    // The local pointer matters: GrantBonus takes a reference, and ClearAndClose resets
    // pendingBonus_ before the list is handed over. Passing the member itself would hand over
    // null.
    GrantBonus(rewards);
}

void PlaceFreeBoxDialog::InstanceFxTapBox(eng::Vec3 position) {
    eng::Object* fx = PoolExtension::GetPool(PoolEnums::PoolId::Fx_TapBox, false);
    if (!fx) return;
    // Placed before it is activated, so a reused effect does not start at its previous position.
    fx->transform()->SetPosition(position);
    fx->SetActive(true);
}

// Completions are heard only while the dialog is enabled, since OnDisable clears the listeners
// along with the clicks.
void PlaceFreeBoxDialog::OnEnable() {
    BaseUI::OnEnable();
    bound_.Click(removeBtn, this, &PlaceFreeBoxDialog::RemoveBox);
    bound_.Click(x10AdBtn, this, &PlaceFreeBoxDialog::Playx10Ad);
    bound_.Click(x4AdBtn, this, &PlaceFreeBoxDialog::Playx4Ad);
    bound_.Click(rubyBtn, this, &PlaceFreeBoxDialog::RubyBtnClick);
    bound_.Click(bonusAdBtn, this, &PlaceFreeBoxDialog::PlayBonusAd);
    bound_.Click(bonusRubyBtn, this, &PlaceFreeBoxDialog::RubyBonusClick);
    bound_.Listen(this, ID::AdsX10GiftBox, &PlaceFreeBoxDialog::AdsX10GiftBox);
    bound_.Listen(this, ID::AdsX4GiftBox, &PlaceFreeBoxDialog::AdsX4GiftBox);
    bound_.Listen(this, ID::AdsBonuxGiftBox, &PlaceFreeBoxDialog::AdsBonuxGiftBox);
}

void PlaceFreeBoxDialog::OnDisable() {
    BaseUI::OnDisable();
    bound_.Clear();
    // Done here rather than in ClearAndClose so that closing without taking the offer lowers the
    // flag too. giftBoxType still holds the type last shown.
    if (giftBoxType == GoodsType::AdBoxX4) SetX4Opened(false);
    pendingBonus_.reset();
}

// ---- layout ---------------------------------------------------------------------------------------

namespace {

eng::Button* AdButton(eng::Object* parent, const std::string& name, eng::Vec2 pos) {
    using namespace uistyle;
    eng::Button* b = MakeButton(parent, name, {0.5f, 0}, pos, {340, 140}, kOrange, "btn_orange", "");
    AddImage(Place(b->gameObject(), "AdIcon", {0, 0.5f}, {70, 0}, {80, 80}), kWhite, "icon_ad", kIconAtlas)
        ->SetRaycastTarget(false);
    Label(b->gameObject(), "Label", LocKey("Free"), {0, 0.5f}, {210, 0}, {200, 110}, 50, kWhite,
          eng::TextAnchor::MiddleCenter, true);
    return b;
}

// The price shown comes from kRubyPrice, but the offer texts below spell out 5 rubies, so a new
// price needs those texts changed as well.
eng::Button* RubyButton(eng::Object* parent, const std::string& name, eng::Vec2 pos) {
    using namespace uistyle;
    eng::Button* b = MakeButton(parent, name, {0.5f, 0}, pos, {340, 140}, kGreen, "btn_green", "");
    AddImage(Place(b->gameObject(), "Ruby", {0, 0.5f}, {70, 0}, {80, 80}), kRed, "icon_ruby", kIconAtlas)
        ->SetRaycastTarget(false);
    Label(b->gameObject(), "Price", "", {0, 0.5f}, {210, 0}, {200, 110}, 56, kWhite,
          eng::TextAnchor::MiddleCenter, true)
        ->SetText(std::to_string(PlaceFreeBoxDialog::kRubyPrice));
    return b;
}

// One offer: its picture with a count, its text.
eng::Object* OfferPanel(eng::Object* body, const std::string& name, const std::string& picture,
                        const std::string& atlas, const std::string& count, const char* textKey,
                        eng::Ref<eng::Transform>* icon) {
    using namespace uistyle;
    eng::Object* panel = Fill(body, name);
    eng::Object* pic = Place(panel, "Icon", {0.5f, 1}, {0, -190}, {260, 260});
    AddImage(pic, kWhite, picture, atlas)->SetPreserveAspect(true);
    // Null is allowed, for a panel whose picture position nobody needs.
    if (icon) *icon = eng::Ref<eng::Transform>(pic->transform());
    Label(pic, "Count", "", {1, 0}, {40, 30}, {200, 90}, 64, kNavy, eng::TextAnchor::MiddleRight)
        ->SetText(count);
    Label(panel, "Text", textKey, {0.5f, 1}, {0, -390}, {780, 110}, 42, kInk);
    return panel;
}

}  // namespace

// The three panels fill the same body and overlap, so no more than one may be active. The dialog
// fields set here are what ShowDialog and OnEnable work with.
PlaceFreeBoxDialog* BuildPlaceFreeBoxDialog(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "PlaceFreeBoxDialog", {900, 1000}, LocKey("Gift Box"));
    auto* d = AttachDialog<PlaceFreeBoxDialog>(f, Type::FreeBox);

    eng::Object* x10 = OfferPanel(f.body, "X10BoxPanel", "rare_gift_box_big", kUIAtlas, "x10",
                                  LocKey("Watch a video for ten rare gift boxes."), &d->x10BoxIcon);
    d->x10BoxPanel = eng::Ref<eng::Object>(x10);
    d->x10AdBtn = AdButton(x10, "X10AdBtn", {0, 230});

    eng::Object* x4 = OfferPanel(f.body, "X4BoxPanel", "rare_gift_box_big", kUIAtlas, "x4",
                                 LocKey("Four rare gift boxes for a video or 5 rubies."), &d->x4BoxIcon);
    d->x4BoxPanel = eng::Ref<eng::Object>(x4);
    d->x4AdBtn = AdButton(x4, "X4AdBtn", {-190, 230});
    d->rubyBtn = RubyButton(x4, "RubyBtn", {190, 230});

    // "2:00" and "Two minutes" are fixed texts that must match kBonusFishingSeconds, 120 seconds.
    eng::Object* bonus =
        OfferPanel(f.body, "BonusGoPanel", "fish_01", kIconAtlas, "2:00",
                   LocKey("Two minutes of your best ships' catch for a video or 5 rubies."), nullptr);
    d->bonusGoPanel = eng::Ref<eng::Object>(bonus);
    d->bonusAdBtn = AdButton(bonus, "BonusAdBtn", {-190, 230});
    d->bonusRubyBtn = RubyButton(bonus, "BonusRubyBtn", {190, 230});
    // Leaves the x10 panel as the starting state until ShowDialog chooses by box type.
    x4->SetActive(false);
    bonus->SetActive(false);

    // Belongs to the body and not to a panel, so it stays visible whichever offer is shown.
    d->removeBtn = MakeButton(f.body, "RemoveBtn", {0.5f, 0}, {0, 70}, {340, 110}, kRed, "btn_red",
                              LocKey("Remove"), 48);
    return d;
}

HARBOUR_FEATURE(PlaceFreeBoxDialog) {
    features::RegisterDialog(
        {Type::FreeBox, features::Layer::OverOthers, 20,
         [](eng::Object* canvas) -> BaseUI* { return BuildPlaceFreeBoxDialog(canvas); }});
}
