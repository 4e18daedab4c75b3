/*
 * Builds and runs the ship shop: a recycling list of ships, a header with the chosen bait and a
 * pop-up that changes it. A row's coin and ruby buttons just post BuyPlaneClick, which the dialog
 * passes to GroundManager, while ads and upgrades go from the row straight to their managers. Bait
 * taps write the current bait to GoodsManager, and marks, counts and header redraw when
 * ActiveFishBait or ModifyGoodsCount arrives. Handlers are bound from OnEnable to OnDisable, so a
 * hidden part hears nothing and has to be refilled when it is shown again.
 */
#include "progression/ShopPlaneDialog.h"

#include "data/config/GameTables.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/core/Features.h"
#include "framework/ui/LoopScrollVIewEx.h"
#include "framework/ui/RecyclingListFeeder.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "services/AdsManager.h"

using eng::BigNumber;
using Type = GameData::E_Activity;
using Action = ActionEnums::ActionID;

using uistyle::SetText;

namespace {

// Prices grow by a factor with each buy, so they are rarely whole: shown as the bottom bar shows
// them, grouped and without decimals ("579", "1,250K"), never with fifteen digits.
std::string PriceText(const eng::BigNumber& price) { return ToStringWithComma(price, false); }

void Show(eng::Object* o, bool shown) {
    if (o) o->SetActive(shown);
}

// Switches the component's whole game object, so a button goes together with its icon and label;
// an unset reference is skipped.
template <class C>
void ShowRef(const eng::Ref<C>& r, bool shown) {
    if (C* c = r.get()) c->gameObject()->SetActive(shown);
}

void SetIcon(const eng::Ref<eng::Image>& image, const std::string& path) {
    if (eng::Image* i = image.get()) {
        i->SetSprite(Utility::AssetRelate::LoadSprite(path));
        i->SetPreserveAspect(true);
    }
}

void PlaySound(SoundController::E_Sound s) {
    if (SoundController* sound = SoundController::Instance()) sound->Play(s, 1);
}

// Channels run from 0 to 255 and the result is opaque: 0x55 is 85, which gives 85 / 255 = 0.33.
constexpr eng::Color Rgb(int r, int g, int b) { return {r / 255.f, g / 255.f, b / 255.f, 1}; }

}  // namespace

// The value is passed on without a clamp here, so the level rows must hold fractions from 0 to 1.
void SetStatBar(const eng::Ref<eng::Image>& fill, float value, eng::Color color) {
    if (eng::Image* f = fill.get()) {
        f->SetFillAmount(value);
        f->SetColor(color);
    }
}

eng::Color BaitNameColor(int defaultValue) {
    switch (defaultValue) {
        case 1:
            return Rgb(0xD4, 0xD3, 0xD2);
        case 2:
            return Rgb(0x55, 0xFA, 0x65);
        case 3:
            return Rgb(0x54, 0x76, 0xFD);
        case 4:
            return Rgb(0xDC, 0x55, 0xFE);
        case 5:
            return Rgb(0xC9, 0x5A, 0x2A);
        default:
            return {1, 1, 1, 1};
    }
}

// ---- one row ---------------------------------------------------------------------------------------

void ShopPlaneItem::Awake() {
    // A row learns its list index from this message. The pointer form of any_cast gives null for a
    // payload that is not an int, so such a message is ignored instead of throwing.
    ReceiveMessage("ScrollCellIndex", [this](const std::any& a) {
        if (const int* i = std::any_cast<int>(&a)) ScrollCellIndex(*i);
    });
}

void ShopPlaneItem::OnEnable() {
    bound_.Click(coinBuyBtn, this, &ShopPlaneItem::CoinBuyPlaneClick);
    bound_.Click(upgradeBtn, this, &ShopPlaneItem::UpgradePlaneClick);
    bound_.Click(adBuyBtn, this, &ShopPlaneItem::AdBuyPlaneClick);
    bound_.Click(rubyBuyBtn, this, &ShopPlaneItem::RubyBuyPlaneClick);
    bound_.Listen(this, Action::UpdateBottomButtonInfo, &ShopPlaneItem::UpdateBtnInfo);
    // Each enabled row hears this event, so the handler compares ship ids before it acts.
    bound_.Listen(this, Action::AdsBuyNewPlane, &ShopPlaneItem::AdsBuyNewPlane);
}

void ShopPlaneItem::OnDisable() { bound_.Clear(); }

