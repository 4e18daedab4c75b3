/*
 * Offers free rubies and free coins in the shop, each for watching a video. A click only asks
 * AdsManager for the video; the payment follows when the matching completion action reaches
 * FreeGold, which listens while it is enabled. Texts and payment both start from the shop row,
 * looked up anew by its id each time. The builder therefore sets ids, labels and buttons on the
 * inactive panel and activates it last.
 */
#include "progression/RubyShopDialog.h"

#include "data/config/ConfigLoader.h"
#include "data/state/GoodsManager.h"
#include "data/state/RewardRoad.h"
#include "data/state/SaveRecords.h"
#include "engine/core/Log.h"
#include "engine/platform/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/Features.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"
#include "progression/ShopManager.h"
#include "services/AdsManager.h"

using Type = GameData::E_Activity;
using Action = ActionEnums::ActionID;

using uistyle::SetText;

namespace {

// Null when there is no shop manager; callers test the result, so a missing row leaves the texts
// as they are and pays nothing.
std::shared_ptr<C_RubyShop> Row(const std::string& shopId) {
    ShopManager* shop = ShopManager::Instance();
    return shop ? shop->GetCRubyShopByShopId(shopId) : nullptr;
}

// Pays every reward of the row from the button: credited at once, the icons land 0.75 s later.
// The ruby row pays its counts as stored; the coin row by the reward rule.
void PayRow(const std::shared_ptr<C_RubyShop>& row, const eng::Ref<eng::Button>& from, bool byRule) {
    if (!row) return;
    eng::Button* button = from.get();
    // The button may be inactive by now (the shop is closing): its place is still its own.
    const eng::Vec3 start = button ? button->transform()->position() : eng::Vec3{0, 0, 0};
    GoodsManager* goods = GoodsManager::Instance();
    FxManager* fx = FxManager::Instance();
    // The whole row is paid, although the card shows the amount of its first reward alone; a row
    // with several rewards gives more than the card says.
    for (const auto& reward : row->rewards()) {
        if (!reward) continue;
        // Has to match InitData, which shows the stored count for rubies and the rule's amount for
        // coins. Changing one side alone would make the card promise a different sum from the one
        // paid.
        const eng::BigNumber amount =
            byRule ? RewardAmountRule::Amount(*reward) : eng::BigNumber::Parse(reward->count());
        auto item = goods ? goods->GetCfgGoodsById(reward->goods_id()) : nullptr;
        // The flight does the crediting itself, so the direct credit runs only when there is no
        // effects manager; calling both would pay twice.
        if (fx)
            fx->FxGetGoods(item, amount, start, FxManager::E_FXType::Fly);
        else
            RewardRoad::CreditGoods(item, amount);
    }
}

}  // namespace

void FreeGold::InitData() {
    if (auto ruby = Row(shopRubyId)) {
        SetText(nameText, ruby->name());
        SetText(rubyBtnText, Localization::Get("Free"));
        // Emptiness is tested first because front() on an empty list is undefined; the entry
        // itself may also be null.
        if (!ruby->rewards().empty() && ruby->rewards().front())
            SetText(rubyCount, ruby->rewards().front()->count());
    }
    if (auto coin = Row(shopCoinId)) {
        SetText(coinBtnText, Localization::Get("Free"));
        // The same rule that PayRow applies to this row, so the number shown is worked out the way
        // the payment is.
        if (!coin->rewards().empty() && coin->rewards().front())
            SetText(coinCount, ToStringWithComma(RewardAmountRule::Amount(*coin->rewards().front()), true));
    }
}

void FreeGold::GetFreeRuby() {
    // Nothing is credited here. A video that is not completed pays nothing, because the reward
    // hangs on AdsFreeRubyComplete alone.
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowFreeRubyRewardVideo();
    eng::log::Info("Show Default ad");
}

void FreeGold::GetFreeCoin() {
    // Coins have their own video call and completion action, which is how the payment later knows
    // which row to pay.
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowFreeCoinRewardVideo();
    eng::log::Info("Show Default ad");
}

void FreeGold::AdsFreeRubyComplete(const ActionArgs&) {
    // The action's arguments are not used: the row comes from the panel's own id. False pays the
    // count as the row stores it, without the reward rule.
    PayRow(Row(shopRubyId), buyRubyBtn, false);
    eng::log::Info("Get Free Ruby");
}

void FreeGold::AdsFreeCoinComplete(const ActionArgs&) {
    // True sends each count through RewardAmountRule, unlike the ruby row.
    PayRow(Row(shopCoinId), buyCoinBtn, true);
    eng::log::Info("Get Free Coin");
}

void FreeGold::OnEnable() {
    bound_.Click(buyRubyBtn, this, &FreeGold::GetFreeRuby);
    bound_.Click(buyCoinBtn, this, &FreeGold::GetFreeCoin);
    // Clicks and completion actions are bound together, so whenever the panel can ask for a video
    // it is also listening for the result.
    bound_.Listen(this, Action::AdsFreeRubyComplete, &FreeGold::AdsFreeRubyComplete);
    bound_.Listen(this, Action::AdsFreeCoinComplete, &FreeGold::AdsFreeCoinComplete);
}

