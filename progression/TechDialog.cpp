/*
 * Lists the tech kinds and raises a kind's level for coins once an ad has been watched. The dialog
 * refills a recycling list with one row per table entry; each row receives its index by message,
 * fetches its kind and draws itself from the stored level. A click only checks the price and asks
 * for the ad. The AdsTechUpgrade action then makes the purchase in the row showing that kind,
 * which posts UpdateTechItems so that the dialog refills the list.
 */
#include "progression/TechDialog.h"

#include <charconv>

#include "data/config/GameTables.h"
#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/util/Concat.h"
#include "framework/core/Features.h"
#include "framework/ui/BaseButton.h"
#include "framework/ui/RecyclingListFeeder.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"
#include "services/AdsManager.h"

using Type = GameData::E_Activity;
using Action = ActionEnums::ActionID;
using Tech = CfgGameData::E_TechType;

using uistyle::SetText;

namespace {

void Play(SoundController::E_Sound s) {
    if (SoundController* sound = SoundController::Instance()) sound->Play(s, 1);
}

template <class C>
void ShowRef(const eng::Ref<C>& r, bool shown) {
    if (C* c = r.get()) c->gameObject()->SetActive(shown);
}

constexpr eng::Color kCovered{8 / 255.f, 156 / 255.f, 0, 1};
constexpr eng::Color kShort{234 / 255.f, 62 / 255.f, 85 / 255.f, 1};

}  // namespace

std::string TechPercent(int increase) {
    // The shortest text that reads back as the same float.
    char buf[32];
    const float value = static_cast<float>(increase) / 10.f;
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminator, so the length comes from `end`. On a conversion error the
    // number is left out and the text is just "+%".
    return eng::Concat("+", std::string_view(buf, static_cast<size_t>((ec == std::errc() ? end : buf) - buf)),
                       "%");
}

void TechItem::Awake() {
    ReceiveMessage("ScrollCellIndex", [this](const std::any& a) {
        // A payload that is not an int is ignored.
        if (const int* i = std::any_cast<int>(&a)) ScrollCellIndex(*i);
    });
}

void TechItem::OnEnable() {
    bound_.Click(buyBtn, this, &TechItem::BuyTechClick);
    // The purchase happens in this handler, so the row has to be enabled when the ad's action
    // arrives.
    bound_.Listen(this, Action::AdsTechUpgrade, &TechItem::AdsTechUpgrade);
}

void TechItem::OnDisable() { bound_.Clear(); }

void TechItem::ScrollCellIndex(int idx) {
    const auto list = GameTables::Main().GetCfgTechInfoList();
    // A bad index or an empty table entry leaves the row as it was. The bounds are tested before
    // the entry is read.
    if (idx < 0 || idx >= static_cast<int>(list.size()) || !list[idx]) return;
    InitData(list[idx]);
}

void TechItem::InitData(const std::shared_ptr<C_Tech_Info>& row) {
    // Set before the redraw, which does nothing without it, and kept for the click and ad
    // handlers.
    techData = row;
    if (eng::Image* i = techIcon.get()) {
        i->SetSprite(Utility::AssetRelate::LoadSprite(row->icon()));
        i->SetPreserveAspect(true);
    }
    if (eng::Image* i = techIconBg.get()) i->SetSprite(Utility::AssetRelate::LoadSprite(row->style()));
    UpdateTechItem();
}