// Binds a recycled row to another ship. planeItemData has to be set before the two updates, since
// both read it. An index out of range or a null entry is remembered in index, but the row keeps
// its former ship and look.
void ShopPlaneItem::ScrollCellIndex(int idx) {
    index = idx;
    const auto list = GameTables::Main().GetCfgShopPlaneList();
    if (idx < 0 || idx >= static_cast<int>(list.size()) || !list[idx]) return;
    planeItemData = list[idx];
    UpdatePlaneItem();
    UpdateBtnInfo(ActionArgs());
}

// Redraws what depends on the ship and its upgrade level. The row may have shown another ship
// before, so both outcomes of a condition are written (colour, icon, price text) and nothing of
// the former ship stays behind.
void ShopPlaneItem::UpdatePlaneItem() {
    if (!planeItemData) return;
    PlayerManager* player = PlayerManager::Instance();
    GroundManager* ground = GroundManager::Instance();
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    // Without a player only ship 1 counts as unlocked.
    const int unlocked = player ? player->GetUnlockedPlaneId() : 1;
    const int id = planeItemData->id();
    SetIcon(planeImage, planeItemData->icon());

    // A ship the player has no level record for is shown at upgrade level 1.
    auto user = ground ? ground->GetUserShopPlaneLevel(id) : nullptr;
    const int upgrade = user ? user->level : 1;
    SetText(levelText, "Lv." + std::to_string(upgrade));
    // A kind without its level row shows empty bars and no upgrade price.
    auto row = ground ? ground->GetCfgPlaneLevel(id, upgrade) : nullptr;
    int top = 0;
    for (const auto& r : GameTables::Main().GetCfgPlaneLevelList())
        if (r && r->plane_id() == id) top = std::max(top, r->level());
    // The stars show the share of the highest level this ship has in the table: level 3 of 5 fills
    // 0.6. The cast keeps the division from being cut to a whole number, and top stays 0 for a
    // ship without level rows, which must not be divided by.
    if (eng::Image* stars = starSlider.get())
        stars->SetFillAmount(top > 0 ? static_cast<float>(upgrade) / top : 0);
    // The price is stored as text in the row of the level the ship has now, and is parsed to a
    // BigNumber for grouping.
    SetText(upgradePrice, row ? ToStringWithComma(BigNumber::Parse(row->upgrade_price()), false) : "");
    const eng::Color none{1, 1, 1, 1};
    SetStatBar(speedProgress, row ? row->speed_slider() : 0, row ? row->speed_color() : none);
    SetStatBar(earningProgress, row ? row->earning_slider() : 0, row ? row->earning_color() : none);
    SetStatBar(capaProgress, row ? row->capa_slider() : 0, row ? row->capa_color() : none);
    SetStatBar(rangaeProgress, row ? row->range_slider() : 0, row ? row->range_color() : none);

    // Ship ids double as the order of progress. With 5 as the highest unlocked id, ships 1 to 5
    // appear in full colour with a coin price, while ship 6 is tinted black and has neither
    // currency icon nor price.
    const bool produced = id <= unlocked;
    if (eng::Image* image = planeImage.get())
        image->SetColor(produced ? eng::Color{1, 1, 1, 1} : eng::Color{0, 0, 0, 1});
    if (eng::Image* currency = buyCurrency.get()) {
        currency->gameObject()->SetActive(produced);
        if (produced && coinSprite) currency->SetSprite(coinSprite);
    }
    SetText(coinBuyPrice, produced && save ? PriceText(save->GetCoinPrice(id)) : "");
    // This "Lv." is the ship's id, its place in the order of ships; the one in levelText is its
    // upgrade level.
    SetText(titleText, "Lv." + std::to_string(id));
}

