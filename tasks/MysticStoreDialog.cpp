/*
 * Shows the mystic store's offers, sells them and builds the dialog's widgets in code. A cell
 * finds its offer by position, remembers the store id and draws itself from the manager's entry
 * and the config row. A ruby or coin tap charges the wallet and delivers at once; an ad tap only
 * starts a video, and delivery waits for the matching event. Delivery hands over the goods, has
 * the manager mark the entry sold and add the points, then redraws the cell. A restock in the
 * manager posts an event on which the dialog reloads its banner and cells.
 */
#include "tasks/MysticStoreDialog.h"

#include <cmath>

#include "data/config/GameTables.h"
#include "data/state/CurrencyManager.h"
#include "data/state/RewardRoad.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/Features.h"
#include "framework/core/TimeManager.h"
#include "framework/ui/CurrencyUpdateUI.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"
#include "services/AdsManager.h"
#include "services/ads/AdsKit.h"
#include "tasks/MysticStoreManager.h"
#include "tasks/ScoreMilestoneTrack.h"

using ID = ActionEnums::ActionID;
using StoreState = MysticStoreManager::E_StoreState;

namespace {

// Connects the milestone banner to the store's score and boxes. The callbacks look the manager up
// when they are called, so the banner holds no pointer to it and reads a score of 0 while there is
// none.
MilestoneOwner StoreTrack() {
    MilestoneOwner o;
    // These are the same values as kTrack in the manager, which builds the boxes from them; change
    // both together.
    o.rules = {GameData::E_Activity::MysticStore, false, true, MysticStoreManager::MaxMysticStoreScore};
    o.refreshEvent = ID::UpdateMysticReward;
    o.score = [] {
        MysticStoreManager* m = MysticStoreManager::Instance();
        return m ? m->saveMysticStore.TotalScore : 0;
    };
    // A missing manager or an index outside the reward list gives a default view. The test for i <
    // 0 has to come before the cast to size_t, which would turn -1 into a huge index.
    o.box = [](int i) {
        MilestoneOwner::BoxView v;
        MysticStoreManager* m = MysticStoreManager::Instance();
        if (!m || i < 0 || i >= static_cast<int>(m->saveMysticStore.userMysticStoreRewards.size())) return v;
        const auto& b = m->saveMysticStore.userMysticStoreRewards[static_cast<size_t>(i)];
        v = {true, b.needScore, b.rewardState, b.goodsId, eng::BigNumber(b.count)};
        return v;
    };
    o.claim = [](int i, eng::Transform* start) {
        if (MysticStoreManager* m = MysticStoreManager::Instance()) m->GetMysticStoreRewards(i, start);
    };
    return o;
}

void ShowButton(const eng::Ref<eng::Button>& b, bool on) {
    if (eng::Button* x = b.get()) x->gameObject()->SetActive(on);
}

}  // namespace

// ---- an offer cell ------------------------------------------------------------------------------

void MysticStoreItem::OnEnable() {
    bound_.Click(itemBtn, this, &MysticStoreItem::ShowItemTips);
    bound_.Click(rubyBtn, this, &MysticStoreItem::OnRubyBtnClick);
    bound_.Click(coinBtn, this, &MysticStoreItem::OnCoinBtnClick);
    bound_.Click(adBtn, this, &MysticStoreItem::OnAdBtnClick);
    // Every enabled cell hears this event; the handler picks out its own offer by store id.
    bound_.Listen(this, ID::AdsMysticStorePurchas, &MysticStoreItem::AdsMysticStorePurchas);
    if (AdsKit* kit = AdsKit::Instance()) {
        // The callback captures this, so the token is kept for OnDisable to end the subscription.
        readyToken_ =
            kit->SubscribeRewardedReadyChanged([this](bool ready) { OnRewardedReadyChanged(ready); });
        // Applies the present readiness right away instead of waiting for the next change.
        OnRewardedReadyChanged(kit->IsRewardedReady());
    }
}

