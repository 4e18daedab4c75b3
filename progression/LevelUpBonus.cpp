/*
 * Builds and runs the dialog that announces a new level. Showing it compares the level's row with
 * the row below, displays a tile for each gain, and sets a pending flag. Closing does not pay
 * directly: whatever disables the dialog reaches OnDisable, which pays through ClaimRewards and
 * schedules the follow-ups. A quit pays through the same method and then commits the save. The
 * pending flag is the state these paths share, and ClaimRewards clears it first, so the path that
 * comes first pays and the others find nothing to do.
 */
#include "progression/LevelUpBonus.h"

#include <algorithm>

#include "data/state/CurrencyManager.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/util/Concat.h"
#include "engine/util/Random.h"
#include "framework/core/Features.h"
#include "framework/core/PoolManager.h"
#include "framework/core/PoolRegister.h"
#include "framework/core/ScheduleManager.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIOutlets.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"
#include "harbour/ships/RunSlotManager.h"
#include "progression/Fireworks.h"

using eng::BigNumber;
using Type = GameData::E_Activity;

using uistyle::SetText;

namespace {

// An unset tile reference is skipped, so callers need no null check of their own.
void SetShown(const eng::Ref<eng::Button>& item, bool shown) {
    if (eng::Button* b = item.get()) b->gameObject()->SetActive(shown);
}

// The level at which a feature's button opens. Without the manager or a row for the type it gives
// -1, which matches no ordinary player level, so RunFollowUps then treats the feature as not
// opening now.
int OpenLevelOf(Type type) {
    FuncOpenManager* features = FuncOpenManager::Instance();
    auto row = features ? features->GetCfgFuncBtnByType(type) : nullptr;
    return row ? row->open_level() : -1;
}

}  // namespace

// Gains are differences between the row of level n and that of n - 1, while coins and rubies are
// gifts read from row n alone. At level 1 the max() makes both rows the same, so berths, slots and
// farm show no gain but a gift can still appear.
void LevelUpBonus::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    const int n = args.Get<int>(0, 1);
    shownLevel = n;
    ++showCount;
    // Set before the rows are checked, so a showing without a level row still gets its follow-ups
    // when it closes; ClaimRewards then finds no levelData and pays nothing.
    claimPending_ = true;
    PlayerManager* player = PlayerManager::Instance();
    auto cur = player ? player->GetC_PlayerByLevel(n) : nullptr;
    auto prev = player ? player->GetC_PlayerByLevel(std::max(n - 1, 1)) : nullptr;
    if (SoundController* sound = SoundController::Instance())
        sound->Play(SoundController::E_Sound::LevelUp, 1);
    // Kept for ClaimRewards, which runs after this method has returned and pays from this row, not
    // from the texts on the tiles.
    levelData = cur;
    SetText(levelTxt, std::to_string(n));
    // Without both rows there is nothing to compare: all five tiles are hidden and the fireworks
    // are left out. The tiles must be hidden explicitly, since they may still be on from an
    // earlier showing.
    if (!cur || !prev) {
        for (auto* item : {&parkItem, &airlineItem, &coinItem, &rubyItem, &farmItem}) SetShown(*item, false);
        LayoutItems();
        return;
    }
    // Only an increase shows the tile. With 6 berths before and 8 now, the text reads "+2"; with
    // equal counts the tile is hidden and its old text stays unseen.
    const bool berths = prev->park_place_max() < cur->park_place_max();
    SetShown(parkItem, berths);
    if (berths)
        SetText(parkText, eng::Concat("+", std::to_string(cur->park_place_max() - prev->park_place_max())));

    const bool slots = prev->slots() < cur->slots();
    SetShown(airlineItem, slots);
    if (slots) {
        // One marker a showing, however many slots the level adds.
        if (RunSlotManager* runSlots = RunSlotManager::Instance()) {
            runSlots->SpawnASlot();
            runSlots->UpdateSlotStart();
        }
        SetText(airlineText, eng::Concat("+", std::to_string(cur->slots() - prev->slots())));
    }

    // The coin gift is stored as text and parsed to a BigNumber. ClaimRewards parses the same
    // field with the same test, so the tile is shown for the amount that is paid; change both
    // together.
    const BigNumber coins = BigNumber::Parse(cur->coin_gift());
    SetShown(coinItem, coins > BigNumber(0));
    if (coins > BigNumber(0)) SetText(coinTxt, eng::Concat("+", ToStringWithComma(coins, false)));

    SetShown(rubyItem, cur->ruby() >= 1);
    if (cur->ruby() >= 1)
        SetText(rubyTxt, eng::Concat("+", Utility::ValueFormatRelate::ValueWithComma(cur->ruby(), false)));

    const bool farm = prev->farm_count() < cur->farm_count();
    SetShown(farmItem, farm);
    if (farm) SetText(farmText, eng::Concat("+", std::to_string(cur->farm_count() - prev->farm_count())));
    LayoutItems();

    // Each draw lies within 2 world units on both axes, which InstanceFxFireWork turns into at
    // most 400 canvas pixels from the dialog's centre (2 * 200).
    for (int i = 0; i < kFireworks; ++i)
        InstanceFxFireWork({eng::Random::Range(-kFireworkSpread, kFireworkSpread),
                            eng::Random::Range(-kFireworkSpread, kFireworkSpread), 0});
}