// Chooses what a row offers beside the coin buy, by two limits taken from the player's best ship.
// With gold_buy_lv 4 and ruby_buy_level 6, ships 1 to 4 offer the ad, 5 and 6 the ruby buy, and
// from 7 on the cover is shown. The lower limit must be tested first, because ship 3 would pass
// the ruby test as well.
void ShopPlaneItem::UpdateBtnInfo(const ActionArgs&) {
    if (!planeItemData) return;
    PlayerManager* player = PlayerManager::Instance();
    auto best = player ? player->GetUnlockedPlane() : nullptr;
    // Without a best ship there are no limits to compare with, so the buttons stay as they were.
    if (!best) return;
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    const int id = planeItemData->id();
    const std::string rubyPrice = save ? PriceText(save->GetRubyPrice(id)) : "";
    if (id <= best->gold_buy_lv()) {
        Show(notCatched.get(), false);
        ShowRef(adBuyBtn, true);
        ShowRef(rubyBuyBtn, false);
    } else if (id <= best->ruby_buy_level()) {
        Show(notCatched.get(), false);
        ShowRef(adBuyBtn, false);
        ShowRef(rubyBuyBtn, true);
        // A recycled row may come from the covered case below, which turned this button off, so it
        // has to be turned on again here.
        if (eng::Button* b = rubyBuyBtn.get()) b->SetInteractable(true);
        SetText(rubyBuyPrice, rubyPrice);
    } else {
        Show(notCatched.get(), true);
        ShowRef(adBuyBtn, false);
        ShowRef(rubyBuyBtn, false);
        if (eng::Button* b = rubyBuyBtn.get()) b->SetInteractable(false);
        SetText(rubyBuyPrice, rubyPrice);
    }
    // The price the coin buy shows changes with every buy.
    if (save && id <= (player ? player->GetUnlockedPlaneId() : 1))
        SetText(coinBuyPrice, PriceText(save->GetCoinPrice(id)));
}

// Gets the ship for a post that names this row's ship. The type test stands before Get, so the id
// is read only when the first argument really is an int.
void ShopPlaneItem::AdsBuyNewPlane(const ActionArgs& args) {
    // Without a ship id the post is the bottom bar's.
    if (!planeItemData || !args.Is<int>(0) || args.Get<int>(0) != planeItemData->id()) return;
    if (GroundManager* ground = GroundManager::Instance()) ground->ButtonBuyNewAdPlane(planeItemData->id());
}

// Posts the wish to buy and leaves the buying to the dialog. The order of the arguments matters:
// ship id first, then whether rubies pay, as ShopPlaneDialog::BuyPlaneClick reads them.
void ShopPlaneItem::CoinBuyPlaneClick() {
    if (planeItemData)
        ActionManagerExtension::PostActionEvent(this, Action::BuyPlaneClick, {planeItemData->id(), false});
}

void ShopPlaneItem::RubyBuyPlaneClick() {
    if (planeItemData)
        ActionManagerExtension::PostActionEvent(this, Action::BuyPlaneClick, {planeItemData->id(), true});
}

void ShopPlaneItem::AdBuyPlaneClick() {
    if (!planeItemData) return;
    // No free berth: the video would deliver nothing, so it is not asked for.
    if (!ShopPlaneDialog::HasFreeBerth()) return;
    // Only the video is asked for here; the row gets the ship in AdsBuyNewPlane, when the event
    // with its id arrives.
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBuyShipInShopVideo(planeItemData->id());
}

// Hands GroundManager the ship and the button's position, or the origin if there is no button.
// When the upgrade is refused the row stays untouched; otherwise level, stars, bars and next price
// have changed, so the row is redrawn before UpdateTechSpeed is posted.
void ShopPlaneItem::UpgradePlaneClick() {
    GroundManager* ground = GroundManager::Instance();
    if (!planeItemData || !ground) return;
    eng::Button* b = upgradeBtn.get();
    const eng::Vec3 at = b ? b->transform()->position() : eng::Vec3{0, 0, 0};
    if (!ground->CheckUpgradePlane(planeItemData->id(), at)) return;
    UpdatePlaneItem();
    ActionManagerExtension::PostActionEvent(this, Action::UpdateTechSpeed, ActionArgs());
}

// ---- bait cells and pop-up ---------------------------------------------------------------------------

namespace {

// The three records behind one bait: its own table row, its goods row and the player's stock. Any
// of them may be null, so callers test the ones they use.
struct BaitView {
    std::shared_ptr<C_Fish_Bait> bait;
    std::shared_ptr<C_Goods> goods;
    GoodsManager::GoodsPtr stock;
};

// A bait id is not a goods id: the bait row's gid leads to both the goods row and the stock.
// Without a bait row the other two stay null as well.
BaitView ViewOfBait(int baitId) {
    BaitView v;
    GoodsManager* goods = GoodsManager::Instance();
    if (!goods) return v;
    v.bait = goods->GetCfgBaitById(baitId);
    if (!v.bait) return v;
    v.goods = goods->GetCfgGoodsById(v.bait->gid());
    v.stock = goods->GetUserGoodsById(v.bait->gid());
    return v;
}

// A bait the player has no stock record for counts as 0.
std::string StockText(const GoodsManager::GoodsPtr& stock) {
    return Utility::ValueFormatRelate::ValueWithComma(stock ? stock->count.ToDouble() : 0, false);
}

}  // namespace

