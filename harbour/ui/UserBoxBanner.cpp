/*
 * Fills the gift-box dialog from the ground save and writes the player's choice back to it. Each
 * showing runs InitData, which pairs the two saved stocks with the two entries by index and then
 * marks the entry whose id equals currentBox. A click travels from the entry's button through its
 * parentGo to OnClickItem, which saves the choice, moves the mark and posts SwitchUserBox. Index 0
 * means common and 1 means rare throughout, so the build order, the stocks array and Mark must
 * agree.
 */
#include "harbour/ui/UserBoxBanner.h"

#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/Features.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"

// Copies the widget references only. The copy starts without banner, goods row or click binding,
// so InitData has to run on it before a click can reach a dialog.
UserBoxItem::UserBoxItem(const UserBoxItem& o)
    : Cloneable(o),
      itemBtn(o.itemBtn),
      icon(o.icon),
      bgImg(o.bgImg),
      markImg(o.markImg),
      countTxt(o.countTxt) {}

// A null goods row leaves the old picture in place but still updates the count, and a click on
// such an entry does nothing.
void UserBoxItem::InitData(UserBoxBanner* banner, const std::shared_ptr<C_Goods>& goodsRow,
                           const std::string& count, float scale, bool showMark, bool showBg) {
    parentGo = eng::Ref<UserBoxBanner>(banner);
    goods = goodsRow;
    SetMark(showMark);
    if (bgImg) bgImg->gameObject()->SetActive(showBg);
    if (icon && goods) {
        icon->SetSprite(Utility::AssetRelate::LoadSprite(goods->icon()));
        // The native size comes from the sprite, so this has to follow SetSprite.
        icon->SetNativeSize();
        icon->transform()->SetLocalScale({scale, scale, scale});
    }
    if (countTxt) countTxt->SetText(count);
}

void UserBoxItem::SetMark(bool show) {
    if (markImg) markImg->gameObject()->SetActive(show);
}

// Reads the mark object's own active flag, so the mark itself holds the state and no separate
// field has to be kept in step.
bool UserBoxItem::IsMarked() const { return markImg && markImg->gameObject()->activeSelf(); }

void UserBoxItem::OnEnable() {
    // Clearing first keeps a repeated enable from binding the button twice, which would report one
    // click two times.
    bound_.Clear();
    bound_.Click(itemBtn, [this] {
        // The banner and the goods row are looked up at the click, not at the binding, so an entry
        // enabled before InitData works once it has been filled.
        if (UserBoxBanner* banner = parentGo.get())
            if (goods) banner->OnClickItem(goods->id());
    });
}

void UserBoxItem::OnDisable() { bound_.Clear(); }

void UserBoxBanner::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    InitData();
}

// Can be called again at any time to read the stocks anew. Without a save manager the entries keep
// what they show.
void UserBoxBanner::InitData() {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!save) return;
    GoodsManager* goods = GoodsManager::Instance();
    // The order here has to match userBoxItems: common first, rare second.
    const GiftBoxPtr stocks[2] = {save->userGroundSaveObj.normalUserBox, save->userGroundSaveObj.rareUserBox};
    for (size_t i = 0; i < 2 && i < userBoxItems.size(); ++i) {
        UserBoxItem* item = userBoxItems[i].get();
        if (!item) continue;
        // Unmarks the entry before the stock check, so an entry without a stock record does not
        // keep a mark from an earlier showing.
        item->SetMark(false);
        if (!stocks[i]) continue;
        auto row = goods ? goods->GetCfgGoodsById(stocks[i]->GoodsId) : nullptr;
        item->InitData(this, row, ToStringWithComma(eng::BigNumber(stocks[i]->count), false), 1.0f, false,
                       false);
    }
    // Marking waits until the loop is done, because item->InitData passes showMark as false and
    // would wipe it. A currentBox that is neither id leaves both entries unmarked.
    const int current = save->userGroundSaveObj.currentBox;
    if (current == GameConfig::CommonGiftBoxId) Mark(0);
    if (current == GameConfig::RareGiftBoxId) Mark(1);
}

// Keeps at most one mark: Mark(1) turns entry 0 off and entry 1 on. An index that fits no entry
// turns them all off.
void UserBoxBanner::Mark(int index) {
    for (size_t i = 0; i < userBoxItems.size(); ++i)
        if (UserBoxItem* item = userBoxItems[i].get()) item->SetMark(static_cast<int>(i) == index);
}