// Without this, each reopening would add another listener and a single finished video would be
// paid several times.
void FreeGold::OnDisable() { bound_.Clear(); }

void RubyShopDialog::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    // Filled at each showing rather than once at build time, so the coin amount is what the rule
    // gives now.
    if (FreeGold* panel = freeGold.get()) panel->InitData();
    eng::Analytics::LogEvent("open_ruby_shop", {{"open", 1}});
}

// ---- layout --------------------------------------------------------------------------------------

namespace {

// One offer card: its big picture, its amount, and its free button with the video mark.
struct OfferCard {
    // Plain pointers, used only to carry the widgets from MakeOfferCard to the builder, which
    // stores them in FreeGold.
    eng::Text* amount = nullptr;
    eng::Button* button = nullptr;
    eng::Text* buttonText = nullptr;
};

// Builds the frame that both offers share. The amount and the button's label start empty, since
// InitData fills them from the shop rows.
OfferCard MakeOfferCard(eng::Object* parent, const char* name, const char* buttonName, float y,
                        const char* picture, eng::Color tint, const char* amountIcon) {
    using namespace uistyle;
    OfferCard card;
    eng::Object* bg = Place(parent, name, {0.5f, 1}, {0, y}, {860, 300});
    AddImage(bg, kSand, "card_bg_blue");
    eng::Object* pic = Place(bg, "Picture", {0, 0.5f}, {150, 0}, {220, 220});
    AddImage(pic, tint, picture)->SetPreserveAspect(true);
    eng::Object* coin = Place(bg, "AmountIcon", {0.5f, 0.5f}, {-70, 40}, {70, 70});
    AddImage(coin, tint, amountIcon, kIconAtlas)->SetRaycastTarget(false);
    card.amount = Label(bg, "Amount", "", {0.5f, 0.5f}, {170, 40}, {340, 90}, 58, kWhite,
                        eng::TextAnchor::MiddleLeft, true);
    card.button = MakeButton(bg, buttonName, {0.5f, 0.5f}, {170, -70}, {400, 130}, kOrange, "btn_orange", "");
    eng::Object* ad = Place(card.button->gameObject(), "AdIcon", {0, 0.5f}, {70, 0}, {80, 80});
    // The mark lies on top of the button and must not catch the tap meant for it.
    AddImage(ad, kWhite, "icon_ad", kIconAtlas)->SetRaycastTarget(false);
    card.buttonText = Label(card.button->gameObject(), "Label", "", {0.5f, 0.5f}, {40, 0}, {260, 110}, 54,
                            kWhite, eng::TextAnchor::MiddleCenter, true);
    return card;
}

}  // namespace

RubyShopDialog* BuildRubyShopDialog(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "RubyShopDialog", {960, 1100}, LocKey("Shop"));
    auto* dialog = AttachDialog<RubyShopDialog>(f, Type::RubyShop);

    eng::Object* panel = Place(f.body, "FreeGold", {0.5f, 1}, {0, -440}, {900, 860});
    // Wired before it first enables (and subscribes).
    panel->SetActive(false);
    auto* free = panel->AddComponent<FreeGold>();
    // These ids must be set before the first InitData or payment, as both look up their rows by
    // them.
    free->shopRubyId = kFreeRubyShopId;
    free->shopCoinId = kFreeCoinShopId;
    free->nameText = Label(panel, "Name", "", {0.5f, 1}, {0, -50}, {860, 80}, 56, kNavy);
    Label(panel, "Hint", LocKey("Watch a video for a reward."), {0.5f, 1}, {0, -120}, {860, 60}, 40, kInk);
    OfferCard ruby = MakeOfferCard(panel, "RubyOffer", "FreeRubyBtn", -330, "rubies_big", kRed, "icon_ruby");
    free->rubyCount = ruby.amount;
    free->buyRubyBtn = ruby.button;
    free->rubyBtnText = ruby.buttonText;
    // The cards are 300 high and their offsets 340 apart (-330 and -670), which leaves a gap of
    // 40. A taller card needs both offsets changed.
    OfferCard coin = MakeOfferCard(panel, "CoinOffer", "FreeCoinBtn", -670, "coins_big", kGold, "icon_coin");
    free->coinCount = coin.amount;
    free->buyCoinBtn = coin.button;
    free->coinBtnText = coin.buttonText;
    // Has to stay below the last assignment: enabling runs OnEnable, which binds whatever buttons
    // the panel holds at that moment.
    panel->SetActive(true);
    dialog->freeGold = free;
    return dialog;
}

HARBOUR_FEATURE(RubyShopDialog) {
    features::RegisterDialog({Type::RubyShop, features::Layer::Full, 90,
                              [](eng::Object* canvas) -> BaseUI* { return BuildRubyShopDialog(canvas); }});
}