// Needs fishBaitId to be set. If the bait or its goods row is not found, the cell keeps what it
// showed; a missing stock record only makes the count 0.
void FIshBait::InitData() {
    BaitView v = ViewOfBait(fishBaitId);
    if (!v.bait || !v.goods) return;
    SetIcon(icon, v.goods->icon());
    SetText(countText, StockText(v.stock));
    SetText(nameText, Localization::Get(v.goods->name()));
    if (eng::Text* t = nameText.get()) t->SetColor(BaitNameColor(v.goods->default_value()));
    SetText(descText, Localization::Get(v.goods->desc()));
    GoodsManager* goods = GoodsManager::Instance();
    Show(mark.get(), goods && goods->GetCurrentBaitId() == fishBaitId);
}

// The event's first argument is a goods id, so it is compared with the bait's gid and not with
// fishBaitId. The count itself is read afresh from GoodsManager.
void FIshBait::UpdateCount(const ActionArgs& args) {
    BaitView v = ViewOfBait(fishBaitId);
    if (!v.bait || !v.goods || args.Get<int>(0, -1) != v.bait->gid()) return;
    SetText(countText, StockText(v.stock));
}

// Here the argument is a bait id. Each enabled cell compares it with its own, so the same event
// clears the old mark and sets the new one.
void FIshBait::ActiveFishBait(const ActionArgs& args) {
    Show(mark.get(), args.Get<int>(0, -1) == fishBaitId);
}

// Changes only the stored choice; the marks follow when ActiveFishBait arrives.
void FIshBait::ClickItem() {
    if (GoodsManager* goods = GoodsManager::Instance()) goods->SetCurrentBaitId(fishBaitId);
}

void FIshBait::OnEnable() {
    bound_.Click(baitBtn, [this] { ClickItem(); });
    bound_.Listen(this, Action::ActiveFishBait, &FIshBait::ActiveFishBait);
    bound_.Listen(this, Action::ModifyGoodsCount, &FIshBait::UpdateCount);
}

void FIshBait::OnDisable() { bound_.Clear(); }

void BaitPopUp::InitData() {
    // The cells hear no events while the pop-up is closed, so counts and marks are refreshed at
    // each opening.
    for (const auto& cell : baitList)
        if (FIshBait* b = cell.get()) b->InitData();
    PlayerManager* player = PlayerManager::Instance();
    // At player level 6 the way to the workshop is still hidden, at 7 it shows; without a player
    // it stays hidden.
    ShowRef(getBaitBtn, player && player->GetPlayerLevel() > 6);
}

void BaitPopUp::GetBait() {
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    // Closing has to come first: after the workshop is shown, this call would close it too.
    ui->CloseAllDialog();
    ui->ShowWorkShopDialog();
}

void BaitPopUp::ClosePop() { gameObject()->SetActive(false); }

void BaitPopUp::OnEnable() {
    bound_.Click(getBaitBtn, [this] { GetBait(); });
    bound_.Click(closeBtn, [this] { ClosePop(); });
}

void BaitPopUp::OnDisable() { bound_.Clear(); }

// ---- the dialog ----------------------------------------------------------------------------------------

bool ShopPlaneDialog::HasFreeBerth() {
    ParkingManager* grid = ParkingManager::Instance();
    // Without a ParkingManager no berth counts as free, which also keeps the ad button from asking
    // for a video.
    return grid && grid->GetEmptyPlace() != nullptr;
}

void ShopPlaneDialog::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    InitData();
}

// Gives the list its row count; the rows fill themselves in ScrollCellIndex. A list object without
// a feeder is left alone.
void ShopPlaneDialog::InitData() {
    if (eng::Object* list = loopVScrollview.get())
        if (auto* feeder = list->GetComponent<RecyclingListFeeder>())
            feeder->Refill(static_cast<int>(GameTables::Main().GetCfgShopPlaneList().size()));
    InitCurrentBait();
    // A pop-up left open at the last visit must not greet the player when the shop is shown again.
    if (BaitPopUp* pop = baitPopUp.get()) pop->gameObject()->SetActive(false);
}

