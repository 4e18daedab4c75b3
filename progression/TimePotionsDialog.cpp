/*
 * Sells potions for rubies: a coin potion pays the level's offline earning over its duration, a
 * fish potion a catch drawn at the click. Each showing runs InitData on the cells, which works out
 * and stores the coin amount; the click pays that stored amount, so InitData has to come before
 * PurchaseGold. The rubies are taken before the reward is handed over, and a refused spending ends
 * the purchase. The offers come from one constant table, with one cell built per entry.
 */
#include "progression/TimePotionsDialog.h"

#include "data/state/CurrencyManager.h"
#include "data/state/EarningManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/RewardRoad.h"
#include "data/state/StateOutlets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/util/Concat.h"
#include "framework/core/Features.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"
#include "harbour/ground/GroundManager.h"

using Type = GameData::E_Activity;
using eng::BigNumber;

// Updates the earning before reading it, then multiplies the rate by the duration in seconds: a
// rate of 5 over 3600 gives 18000 coins. Without an EarningManager the rate is computed directly.
void TimePotionsGo::InitData() {
    EarningManager* earning = EarningManager::Instance();
    if (earning) earning->UpdateEarning();
    // A fish potion has a fixed title and no coin amount, so goldCount stays unused for it.
    if (isFish) {
        if (eng::Text* t = titleText.get()) t->SetText(TimePotionsDialog::kFishTitle);
        return;
    }
    // The bare rate of the level: neither the tech nor the booster counts here.
    goldCount = (earning ? earning->offlineEarning : EarningManager::ComputeOfflineEarning()) *
                BigNumber(static_cast<double>(duration));
    if (eng::Text* t = titleText.get()) t->SetText(eng::Concat("+", ToStringWithComma(goldCount, false)));
    if (eng::Text* t = rubyCountText.get()) t->SetText(ToStringWithComma(rubyPrice, false));
}

void TimePotionsGo::PurchaseGold() {
    const BigNumber price = BigNumber::FromDouble(rubyPrice.ToDouble());
    if (isFish) {
        // The catch is drawn first: a potion that would bring nothing is not sold.
        GroundManager* ground = GroundManager::Instance();
        auto rewards = std::make_shared<RewardStuffList>(ground ? ground->GetRubyBuyRewardList(duration)
                                                                : RewardStuffList());
        // Without a GroundManager the list is empty too, and the potion is refused in the same
        // way. No rubies have been taken at this point.
        if (rewards->empty()) {
            StateOutlets::Toast(LocKey("No ship on the berths to fish."));
            return;
        }
        if (!CurrencyManager::SpendCurrency(CfgGameData::E_Currency::Ruby, price, true)) return;
        if (GameSaveAndLoadManager* saves = GameSaveAndLoadManager::Instance())
            saves->AddPopRewardList(Type::TimePotions, rewards);
        return;
    }
    if (!CurrencyManager::SpendCurrency(CfgGameData::E_Currency::Ruby, price, true)) return;
    // The amount is the one worked out when the dialog was shown, so the player gets what the
    // title promised.
    const BigNumber coins = BigNumber::FromDouble(goldCount.ToDouble());
    // Exactly one of the two branches runs per purchase: the flying coins starting from this cell,
    // or a direct credit where there is no FxManager.
    if (FxManager* fx = FxManager::Instance())
        fx->FxGetCurrency(CfgGameData::E_Currency::Coin, coins, transform()->position(),
                          FxManager::E_FXType::Fly);
    else
        RewardRoad::CreditCurrency(CfgGameData::E_Currency::Coin, coins);
}

void TimePotionsGo::OnEnable() {
    bound_.Click(buyBtn, [this] { PurchaseGold(); });
}

// Dropped on disable, so that enabling the cell again does not bind the click twice.
void TimePotionsGo::OnDisable() { bound_.Clear(); }

void TimePotionsDialog::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    // Worked out at each showing, because the earning may have changed since the last one.
    for (const auto& cell : timePotionsGoList)
        if (TimePotionsGo* c = cell.get()) c->InitData();
}

// ---- layout ---------------------------------------------------------------------------------------