void MysticStoreItem::OnDisable() {
    bound_.Clear();
    // A token of 0 stands for no subscription, as when there was no AdsKit in OnEnable.
    if (AdsKit* kit = AdsKit::Instance(); kit && readyToken_)
        kit->UnsubscribeRewardedReadyChanged(readyToken_);
    readyToken_ = 0;
}

void MysticStoreItem::OnRewardedReadyChanged(bool ready) {
    // A loaded video never lights a sold offer again: the button wants both.
    if (eng::Button* b = adBtn.get()) b->SetInteractable(ready && Buyable());
}

// Ties the cell to the entry whose id equals itemIndex; the manager numbers the entries from 0
// after each shuffle. Drawing, buying and the ad event all use the store id kept here, so this
// must run again after a restock. With no entry at that position the cell keeps what it showed
// before.
void MysticStoreItem::InitData() {
    MysticStoreManager* m = MysticStoreManager::Instance();
    const MysticStoreManager::User_MysticStore* entry = m ? m->GetUserMysticStoreById(itemIndex) : nullptr;
    if (!entry) return;
    userStoreId = entry->storeId;
    RefreshItem();
}

// The row gives the goods, price and points, the entry tells whether the offer is sold. A sold
// offer keeps its price button, but disabled, with the mark shown and the points badge hidden. If
// either lookup fails, no widget is touched.
void MysticStoreItem::RefreshItem() {
    MysticStoreManager* m = MysticStoreManager::Instance();
    auto row = m ? m->GetCfgMysticStoreById(userStoreId) : nullptr;
    const MysticStoreManager::User_MysticStore* entry =
        m ? m->GetUserMysticStoreByStoreId(userStoreId) : nullptr;
    if (!row || !entry) return;
    const bool forSale = entry->state == StoreState::Enable;
    if (eng::Object* mark = markImage.get()) mark->SetActive(!forSale);
    if (eng::Text* t = itemCount.get()) t->SetText(ToDisplayString(MysticStoreManager::AmountOf(*row)));
    // All three buttons are hidden first, because a restock can give this cell another currency;
    // only the matching one is shown again below.
    ShowButton(rubyBtn, false);
    ShowButton(coinBtn, false);
    ShowButton(adBtn, false);
    if (eng::Image* icon = itemIcon.get(); icon && row->goods()) {
        icon->SetSprite(Utility::AssetRelate::LoadSprite(row->goods()->icon()));
        icon->SetNativeSize();
    }
    if (eng::Object* badge = scoreImage.get()) badge->SetActive(forSale);
    if (eng::Text* t = scoreCountText.get()) t->SetText(std::to_string(row->score()));
    eng::Ref<eng::Button> shown;
    switch (row->currency()) {
        case GameData::E_Currency::AD:
            shown = adBtn;
            if (eng::Text* t = rubyPriceText.get()) t->SetText(Localization::Get("Free"));
            break;
        case GameData::E_Currency::Ruby:
            shown = rubyBtn;
            if (eng::Text* t = rubyPriceText.get()) t->SetText(ToDisplayString(eng::BigNumber(row->price())));
            break;
        case GameData::E_Currency::OctopusCoin:
            shown = coinBtn;
            if (eng::Text* t = coinPriceText.get()) t->SetText(ToDisplayString(eng::BigNumber(row->price())));
            break;
        // A currency without a button of its own leaves all three hidden.
        default:
            return;
    }
    ShowButton(shown, true);
    if (eng::Button* b = shown.get()) {
        // The ad button follows the ads readiness as well; a sold offer is never buyable.
        const bool ready = row->currency() != GameData::E_Currency::AD || !AdsKit::Instance() ||
                           AdsKit::Instance()->IsRewardedReady();
        // A ruby or coin offer has ready true whatever the ads say, and so has an ad offer when
        // there is no AdsKit. An ad offer for sale with no video ready gives true && false, so its
        // button can't be pressed.
        b->SetInteractable(forSale && ready);
    }
}