// Fills the header from the bait GoodsManager holds as current. If its bait, goods or stock record
// is missing, the header stays as it was.
void ShopPlaneDialog::InitCurrentBait() {
    GoodsManager* goods = GoodsManager::Instance();
    if (!goods) return;
    BaitView v = ViewOfBait(goods->GetCurrentBaitId());
    if (!v.bait || !v.goods || !v.stock) return;
    SetIcon(icon, v.goods->icon());
    SetText(countText, ToStringWithComma(v.stock->count, false));
    SetText(nameText, Localization::Get(v.goods->name()));
    if (eng::Text* t = nameText.get()) t->SetColor(BaitNameColor(v.goods->default_value()));
    SetText(descText, Localization::Get(v.goods->desc()));
    // Bait levels count from 1 and the list from 0: level 3 takes baitBgList[2], which is
    // bait_bg_3. A level outside the list keeps the background already there.
    const int bg = v.bait->level() - 1;
    if (eng::Image* i = iconBg.get(); i && bg >= 0 && bg < static_cast<int>(baitBgList.size()))
        i->SetSprite(baitBgList[bg]);
}

// Receives the coin and ruby buys the rows post. The sound comes before the attempt, so it is
// heard even if GroundManager then declines the buy.
void ShopPlaneDialog::BuyPlaneClick(const ActionArgs& args) {
    PlaySound(SoundController::E_Sound::Goal);
    if (GroundManager* ground = GroundManager::Instance())
        ground->ButtonBuyNewPlane(args.Get<int>(0), args.Get<bool>(1));
}

// Reacts only to the goods of the current bait; changes to other goods leave the header alone. A
// missing stock record is shown as a default BigNumber.
void ShopPlaneDialog::UpdateCount(const ActionArgs& args) {
    GoodsManager* goods = GoodsManager::Instance();
    if (!goods) return;
    BaitView v = ViewOfBait(goods->GetCurrentBaitId());
    if (!v.bait || !v.goods || args.Get<int>(0, -1) != v.bait->gid()) return;
    SetText(countText, ToStringWithComma(v.stock ? v.stock->count : BigNumber(), false));
}

// The event's argument is not needed, since the header is read again from GoodsManager. The new
// bait therefore has to be stored there before the event is posted.
void ShopPlaneDialog::ActiveFishBait(const ActionArgs&) { InitCurrentBait(); }

void ShopPlaneDialog::OpenBaitPopUp() {
    BaitPopUp* pop = baitPopUp.get();
    if (!pop) return;
    pop->gameObject()->SetActive(true);
    // Filled at each opening, because the cells missed any change made while the pop-up was
    // hidden.
    pop->InitData();
}

void ShopPlaneDialog::OnEnable() {
    BaseUI::OnEnable();
    bound_.Listen(this, Action::BuyPlaneClick, &ShopPlaneDialog::BuyPlaneClick);
    bound_.Listen(this, Action::ActiveFishBait, &ShopPlaneDialog::ActiveFishBait);
    bound_.Listen(this, Action::ModifyGoodsCount, &ShopPlaneDialog::UpdateCount);
    bound_.Click(baitBtn, [this] { OpenBaitPopUp(); });
}

void ShopPlaneDialog::OnDisable() {
    BaseUI::OnDisable();
    bound_.Clear();
}

// ---- layout --------------------------------------------------------------------------------------