// Centres the visible tiles in the row with 180 pixels from one to the next. Three tiles give
// first = -180 and places -180, 0 and 180; two give -90 and 90. Only x changes. It must run after
// the last SetShown, because it picks tiles by their active flag.
void LevelUpBonus::LayoutItems() {
    std::vector<eng::Button*> shown;
    for (auto* item : {&parkItem, &airlineItem, &coinItem, &rubyItem, &farmItem})
        if (eng::Button* b = item->get(); b && b->gameObject()->activeSelf()) shown.push_back(b);
    constexpr float kStep = 180;
    // With no tile shown this value is never used, since the loop below does not run.
    const float first = -kStep * static_cast<float>(shown.size() - 1) / 2;
    for (size_t i = 0; i < shown.size(); ++i)
        if (eng::RectTransform* rt = eng::RectOf(shown[i]->gameObject()))
            rt->SetAnchoredPosition({first + kStep * static_cast<float>(i), rt->anchoredPosition().y});
}

// Pays from levelData and returns whether there was anything to pay, which OnApplicationQuit uses
// to decide on saving.
bool LevelUpBonus::ClaimRewards() {
    if (!claimPending_) return false;
    // Cleared before any payment, so a second call in the same showing returns false at the check
    // above.
    claimPending_ = false;
    if (!levelData) return false;
    FxManager* fx = FxManager::Instance();
    auto startOf = [](const eng::Ref<eng::Button>& item) {
        // The item may already be inactive (the dialog is closing): its place is still its own.
        eng::Button* b = item.get();
        return b ? b->transform()->position() : eng::Vec3{0, 0, 0};
    };
    bool paid = false;
    const BigNumber coins = BigNumber::Parse(levelData->coin_gift());
    if (coins > BigNumber(0)) {
        // With an FxManager the amount goes through the flying-coin effect, starting at the tile;
        // without one it is credited directly, so a missing effect does not cost the player the
        // gift.
        if (fx)
            fx->FxGetCurrency(CfgGameData::E_Currency::Coin, coins, startOf(coinItem),
                              FxManager::E_FXType::Fly);
        else
            CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, coins);
        paid = true;
    }
    if (levelData->ruby() > 0) {
        const BigNumber rubies(levelData->ruby());
        if (fx)
            fx->FxGetCurrency(CfgGameData::E_Currency::Ruby, rubies, startOf(rubyItem),
                              FxManager::E_FXType::Fly);
        else
            CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, rubies);
        paid = true;
    }
    return paid;
}