// The last term can use m because a non-null entry implies a non-null manager. The purchase
// handlers depend on this check: once it passes, they use the instance and the row without testing
// them again.
bool MysticStoreItem::Buyable() const {
    MysticStoreManager* m = MysticStoreManager::Instance();
    const MysticStoreManager::User_MysticStore* entry =
        m ? m->GetUserMysticStoreByStoreId(userStoreId) : nullptr;
    return entry && entry->state == StoreState::Enable && m->GetCfgMysticStoreById(userStoreId);
}

// The order is check, charge, deliver: a failed charge returns before Deliver, so nothing is
// handed out or marked sold.
void MysticStoreItem::OnRubyBtnClick() {
    if (!Buyable()) return;
    auto row = MysticStoreManager::Instance()->GetCfgMysticStoreById(userStoreId);
    auto currency = MysticStoreManager::WalletCurrencyOf(row->currency());
    // Stops a row that isn't priced in rubies from being charged through this button. An ad row
    // has no wallet currency at all and also ends here.
    if (!currency || *currency != CfgGameData::E_Currency::Ruby) return;
    if (!CurrencyManager::SpendCurrency(*currency, eng::BigNumber(row->price()), false)) return;
    Deliver();
}

// Keeps the same order as the ruby purchase. After Deliver the entry is no longer Enable, so a
// second tap stops at Buyable and isn't charged again.
void MysticStoreItem::OnCoinBtnClick() {
    if (!Buyable()) return;
    auto row = MysticStoreManager::Instance()->GetCfgMysticStoreById(userStoreId);
    auto currency = MysticStoreManager::WalletCurrencyOf(row->currency());
    if (!currency || *currency != CfgGameData::E_Currency::OctopusCoin) return;
    if (!CurrencyManager::SpendCurrency(*currency, eng::BigNumber(row->price()), false)) return;
    Deliver();
}

// Hands the store id to the video and delivers nothing itself; the goods follow in
// AdsMysticStorePurchas.
void MysticStoreItem::OnAdBtnClick() {
    if (!Buyable()) return;
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowMysticStorePurchaseVideo(userStoreId);
}

// With cells holding offers 3, 7 and 12, an event carrying 7 passes only in the second. The type
// test comes first, so Get<int> is not reached with another kind of argument. Buyable is asked
// again because time has passed since the tap; a repeated event for an offer already sold is
// dropped.
void MysticStoreItem::AdsMysticStorePurchas(const ActionArgs& args) {
    if (!args.Is<int>(0) || args.Get<int>(0) != userStoreId || !Buyable()) return;
    Deliver();
}

// Takes no payment and doesn't check the entry's state, so callers must have passed Buyable and
// settled the price. The goods take exactly one path: through the effects manager if there is one,
// otherwise straight to RewardRoad, so a missing effects manager doesn't cost the player the
// goods.
void MysticStoreItem::Deliver() {
    MysticStoreManager* m = MysticStoreManager::Instance();
    auto row = m ? m->GetCfgMysticStoreById(userStoreId) : nullptr;
    if (!row) return;
    // The flight starts at the icon, or at the cell itself when no icon is set.
    const eng::Vec3 from = itemIcon ? itemIcon->transform()->position() : transform()->position();
    FxManager* fx = FxManager::Instance();
    if (row->goods()) {
        if (fx)
            fx->FxGetGoods(row->goods(), MysticStoreManager::AmountOf(*row), from, FxManager::E_FXType::Fly);
        else
            RewardRoad::CreditGoods(row->goods(), MysticStoreManager::AmountOf(*row));
    }
    // Marks the entry sold, adds the row's points and saves. It must come before RefreshItem,
    // which reads the entry's state to draw the sold look.
    m->PurchaseStoreItem(userStoreId);
    // The points are paid; their icons only fly to the dialog's target.
    if (fx)
        fx->FxShowCurrency(CfgGameData::E_Currency::MysticScore, eng::BigNumber(row->score()), from,
                           FxManager::E_FXType::Fly);
    RefreshItem();
}

void MysticStoreItem::ShowItemTips() {
    MysticStoreManager* m = MysticStoreManager::Instance();
    auto row = m ? m->GetCfgMysticStoreById(userStoreId) : nullptr;
    if (row && row->goods()) ToastManager::ToastKey(row->goods()->desc());
}