void TechItem::UpdateTechItem() {
    if (!techData) return;
    auto cur = AccessData::GetUnlockedTechLevel(techData->type());
    if (!cur) return;  // a kind without its stored level's row shows nothing
    SetText(levelText, "(Lv." + std::to_string(cur->level()) + ")");
    SetText(currentValue, TechPercent(cur->increase()));
    SetText(desc, Localization::Get(techData->name()));
    auto next = GameTables::Main().GetCfgTechLevelByType(techData->type(), cur->level() + 1);
    // Either limit ends the upgrades: level 20, or a level with no row after it. With rows up to 5
    // only, level 5 is the top.
    if (!next || cur->level() >= kMaxLevel) {
        ShowRef(buyBtn, false);
        ShowRef(nextValue, false);
        ShowRef(currency, false);
        SetText(price, Localization::Get("Max Level"));
        // The row may have shown another kind before, so the colour for a covered or missing price
        // has to be replaced.
        if (eng::Text* t = price.get()) t->SetColor(uistyle::kInk);
        return;
    }
    // Switched on again because the same row may last have shown a kind at its top level.
    ShowRef(buyBtn, true);
    ShowRef(nextValue, true);
    ShowRef(currency, true);
    SetText(nextValue, TechPercent(next->increase()));
    const eng::BigNumber cost = eng::BigNumber::Parse(next->price());
    const bool covered = CurrencyManager::IsCoinEnough(cost);
    SetText(price, ToStringWithComma(cost, false));
    if (eng::Text* t = price.get()) t->SetColor(covered ? kCovered : kShort);
    // This sets the button's look through BaseButton; BuyTechClick tests the price again for
    // itself.
    if (eng::Button* b = buyBtn.get())
        if (auto* look = b->GetComponent<BaseButton>()) look->SetEnable(covered);
}

// Level and price are read anew instead of taken from the row's texts, since the coins may have
// changed after the last redraw. No coins are taken here.
void TechItem::BuyTechClick() {
    if (!techData) return;
    auto cur = AccessData::GetUnlockedTechLevel(techData->type());
    if (!cur) return;
    auto next = GameTables::Main().GetCfgTechLevelByType(techData->type(), cur->level() + 1);
    if (!next || cur->level() >= kMaxLevel) return;
    if (CurrencyManager::IsCoinEnough(eng::BigNumber::Parse(next->price()))) {
        Play(SoundController::E_Sound::GetCoins);
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowTechUpgradeVideo(techData->type());
    } else {
        Play(SoundController::E_Sound::Unknow);
    }
}

void TechItem::AdsTechUpgrade(const ActionArgs& args) {
    // Every enabled row hears the action for every kind, so a row acts only on its own. The
    // argument's type is tested before it is read.
    if (!techData || !args.Is<Tech>(0) || args.Get<Tech>(0) != techData->type()) return;
    // Copied out of techData because the refill posted below may give this row another kind before
    // the last test of `kind`.
    const Tech kind = techData->type();
    // The level is looked up again, so the price charged is that of the level following the one
    // stored now, not the one at the click.
    auto cur = AccessData::GetUnlockedTechLevel(kind);
    auto next = cur ? GameTables::Main().GetCfgTechLevelByType(kind, cur->level() + 1) : nullptr;
    if (next && cur->level() < kMaxLevel) {
        const eng::BigNumber cost = eng::BigNumber::Parse(next->price());
        // The coins are taken now, when the ad has been watched; they may have gone meanwhile.
        if (CurrencyManager::SpendCurrency(CfgGameData::E_Currency::Coin, cost, false)) {
            // The level rises only after the coins were really taken; a refused spending leaves
            // both as they were.
            AccessData::SetUnlockedTechLevel(kind, next->level());
            if (FxManager* fx = FxManager::Instance(); fx && buyBtn)
                fx->FxPopCurrency(CfgGameData::E_Currency::Coin, cost, buyBtn->transform()->position());
            ActionManagerExtension::PostActionEvent(this, Action::UpdateTechItems, {kind});
            if (kind == Tech::SpeedUp) ActionManagerExtension::PostActionEvent(this, Action::UpdateTechSpeed);
        }
    }
    Play(SoundController::E_Sound::Upgrade);
}

void TechDialog::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    // Refilled at each showing, as coins and levels may have changed while the dialog was closed.
    UpdateTechItems(ActionArgs());
}