void UserBoxBanner::OnClickItem(int goodsId) {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (save && (goodsId == GameConfig::RareGiftBoxId || goodsId == GameConfig::CommonGiftBoxId)) {
        // The choice is stored and saved before the event goes out, so a listener that reads
        // currentBox already finds the new kind.
        save->userGroundSaveObj.currentBox = goodsId;
        save->SaveGround();
        Mark(goodsId == GameConfig::RareGiftBoxId ? 1 : 0);
    }
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::SwitchUserBox, ActionArgs{goodsId});
}

UserBoxBanner* BuildUserBoxBanner(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "UserBoxBanner", {880, 980}, LocKey("Gift Boxes"));
    auto* dialog = AttachDialog<UserBoxBanner>(f, GameData::E_Activity::UserBoxBanner);

    eng::Object* items = Place(f.body, "Items", {0.5f, 1}, {0, -290}, {800, 460});
    dialog->itemParent = eng::Ref<eng::Object>(items);
    const char* captions[2] = {LocKey("Gift Box"), LocKey("Rare Gift Box")};
    for (int i = 0; i < 2; ++i) {
        // The anchors fall at 0.25 and 0.75 of the 800 wide strip, at 200 and 600. Entries 370
        // wide and 400 apart leave a gap of 30.
        eng::Object* entry = Place(items, "UserBoxItem" + std::to_string(i),
                                   {0.25f + 0.5f * static_cast<float>(i), 0.5f}, {0, 0}, {370, 460});
        AddImage(entry, kCream, "list_item_bg");
        auto* item = entry->AddComponent<UserBoxItem>();
        item->itemBtn = eng::Ref<eng::Button>(entry->AddComponent<eng::Button>());
        eng::Object* bg = Place(entry, "Bg", {0.5f, 0.55f}, {0, 0}, {260, 260});
        item->bgImg = eng::Ref<eng::Image>(AddImage(bg, kSky, "panel_inner"));
        // The picture shows at its own size; its holder enlarges it to fill the entry.
        eng::Object* holder = Place(entry, "IconHolder", {0.5f, 0.55f}, {0, 0}, {100, 100});
        // The enlargement sits on the holder because UserBoxItem::InitData overwrites the icon's
        // own scale. With the scale of 1 that the dialog passes, the picture ends up at 2.2 times
        // its native size.
        holder->transform()->SetLocalScale({2.2f, 2.2f, 1});
        eng::Object* icon = Place(holder, "Icon", {0.5f, 0.5f}, {0, 0}, {100, 100});
        item->icon = eng::Ref<eng::Image>(AddImage(icon, eng::Color::White(), ""));
        Label(entry, "Name", captions[i], {0.5f, 1}, {0, -50}, {300, 60}, 36, kInk);
        item->countTxt =
            eng::Ref<eng::Text>(Label(entry, "Count", "", {0.5f, 0}, {0, 55}, {340, 70}, 52, kInk));
        // The mark of the chosen kind sits on the entry's corner.
        eng::Object* mark = Place(entry, "Mark", {1, 1}, {-8, -8}, {76, 76});
        item->markImg = eng::Ref<eng::Image>(AddImage(mark, kGreen, "icon_check"));
        // Hidden until InitData has read the saved choice.
        mark->SetActive(false);
        // The loop appends in index order, which makes entry 0 the common stock and entry 1 the
        // rare one.
        dialog->userBoxItems.emplace_back(item);
    }

    // OK closes the dialog as its close button does.
    eng::Button* ok =
        MakeButton(f.body, "BaseBtn", {0.5f, 0}, {0, 110}, {420, 140}, kGreen, "btn_green", LocKey("OK"));
    dialog->baseBtn = eng::Ref<eng::Button>(ok);
    eng::Ref<eng::Button> close(f.close);
    // Passing the click on to the frame's close button keeps one closing path for both. The
    // captured reference is checked at the click.
    ok->onClick.AddPersistentListener([close] {
        if (eng::Button* c = close.get()) c->Click();
    });
    return dialog;
}

HARBOUR_FEATURE(UserBoxBanner) {
    features::RegisterDialog({GameData::E_Activity::UserBoxBanner, features::Layer::OverOthers, 80,
                              [](eng::Object* canvas) -> BaseUI* { return BuildUserBoxBanner(canvas); }});
    // Beside the counters, shown only while the player holds a stored gift box.
    features::AddButton(
        GameData::E_Activity::UserBoxBanner, features::Column::TopBar, 20, "btn_main_user_box",
        LocKey("Gifts"), [](UIManager& ui) { ui.ShowUserBoxBannerDialog(); }, false, "BtnGiftBoxes");
}