// ---- the dialog ---------------------------------------------------------------------------------

void MysticStoreDialog::OnEnable() {
    BaseUI::OnEnable();
    bound_.Click(octopusCoinBtn, [this] { AddBtnClick(); });
    bound_.Click(refreshBtn, [this] { RefreshList(); });
    // The manager posts this once a new stock is saved, whether time or an ad caused it, so an
    // open dialog changes its cells at once.
    bound_.Listen(this, ID::RefreshMysticStore, &MysticStoreDialog::RefreshMysticStore);
    bound_.Listen(this, ID::AdsShowMysticStoreRefresh, &MysticStoreDialog::AdsShowMysticStoreRefresh);
    bound_.Tick(this, "Consumer", &MysticStoreDialog::OnUpdateTimes);
    if (AdsKit* kit = AdsKit::Instance()) {
        readyToken_ =
            kit->SubscribeRewardedReadyChanged([this](bool ready) { OnRewardedReadyChanged(ready); });
        OnRewardedReadyChanged(kit->IsRewardedReady());
    }
}

void MysticStoreDialog::OnDisable() {
    BaseUI::OnDisable();
    bound_.Clear();
    // Without this the callback would stay registered with a pointer to a disabled dialog.
    if (AdsKit* kit = AdsKit::Instance(); kit && readyToken_)
        kit->UnsubscribeRewardedReadyChanged(readyToken_);
    readyToken_ = 0;
}

// Fills the banner, cells and countdown itself, so the dialog opens with current data and needn't
// wait for an event or a tick.
void MysticStoreDialog::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    if (UIManager* ui = UIManager::Instance()) ui->ShowTalkDialog(TalkGameData::E_TalkGroup::MysticStoreInit);
    RefreshMysticStore({});
    OnUpdateTimes(0);
}

// Ignores the event's argument, which is why ShowDialog can pass an empty one. The cells need
// InitData rather than RefreshItem, since a restock puts other store ids at their positions.
void MysticStoreDialog::RefreshMysticStore(const ActionArgs&) {
    if (auto* banner = mysticStoreRewardBanner.get()) banner->InitData();
    for (const auto& cell : mysticStoreItems)
        if (MysticStoreItem* c = cell.get()) c->InitData();
}

// Unlike a cell's ad button, this one has no sold state to respect, so the readiness of a video
// alone decides.
void MysticStoreDialog::OnRewardedReadyChanged(bool ready) {
    if (eng::Button* b = refreshBtn.get()) b->SetInteractable(ready);
}

// With 3725.9 seconds left, 3725 goes to the formatter. A difference of exactly 0 still shows as
// time; below 0 the dashes stand until the manager's own tick restocks and sets a new deadline.
void MysticStoreDialog::OnUpdateTimes(double) {
    eng::Text* text = refreshTimeText.get();
    if (!text) return;
    const double left =
        MysticStoreManager::GetMysticStoreRefreshTime() - Utility::TimeRelate::GetCurrentTimeInSeconds();
    if (left >= 0)
        text->SetText(Localization::Get("'Refresh after:'") + " " +
                      Utility::TimeRelate::RevertSecondToString(static_cast<int64_t>(std::trunc(left))));
    else
        text->SetText("--");
}

void MysticStoreDialog::AddBtnClick() {
    ToastManager::ToastKey("Defeat the Giant Octopus to earn generous rewards!");
}

// Only asks for the video; the stock changes when AdsShowMysticStoreRefresh is called.
void MysticStoreDialog::RefreshList() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowMysticStoreRefreshVideo();
}

// The restock also starts a full new countdown, and the event it posts leads back to
// RefreshMysticStore above.
void MysticStoreDialog::AdsShowMysticStoreRefresh(const ActionArgs&) {
    if (MysticStoreManager* m = MysticStoreManager::Instance()) m->RefreshMysticStore();
}

// ---- layout -------------------------------------------------------------------------------------