// Static, because it runs after the dialog has closed and must not depend on its state. Level 5
// gets at most a feature talk and then returns; level 7, if no feature opens there, gets the
// interstitial; level 8 gets the rating prompt and no interstitial.
void LevelUpBonus::RunFollowUps(int level) {
    UIManager* ui = UIManager::Instance();
    const int consumerLevel = OpenLevelOf(Type::Consumer);
    const int monsterLevel = OpenLevelOf(Type::Monster);
    if (level == consumerLevel) {
        if (ui) ui->ShowTalkDialog(TalkGameData::E_TalkGroup::ConsumerOpen);
        ActionManagerExtension::PostActionEvent(nullptr, ActionEnums::ActionID::ShowConsumerArrow);
    }
    if (level == monsterLevel && ui) ui->ShowTalkDialog(TalkGameData::E_TalkGroup::ShowOctopus);
    if (level == 8 || level == 11) {
        if (ui) ui->ShowPopupRateDialog();
    } else if (level < 6) {
        return;
    }
    // A level that already brought a talk or the rating prompt gets no interstitial on top. The
    // outlet is checked because it may not have been set.
    if (level != 8 && level != 11 && level != monsterLevel && level != consumerLevel &&
        UIOutlets::ShowInterstitial)
        UIOutlets::ShowInterstitial();
}

// Shared by the five tile taps: shows the text for `key` at the tile's own position, and does
// nothing without a tile or a toast manager.
void LevelUpBonus::Bubble(eng::Button* item, const char* key) {
    ToastManager* toasts = ToastManager::Instance();
    if (!toasts || !item) return;
    const eng::Vec3 p = item->transform()->position();
    toasts->CreateToastInfoBubble(key, {p.x, p.y}, true);
}

void LevelUpBonus::ShowParkToast() { Bubble(parkItem.get(), LocKey("Add Dock place!")); }
void LevelUpBonus::ShowSlotToast() { Bubble(airlineItem.get(), LocKey("Add Slot place!")); }
void LevelUpBonus::ShowCoinToast() { Bubble(coinItem.get(), LocKey("Add Coins!")); }
void LevelUpBonus::ShowRubyToast() { Bubble(rubyItem.get(), LocKey("Add Ruby!")); }
void LevelUpBonus::ShowFarmToast() { Bubble(farmItem.get(), LocKey("Increase dock capacity")); }

// Takes one burst from the shared pool; when the pool gives none, that firework is simply left
// out. Parent and position are set before it is activated.
void LevelUpBonus::InstanceFxFireWork(eng::Vec3 position) {
    eng::Object* o = PoolExtension::GetPool(PoolEnums::PoolId::Fx_Firework, false);
    if (!o) return;
    // Over the dialog: the world units of the draw are spread over the panel.
    o->transform()->SetParent(gameObject()->transform(), false);
    o->transform()->SetLocalPosition(
        {position.x * Fireworks::kUnitPixels, position.y * Fireworks::kUnitPixels, 0});
    o->SetActive(true);
}

// Taps are bound here and cleared in OnDisable, so handlers do not pile up over repeated showings.
// Only the cross needs a close binding here; the claim button and background are handed over as
// closeBtn and bgCloseBtn in the builder.
void LevelUpBonus::OnEnable() {
    BaseUI::OnEnable();
    bound_.Click(parkItem, this, &LevelUpBonus::ShowParkToast);
    bound_.Click(airlineItem, this, &LevelUpBonus::ShowSlotToast);
    bound_.Click(coinItem, this, &LevelUpBonus::ShowCoinToast);
    bound_.Click(rubyItem, this, &LevelUpBonus::ShowRubyToast);
    bound_.Click(farmItem, this, &LevelUpBonus::ShowFarmToast);
    bound_.Click(crossBtn, this, &LevelUpBonus::CloseDialog);
}

void LevelUpBonus::OnDisable() {
    BaseUI::OnDisable();
    bound_.Clear();
    // However it closed: pay once, then the level's follow-ups, now that the dialog is gone.
    if (!claimPending_) return;
    // The result is ignored on purpose of order: the follow-ups come even when the level had no
    // coins or rubies.
    ClaimRewards();
    // The follow-ups wait for the closing to end: a closing by another dialog's opening closes
    // every dialog first, and a pop-up opened during it would be closed with them.
    if (UIManager* ui = UIManager::Instance())
        ScheduleManager::Schedule(ui, 0, [] {
            // Captures nothing from the dialog and asks for the player's level when it runs, so it
            // uses the level held at that moment, not shownLevel.
            if (PlayerManager* player = PlayerManager::Instance()) RunFollowUps(player->GetPlayerLevel());
        });
}