// The argument is ignored: whichever kind was bought, the coins spent can change what the other
// rows can afford.
void TechDialog::UpdateTechItems(const ActionArgs&) {
    if (eng::Object* list = loopScrollView.get())
        if (auto* feeder = list->GetComponent<RecyclingListFeeder>())
            feeder->Refill(static_cast<int>(GameTables::Main().GetCfgTechInfoList().size()));
}

void TechDialog::OnEnable() {
    BaseUI::OnEnable();
    bound_.Listen(this, Action::UpdateTechItems, &TechDialog::UpdateTechItems);
}

void TechDialog::OnDisable() {
    BaseUI::OnDisable();
    bound_.Clear();
}

namespace {

// Builds the one template the list makes its rows from. The texts start empty and are written by
// UpdateTechItem.
eng::Object* BuildTechRow() {
    using namespace uistyle;
    eng::Object* t = eng::Object::CreateTemplate("TechItem", std::make_unique<eng::RectTransform>());
    eng::RectOf(t)->SetSizeDelta({880, 230});
    AddImage(t, kSand, "list_item_bg");
    auto* item = t->AddComponent<TechItem>();
    eng::Object* bg = Place(t, "IconBg", {0, 0.5f}, {115, 0}, {180, 180});
    item->techIconBg = AddImage(bg, kSea);
    item->techIconBg->SetRaycastTarget(false);
    eng::Object* icon = Place(t, "Icon", {0, 0.5f}, {115, 0}, {130, 130});
    item->techIcon = AddImage(icon, kWhite);
    item->techIcon->SetRaycastTarget(false);
    item->desc = Label(t, "Desc", "", {0, 0.5f}, {400, 60}, {360, 60}, 40, kInk, eng::TextAnchor::MiddleLeft);
    item->levelText =
        Label(t, "Level", "", {0, 0.5f}, {400, 5}, {360, 50}, 36, kNavy, eng::TextAnchor::MiddleLeft);
    item->currentValue = Label(t, "Current", "", {0, 0.5f}, {300, -55}, {160, 60}, 46, kNavy);
    Label(t, "Arrow", "", {0, 0.5f}, {395, -55}, {50, 60}, 46, kInk)->SetText(">");
    item->nextValue = Label(t, "Next", "", {0, 0.5f}, {515, -55}, {160, 60}, 46, kGreen);
    item->buyBtn = MakeButton(t, "BuyBtn", {1, 0.5f}, {-120, 30}, {200, 110}, kOrange, "btn_orange", "");
    eng::Object* ad = Place(item->buyBtn->gameObject(), "Icon", {0.5f, 0.5f}, {0, 0}, {80, 80});
    AddImage(ad, kWhite, "icon_ad", kIconAtlas)->SetRaycastTarget(false);
    // The coin and the price belong to the row and not to the button, so the price label can still
    // say "Max Level" when the button is hidden.
    eng::Object* coin = Place(t, "Currency", {1, 0.5f}, {-195, -60}, {50, 50});
    item->currency = AddImage(coin, kGold, "icon_coin", kIconAtlas);
    item->price = Label(t, "Price", "", {1, 0.5f}, {-95, -60}, {170, 56}, 36, kInk);
    return t;
}

}  // namespace

TechDialog* BuildTechDialog(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "TechDialog", {980, 1300}, LocKey("Upgrades"));
    auto* dialog = AttachDialog<TechDialog>(f, Type::Technology);
    eng::Object* view = Fill(f.body, "TechList");
    uistyle::MakeRecyclingList(view, BuildTechRow(), 16);
    // This has to be the object that carries the RecyclingListFeeder, because UpdateTechItems
    // looks for the feeder on it.
    dialog->loopScrollView = eng::Ref<eng::Object>(view);
    return dialog;
}

HARBOUR_FEATURE(TechDialog) {
    features::RegisterDialog({Type::Technology, features::Layer::Full, 110,
                              [](eng::Object* canvas) -> BaseUI* { return BuildTechDialog(canvas); }});
    features::AddButton(Type::Technology, features::Column::Right, 10, "btn_main_tech", LocKey("Upgrades"),
                        nullptr, true);
}