namespace {

using namespace uistyle;

// The price buttons of a cell share one spot at its bottom edge, because RefreshItem shows one at
// a time. A null price leaves out the label; the ad button uses that to get a fixed text instead.
// The icon ignores raycasts, so a tap on it reaches the button.
eng::Button* PriceButton(eng::Object* cell, const char* name, eng::Color color, const char* sprite,
                         const char* icon, eng::Ref<eng::Text>* price) {
    eng::Button* b = MakeButton(cell, name, {0.5f, 0}, {0, 60}, {240, 90}, color, sprite, "");
    eng::Object* i = Place(b->gameObject(), "Icon", {0, 0.5f}, {45, 0}, {56, 56});
    AddImage(i, kGold, icon, kIconAtlas)->SetRaycastTarget(false);
    if (price)
        *price = Label(b->gameObject(), "Price", "", {0, 0.5f}, {145, 0}, {150, 80}, 40, kWhite,
                       eng::TextAnchor::MiddleCenter, true);
    return b;
}

// Builds one cell and wires its widgets. The index becomes itemIndex and so decides which stock
// entry the cell will show; the offer itself is loaded later by InitData.
MysticStoreItem* BuildCell(eng::Object* parent, int index, eng::Vec2 pos) {
    eng::Object* o = Place(parent, "MysticStoreItem" + std::to_string(index), {0.5f, 1}, pos, {290, 400});
    AddImage(o, kSand, "list_item_bg");
    auto* cell = o->AddComponent<MysticStoreItem>();
    cell->itemIndex = index;
    eng::Button* itemBtn =
        MakeButton(o, "ItemBtn", {0.5f, 1}, {0, -120}, {200, 180}, kSky, "panel_inner", "");
    cell->itemBtn = eng::Ref<eng::Button>(itemBtn);
    eng::Object* icon = Place(itemBtn->gameObject(), "ItemIcon", {0.5f, 0.5f}, {0, 0}, {130, 130});
    cell->itemIcon = AddImage(icon, kWhite);
    cell->itemIcon->SetRaycastTarget(false);
    cell->itemIcon->SetPreserveAspect(true);
    cell->itemCount = Label(o, "ItemCount", "", {0.5f, 1}, {0, -240}, {260, 56}, 40, kNavy);
    eng::Object* badge = Place(o, "ScoreImage", {1, 1}, {-48, -40}, {90, 60});
    AddImage(badge, kHeader, "badge_count")->SetRaycastTarget(false);
    cell->scoreImage = eng::Ref<eng::Object>(badge);
    cell->scoreCountText = Label(badge, "ScoreCount", "", {0.5f, 0.5f}, {0, 0}, {90, 56}, 32, kWhite);
    // An ad offer writes its "Free" into the ruby price text (hidden with the ruby button).
    cell->rubyBtn = eng::Ref<eng::Button>(
        PriceButton(o, "RubyBtn", kRed, "btn_buy_ruby", "icon_ruby", &cell->rubyPriceText));
    cell->coinBtn = eng::Ref<eng::Button>(
        PriceButton(o, "CoinBtn", kNavy, "btn_purple", "icon_octopus_coin", &cell->coinPriceText));
    cell->adBtn = eng::Ref<eng::Button>(PriceButton(o, "AdBtn", kOrange, "btn_orange", "icon_ad", nullptr));
    Label(cell->adBtn->gameObject(), "Label", LocKey("Free"), {0, 0.5f}, {145, 0}, {150, 80}, 40, kWhite,
          eng::TextAnchor::MiddleCenter, true);
    // This field is declared as a button reference, so it holds the ad button and not the label
    // made above.
    cell->adText = cell->adBtn;
    // The mark overlaps the item button, so it ignores raycasts and a sold offer can still show
    // its tips. It stays hidden until RefreshItem finds the offer sold.
    eng::Object* mark = Place(o, "MarkImage", {0.5f, 0.5f}, {0, 40}, {160, 160});
    AddImage(mark, kGreen, "icon_check")->SetRaycastTarget(false);
    mark->SetActive(false);
    cell->markImage = eng::Ref<eng::Object>(mark);
    return cell;
}

}  // namespace