void LevelUpBonus::OnApplicationQuit() {
    // A quit confirmed over the dialog: pay, and have it in the store before the game ends.
    if (!claimPending_) return;
    // ClaimRewards has cleared the flag by now, so an OnDisable that follows during shutdown
    // returns early and opens no follow-ups. Saving is skipped when nothing was paid.
    if (ClaimRewards())
        if (GameSaveAndLoadManager* saves = GameSaveAndLoadManager::Instance())
            saves->SaveEverythingAndCommit();
}

// ---- layout --------------------------------------------------------------------------------------

namespace {

// Makes one reward tile and hands its amount label back through `text`. The label starts empty, as
// ShowDialog fills it. The icon takes no raycasts, so a tap on it goes to the button beneath.
eng::Button* ItemTile(eng::Object* row, const char* name, const std::string& sprite, const std::string& atlas,
                      eng::Color tint, eng::Ref<eng::Text>& text) {
    using namespace uistyle;
    // Every tile is created at the centre of the row; LayoutItems spreads them out at each
    // showing.
    eng::Button* b = MakeButton(row, name, {0.5f, 0.5f}, {0, 0}, {172, 230}, kSand, "card_bg_blue", "");
    eng::Object* icon = Place(b->gameObject(), "Icon", {0.5f, 1}, {0, -75}, {110, 110});
    eng::Image* image = AddImage(icon, tint, sprite, atlas);
    image->SetPreserveAspect(true);
    image->SetRaycastTarget(false);
    text = Label(b->gameObject(), "Amount", "", {0.5f, 0}, {0, 50}, {168, 70}, 36, kWhite,
                 eng::TextAnchor::MiddleCenter, true);
    return b;
}

}  // namespace

LevelUpBonus* BuildLevelUpBonus(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "LevelUpBonus", {960, 1200}, LocKey("Level Up!"));
    // Hidden before the component is added, so that the dialog is not enabled while its tile and
    // button references are still unset.
    f.root->SetActive(false);
    auto* dialog = f.root->AddComponent<LevelUpBonus>();
    dialog->dialogType = Type::LevelUpBonus;

    eng::Object* star = Place(f.body, "LevelStar", {0.5f, 1}, {0, -170}, {300, 300});
    AddImage(star, kGold, "hud_level_bg");
    dialog->levelTxt = Label(star, "Level", "", {0.5f, 0.5f}, {0, -8}, {160, 120}, 110, kWhite,
                             eng::TextAnchor::MiddleCenter, true);
    Label(f.body, "Unlocked", LocKey("New rewards"), {0.5f, 1}, {0, -380}, {820, 80}, 52, kInk);

    eng::Object* row = Place(f.body, "Items", {0.5f, 1}, {0, -560}, {880, 240});
    dialog->itemRow = eng::Ref<eng::Object>(row);
    dialog->parkItem = ItemTile(row, "ParkItem", "berth_normal", kUIAtlas, kSea, dialog->parkText);
    dialog->airlineItem =
        ItemTile(row, "AirlineItem", "run_slot_active", kUIAtlas, kSea, dialog->airlineText);
    dialog->coinItem = ItemTile(row, "CoinItem", "icon_coin", kIconAtlas, kGold, dialog->coinTxt);
    dialog->rubyItem = ItemTile(row, "RubyItem", "icon_ruby", kIconAtlas, kRed, dialog->rubyTxt);
    dialog->farmItem = ItemTile(row, "FarmItem", "farm_paw", kUIAtlas, kSand, dialog->farmText);

    eng::Button* claim = MakeButton(f.body, "ClaimBtn", {0.5f, 0}, {0, 110}, {520, 160}, kGreen, "btn_green",
                                    LocKey("Claim"), 64);
    // The claim button only closes. The payment hangs on the dialog being disabled, so claim,
    // cross and background lead to the same result.
    dialog->closeBtn = claim;
    dialog->bgCloseBtn = f.background;
    dialog->crossBtn = f.close;
    // The merge dialog's builder asks for the same pool, so neither dialog depends on the other
    // being built first.
    Fireworks::Register(layer);
    return dialog;
}

HARBOUR_FEATURE(LevelUpBonus) {
    features::RegisterDialog({Type::LevelUpBonus, features::Layer::Full, 140,
                              [](eng::Object* canvas) -> BaseUI* { return BuildLevelUpBonus(canvas); }});
}