namespace {

using namespace uistyle;

constexpr eng::Vec2 kRowSize{900, 300};

// The name is a prefix for the two objects made here: "Speed" gives SpeedLabel and SpeedSlider.
// Both share y, so label and bar stand on one line.
eng::Image* StatBar(eng::Object* row, const char* name, const char* key, float y) {
    Label(row, std::string(name) + "Label", key, {0, 0.5f}, {300, y}, {150, 50}, 34, kInk,
          eng::TextAnchor::MiddleLeft);
    eng::Image* fill = uistyle::MakeBar(row, std::string(name) + "Slider", {0, 0.5f}, {485, y}, {200, 28},
                                        uistyle::kGreen, "progress_fill_green", 4, uistyle::kClippedFill);
    return fill;
}

// A buy button with a currency icon and a price label.
eng::Button* PriceButton(eng::Object* row, const char* name, eng::Vec2 pos, eng::Vec2 size, eng::Color color,
                         const char* sprite, const std::string& iconName, const std::string& atlas,
                         eng::Ref<eng::Text>& price, eng::Image** iconOut = nullptr) {
    eng::Button* b = MakeButton(row, name, {0, 0.5f}, pos, size, color, sprite, "");
    eng::Object* icon = Place(b->gameObject(), "Icon", {0, 0.5f}, {48, 0}, {62, 62});
    eng::Image* image = AddImage(icon, kGold, iconName, atlas);
    // The icon lies on the button and must let taps through to it.
    image->SetRaycastTarget(false);
    image->SetPreserveAspect(true);
    // Handed out for callers that change the icon afterwards: the coin icon is hidden for locked
    // ships and the upgrade arrow is turned.
    if (iconOut) *iconOut = image;
    // The label is moved right and narrowed to leave room for the icon. A button 270 wide gets a
    // label 180 wide at x 165, the same as the ad button's label set by hand.
    price = Label(b->gameObject(), "Price", "", {0, 0.5f}, {size.x / 2 + 30, 0}, {size.x - 90, size.y - 16},
                  40, kWhite, eng::TextAnchor::MiddleCenter, true);
    return b;
}

// Builds the model row the recycling list takes its rows from. The references used by
// ShopPlaneItem's methods are set here, while ship picture, prices and levels stay blank until
// ScrollCellIndex binds a ship.
eng::Object* BuildRowTemplate() {
    eng::Object* t = eng::Object::CreateTemplate("ShopPlaneItem", std::make_unique<eng::RectTransform>());
    eng::RectOf(t)->SetSizeDelta(kRowSize);
    AddImage(t, kSand, "list_item_bg");
    auto* item = t->AddComponent<ShopPlaneItem>();
    item->coinSprite = UISprite("icon_coin", kIconAtlas);
    item->rubySprite = UISprite("icon_ruby", kIconAtlas);

    eng::Object* shipBg = Place(t, "ShipBg", {0, 0.5f}, {135, 0}, {230, 270});
    AddImage(shipBg, kSky, "panel_inner")->SetRaycastTarget(false);
    item->titleText = Label(t, "Title", "", {0, 0.5f}, {135, 108}, {200, 50}, 40, kNavy);
    eng::Object* ship = Place(t, "Ship", {0, 0.5f}, {135, 5}, {190, 150});
    item->planeImage = AddImage(ship, kWhite);
    item->planeImage->SetRaycastTarget(false);
    item->levelText = Label(t, "UpgradeLevel", "", {0, 0.5f}, {135, -88}, {200, 44}, 34, kInk);
    item->starSlider = uistyle::MakeBar(t, "StarSlider", {0, 0.5f}, {135, -120}, {170, 16}, uistyle::kGreen,
                                        "progress_fill_yellow", 3, uistyle::kClippedFill);

    // The four bars stand 64 apart, evenly about the row's middle: 96, 32, -32 and -96.
    item->speedProgress = StatBar(t, "Speed", LocKey("Speed"), 96);
    item->earningProgress = StatBar(t, "Earning", LocKey("Earning"), 32);
    item->capaProgress = StatBar(t, "Capacity", LocKey("Capacity"), -32);
    item->rangaeProgress = StatBar(t, "Range", LocKey("Range"), -96);

    eng::Image* coinIcon = nullptr;
    item->coinBuyBtn = PriceButton(t, "CoinBuyBtn", {745, 85}, {270, 96}, kGreen, "btn_green", "icon_coin",
                                   kIconAtlas, item->coinBuyPrice, &coinIcon);
    item->buyCurrency = coinIcon;
    item->rubyBuyBtn = PriceButton(t, "RubyBuyBtn", {745, -18}, {270, 90}, kRed, "btn_buy_ruby", "icon_ruby",
                                   kIconAtlas, item->rubyBuyPrice);
    // The ad button has the same place and size as the ruby button, which works because
    // UpdateBtnInfo shows at most one of them.
    item->adBuyBtn = MakeButton(t, "AdBuyBtn", {0, 0.5f}, {745, -18}, {270, 90}, kOrange, "btn_orange", "");
    eng::Object* adIcon = Place(item->adBuyBtn->gameObject(), "Icon", {0, 0.5f}, {48, 0}, {62, 62});
    AddImage(adIcon, kWhite, "icon_ad", kIconAtlas)->SetRaycastTarget(false);
    Label(item->adBuyBtn->gameObject(), "Label", LocKey("Free"), {0, 0.5f}, {165, 0}, {180, 70}, 42, kWhite,
          eng::TextAnchor::MiddleCenter, true);
    eng::Image* upArrow = nullptr;
    item->upgradeBtn = PriceButton(t, "UpgradeBtn", {745, -112}, {270, 80}, kSea, "btn_blue", "buy_arrow",
                                   kUIAtlas, item->upgradePrice, &upArrow);
    upArrow->transform()->SetLocalEulerAngles({0, 0, 180});  // the arrow points up: an upgrade

    // The cover of kinds not yet for sale lies over the buy buttons and takes their taps.
    eng::Object* cover = Place(t, "NotCatched", {0, 0.5f}, {745, 33}, {290, 220});
    // With positions read as centres, the cover reaches from y -77 to 143, across the coin button
    // (37 to 133) and the ruby or ad button (-63 to 27). Moving those buttons means moving the
    // cover too.
    AddImage(cover, {0.05f, 0.10f, 0.18f, 0.78f}, "panel_dark");
    eng::Object* lock = Place(cover, "Lock", {0.5f, 0.5f}, {0, 10}, {100, 100});
    AddImage(lock, kWhite, "icon_lock")->SetRaycastTarget(false);
    item->notCatched = eng::Ref<eng::Object>(cover);
    return t;
}

// Builds one bait cell that is itself a button, so the images laid on it give up their raycasts
// and a tap on them still chooses the bait. Texts and icon stay empty until InitData, which finds
// the bait by the id stored here.
FIshBait* BaitCell(eng::Object* parent, const std::shared_ptr<C_Fish_Bait>& row, float y,
                   const std::vector<std::shared_ptr<eng::Sprite>>& bgs) {
    const int baitId = row->id();
    eng::Button* cellBtn = MakeButton(parent, "Bait" + std::to_string(baitId), {0.5f, 1}, {0, y}, {820, 170},
                                      kSand, "list_item_bg", "");
    eng::Object* cell = cellBtn->gameObject();
    auto* bait = cell->AddComponent<FIshBait>();
    bait->fishBaitId = baitId;
    bait->baitBtn = cellBtn;
    eng::Object* bg = Place(cell, "IconBg", {0, 0.5f}, {95, 0}, {140, 140});
    bait->iconBg = AddImage(bg, kSky);
    bait->iconBg->SetRaycastTarget(false);
    const int level = row->level();
    // A level without a background sprite leaves the plain sky colour.
    if (level >= 1 && level <= static_cast<int>(bgs.size())) bait->iconBg->SetSprite(bgs[level - 1]);
    eng::Object* icon = Place(cell, "Icon", {0, 0.5f}, {95, 0}, {110, 110});
    bait->icon = AddImage(icon, kWhite);
    bait->icon->SetRaycastTarget(false);
    bait->nameText = Label(cell, "Name", "", {0, 0.5f}, {400, 35}, {420, 60}, 44, kWhite,
                           eng::TextAnchor::MiddleLeft, true);
    bait->descText =
        Label(cell, "Desc", "", {0, 0.5f}, {400, -30}, {420, 56}, 34, kInk, eng::TextAnchor::MiddleLeft);
    bait->countText = Label(cell, "Count", "", {1, 0.5f}, {-160, 0}, {150, 60}, 42, kNavy);
    eng::Object* mark = Place(cell, "Mark", {1, 0.5f}, {-55, 0}, {70, 70});
    AddImage(mark, kGreen, "icon_check")->SetRaycastTarget(false);
    bait->mark = eng::Ref<eng::Object>(mark);
    return bait;
}

BaitPopUp* BuildBaitPopUp(eng::Object* root, const std::vector<std::shared_ptr<eng::Sprite>>& bgs) {
    eng::Object* popRoot = Fill(root, "BaitPopUp");
    eng::Object* shade = Fill(popRoot, "Shade");
    AddImage(shade, kDim);
    eng::Object* panel = Place(popRoot, "Panel", {0.5f, 0.5f}, {0, 0}, {900, 1380});
    AddImage(panel, kCream, "dialog_frame");
    eng::Object* bar = Place(panel, "TitleBar", {0.5f, 1}, {0, -95}, {860, 150});
    AddImage(bar, kHeader, "dialog_header");
    Label(bar, "Title", LocKey("Fishing Bait"), {0.5f, 0.5f}, {0, 0}, {600, 130}, 72, kWhite,
          eng::TextAnchor::MiddleCenter, true);
    auto* pop = popRoot->AddComponent<BaitPopUp>();
    pop->closeBtn = MakeCloseButton(panel);
    // One cell a bait of the table.
    float y = -280;
    // Cells are 170 high and 185 apart, so 15 stays free between them: -280, -465, -650 and so on.
    // The panel does not scroll: a fifth cell at -1020 still ends above the button, whose top is
    // at -1200, but a sixth at -1205 would overlap it.
    for (const auto& row : GameTables::Main().gameData().C_Fish_BaitItems) {
        // A null row is skipped before y moves, so it leaves no gap.
        if (!row) continue;
        pop->baitList.emplace_back(BaitCell(panel, row, y, bgs));
        y -= 185;
    }
    pop->getBaitBtn = MakeButton(panel, "GetBaitBtn", {0.5f, 0}, {0, 110}, {480, 140}, kOrange, "btn_orange",
                                 LocKey("Get Bait"), 56);
    return pop;
}

}  // namespace