namespace {

// One offer. The duration is in seconds and durationKey is its wording, so the two have to be
// changed together: 28800 goes with "8 hours".
struct PotionLook {
    bool fish;
    int duration;
    int rubies;
    const char* durationKey;
};

// Two coin potions and two fish potions.
constexpr PotionLook kPotions[] = {
    {false, 3600, 10, LocKey("1 hour of income")},
    {false, 28800, 60, LocKey("8 hours of income")},
    {true, 1800, 20, LocKey("30 minutes of fishing")},
    {true, 7200, 60, LocKey("2 hours of fishing")},
};

TimePotionsGo* PotionCell(eng::Object* parent, int i, const PotionLook& look) {
    using namespace uistyle;
    // A grid of two columns and two rows: index 1 lands at (215, -300) and index 2 at (-215,
    // -840). There is no third row, so an index of 4 would land on the cell of index 2.
    const float x = (i % 2 == 0) ? -215.f : 215.f;
    const float y = (i / 2 == 0) ? -300.f : -840.f;
    eng::Object* o = Place(parent, "Potion" + std::to_string(i), {0.5f, 1}, {x, y}, {400, 500});
    AddImage(o, look.fish ? kSky : kSand, look.fish ? "card_bg_blue" : "card_bg_yellow");
    auto* cell = o->AddComponent<TimePotionsGo>();
    // The cell keeps its own copy of the offer; InitData and PurchaseGold read these fields, not
    // the table.
    cell->isFish = look.fish;
    cell->duration = look.duration;
    cell->rubyPrice = BigNumber(look.rubies);
    cell->titleText = Label(o, "Title", "", {0.5f, 1}, {0, -55}, {380, 80}, 46, kWhite,
                            eng::TextAnchor::MiddleCenter, true);
    eng::Object* bottle = Place(o, "Potion", {0.5f, 0.5f}, {0, 50}, {170, 170});
    AddImage(bottle, kWhite, "btn_main_time_potions")->SetRaycastTarget(false);
    // The same bottle picture serves both kinds; the small badge in its corner and the card's
    // colour tell them apart.
    eng::Object* kind = Place(bottle, "Kind", {1, 0}, {-20, 20}, {80, 80});
    AddImage(kind, kWhite, look.fish ? "fish_01" : "icon_coin", kIconAtlas)->SetRaycastTarget(false);
    Label(o, "Duration", look.durationKey, {0.5f, 0}, {0, 150}, {380, 60}, 34, kInk);
    cell->buyBtn = MakeButton(o, "BuyBtn", {0.5f, 0}, {0, 65}, {300, 100}, kGreen, "btn_green", "");
    AddImage(Place(cell->buyBtn->gameObject(), "Ruby", {0, 0.5f}, {60, 0}, {60, 60}), kRed, "icon_ruby",
             kIconAtlas)
        ->SetRaycastTarget(false);
    // The fish potions' price is laid out here; the coin potions write theirs when shown.
    cell->rubyCountText = Label(cell->buyBtn->gameObject(), "Price", "", {0, 0.5f}, {180, 0}, {180, 90}, 46,
                                kWhite, eng::TextAnchor::MiddleCenter, true);
    cell->rubyCountText->SetText(std::to_string(look.rubies));
    return cell;
}

}  // namespace

TimePotionsDialog* BuildTimePotionsDialog(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "TimePotionsDialog", {960, 1400}, LocKey("Time Potions"));
    auto* dialog = AttachDialog<TimePotionsDialog>(f, Type::TimePotions);
    int i = 0;
    // The table's order decides the place: the two coin potions fill the upper row, the two fish
    // potions the lower.
    for (const PotionLook& look : kPotions)
        dialog->timePotionsGoList.emplace_back(PotionCell(f.body, i++, look));
    return dialog;
}

HARBOUR_FEATURE(TimePotionsDialog) {
    features::RegisterDialog({Type::TimePotions, features::Layer::Full, 220,
                              [](eng::Object* canvas) -> BaseUI* { return BuildTimePotionsDialog(canvas); }});
    features::AddButton(GameData::E_Activity::TimePotions, features::Column::Left, 70,
                        "btn_main_time_potions", LocKey("Potions"), nullptr, true);
}