MysticStoreDialog* BuildMysticStoreDialog(eng::Object* layer) {
    DialogFrame f = MakeDialogFrame(layer, "MysticStoreDialog", {1000, 1720}, LocKey("Mystic Store"));
    auto* dialog = AttachDialog<MysticStoreDialog>(f, GameData::E_Activity::MysticStore);

    auto* banner =
        BuildMilestoneBanner<MysticStoreRewardBanner, MysticStoreRewardBox>(f.body, {0, -160}, StoreTrack);
    dialog->mysticStoreRewardBanner = eng::Ref<MysticStoreRewardBanner>(banner);
    // The target for flying points sits in the banner's score icon. If the banner has no child of
    // that name, the banner itself carries it, so targetGo is set either way.
    eng::Transform* scoreIcon = banner->transform()->Find("ScoreIcon");
    eng::Object* target = Place(scoreIcon ? scoreIcon->gameObject() : banner->gameObject(), "targetGo",
                                {0.5f, 0.5f}, {0, 0}, {10, 10});
    dialog->targetGo = eng::Ref<eng::Object>(target);

    // The octopus-coin counter with its add button.
    eng::Object* counter = Place(f.body, "OctopusCoinBar", {0.5f, 1}, {-240, -375}, {400, 90});
    AddImage(counter, kSand, "hud_counter_bg");
    eng::Object* coin = Place(counter, "Coin", {0, 0.5f}, {50, 0}, {70, 70});
    AddImage(coin, kGold, "icon_octopus_coin", kIconAtlas)->SetRaycastTarget(false);
    eng::Text* balance = Label(counter, "Value", "", {0.5f, 0.5f}, {10, 0}, {220, 80}, 40, kWhite);
    // The balance follows the wallet, so a purchase shows at once.
    balance->gameObject()->AddComponent<CurrencyUpdateUI>()->currencyType =
        CfgGameData::E_Currency::OctopusCoin;
    dialog->valueList.emplace_back(balance);
    eng::Button* add =
        MakeButton(counter, "octopusCoinBtn", {1, 0.5f}, {-45, 0}, {76, 76}, kGreen, "icon_plus", "");
    dialog->octopusCoinBtn = eng::Ref<eng::Button>(add);

    dialog->refreshTimeText =
        Label(f.body, "RefreshTimeText", "", {0.5f, 1}, {200, -335}, {460, 50}, 34, kInk);
    eng::Button* refresh = MakeIconButton(f.body, "RefreshBtn", {0.5f, 1}, {200, -405}, {300, 84}, kOrange,
                                          "btn_orange", "icon_ad", LocKey("Refresh"), 38);
    dialog->refreshBtn = eng::Ref<eng::Button>(refresh);

    // Makes one cell per stock position, three to a row. For i = 4, column 1 and row 1 give x =
    // -305 + 305 = 0 and y = -700 - 430 = -1130. Cells measure 290 by 400, which leaves gaps of 15
    // across and 30 down.
    for (int i = 0; i < MysticStoreManager::MysticStoreCount; ++i) {
        const eng::Vec2 pos{-305.0f + 305.0f * static_cast<float>(i % 3),
                            -700.0f - 430.0f * static_cast<float>(i / 3)};
        dialog->mysticStoreItems.emplace_back(BuildCell(f.body, i, pos));
    }
    return dialog;
}

// The dialog and its button are registered under one activity value, the same that AttachDialog
// and the banner's rules use; keep them equal.
HARBOUR_FEATURE(MysticStoreDialog) {
    features::RegisterDialog({GameData::E_Activity::MysticStore, features::Layer::Full, 240,
                              [](eng::Object* canvas) -> BaseUI* { return BuildMysticStoreDialog(canvas); }});
    features::AddButton(GameData::E_Activity::MysticStore, features::Column::Right, 70,
                        "btn_main_mystic_store", LocKey("Store"), nullptr, true);
}