ShopPlaneDialog* BuildShopPlaneDialog(eng::Object* layer) {
    DialogFrame f = MakeDialogFrame(layer, "ShopPlaneDialog", {1000, 1720}, LocKey("Ship Shop"));
    auto* dialog = AttachDialog<ShopPlaneDialog>(f, Type::PlaneShop);
    // bait_bg_1 to bait_bg_5 land at indexes 0 to 4. They must be loaded before the pop-up is
    // built, since its cells pick their backgrounds from this list.
    for (int i = 1; i <= 5; ++i) dialog->baitBgList.push_back(UISprite("bait_bg_" + std::to_string(i)));

    // The chosen bait.
    eng::Object* header = Place(f.body, "BaitHeader", {0.5f, 1}, {0, -105}, {900, 200});
    AddImage(header, kSky, "panel_inner");
    eng::Object* bg = Place(header, "IconBg", {0, 0.5f}, {100, 0}, {160, 160});
    dialog->iconBg = AddImage(bg, kSea);
    eng::Object* icon = Place(header, "Icon", {0, 0.5f}, {100, 6}, {120, 120});
    dialog->icon = AddImage(icon, kWhite);
    dialog->icon->SetPreserveAspect(true);
    dialog->countText = Label(header, "Count", "", {0, 0.5f}, {100, -62}, {150, 44}, 36, kWhite,
                              eng::TextAnchor::MiddleCenter, true);
    eng::Object* mark = Place(header, "Mark", {0, 0.5f}, {160, 60}, {50, 50});
    AddImage(mark, kGreen, "icon_check");
    mark->SetActive(false);
    dialog->mark = eng::Ref<eng::Object>(mark);
    dialog->nameText = Label(header, "Name", "", {0, 0.5f}, {420, 38}, {420, 64}, 48, kWhite,
                             eng::TextAnchor::MiddleLeft, true);
    dialog->descText =
        Label(header, "Desc", "", {0, 0.5f}, {420, -34}, {420, 56}, 36, kInk, eng::TextAnchor::MiddleLeft);
    dialog->baitBtn = MakeButton(header, "BaitBtn", {1, 0.5f}, {-125, 0}, {220, 120}, kOrange, "btn_orange",
                                 LocKey("Change"), 46);

    // The ships.
    eng::Object* view = eng::CreateUIObject("ShipList", f.body);
    eng::RectTransform* rt = eng::RectOf(view);
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetOffsetMin({0, 0});
    // The list fills the body except for the top 225. The bait header ends 205 below the top,
    // which leaves 20 between them.
    rt->SetOffsetMax({0, -225});
    uistyle::MakeRecyclingList(view, BuildRowTemplate(), 14);
    // A drag's end snaps the list to the ship row nearest its top edge.
    view->AddComponent<LoopScrollVIewEx>();
    dialog->loopVScrollview = eng::Ref<eng::Object>(view);

    // Placed under the root and not the body, so that its shade spans the whole root.
    BaitPopUp* pop = BuildBaitPopUp(f.root, dialog->baitBgList);
    pop->gameObject()->SetActive(false);
    dialog->baitPopUp = pop;
    return dialog;
}

HARBOUR_FEATURE(ShopPlaneDialog) {
    // Registers the builder under the activity type that BuildShopPlaneDialog also gives to
    // AttachDialog.
    features::RegisterDialog({Type::PlaneShop, features::Layer::Full, 80,
                              [](eng::Object* canvas) -> BaseUI* { return BuildShopPlaneDialog(canvas); }});
}
