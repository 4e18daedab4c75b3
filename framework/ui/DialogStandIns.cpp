/*
 * Builds placeholder dialogs that share one simple panel: a title, a picture on a disc, a "Coming
 * soon!" note and an OK button. The dialog type drives it all: it picks the title and picture
 * through StandInLookOf and the panel size through OpensOverOthers. BuildStandInDialogs creates
 * one dialog per listed type on the given layer, then looks up parts of some finished panels by
 * their path and hands them to the dialogs that need a reward target, a button or an image.
 */
#include "framework/ui/DialogStandIns.h"

#include "engine/ui/RectTransform.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"

using Type = GameData::E_Activity;

// Maps a type to its title and the name of its picture. Setting, UserBoxBanner and PopupRate have
// a look here although BuildStandInDialogs makes no dialog for them, so an entry here does not by
// itself mean that a panel exists.
StandInLook StandInLookOf(Type type) {
    switch (type) {
        case Type::Craft:
            return {LocKey("Crafting"), "btn_main_craft"};
        case Type::WorkShop:
            return {LocKey("Workshop"), "btn_main_workshop"};
        case Type::Career:
            return {LocKey("Career"), "btn_main_career"};
        case Type::Setting:
            return {LocKey("Settings"), "btn_main_setting"};
        case Type::Roulette:
            return {LocKey("Lucky Spin"), "btn_main_roulette"};
        case Type::Consumer:
            return {LocKey("Customers"), "consumer_01"};
        case Type::Quest:
            return {LocKey("Daily Quests"), "btn_main_quest"};
        case Type::SignIn:
            return {LocKey("Daily Sign-In"), "btn_main_sign_in"};
        case Type::PlaneShop:
            return {LocKey("Ship Shop"), "btn_shop"};
        case Type::RubyShop:
            return {LocKey("Shop"), "rubies_big"};
        case Type::FishDepot:
            return {LocKey("Fish Depot"), "btn_depot"};
        case Type::Technology:
            return {LocKey("Upgrades"), "btn_main_tech"};
        case Type::Booster:
            return {LocKey("Booster"), "btn_booster"};
        case Type::PopBonus:
            return {LocKey("Bonus"), "coins_big"};
        case Type::OfflineEarning:
            return {LocKey("Welcome Back!"), "coins_big"};
        case Type::MergePlane:
            return {LocKey("New Ship!"), "ship_10"};
        case Type::LevelUpBonus:
            return {LocKey("Level Up!"), "experience_big"};
        case Type::DailyTruck:
            return {LocKey("Delivery Truck"), "btn_main_daily_truck"};
        case Type::Monster:
            return {LocKey("Giant Octopus"), "octopus"};
        case Type::SimpleExchange:
            return {LocKey("Treasure Map"), "btn_main_exchange"};
        case Type::SeasonPass:
            return {LocKey("Season Pass"), "heart_big"};
        case Type::PointsRewards:
            return {LocKey("Points Rewards"), "btn_main_point_rewards"};
        case Type::PreciousNormal:
            return {LocKey("Treasure Pack"), "btn_main_precious_normal"};
        case Type::PreciousAdvance:
            return {LocKey("Deluxe Pack"), "btn_main_precious_advance"};
        case Type::TimePotions:
            return {LocKey("Time Potions"), "btn_main_time_potions"};
        case Type::Treasure:
            return {LocKey("Treasure Board"), "btn_main_treasure"};
        case Type::PopTalk:
            return {LocKey("Harbour Talk"), "character_1"};
        case Type::PopRewards:
            return {LocKey("Rewards"), "gift_box_big"};
        case Type::FreeBox:
            return {LocKey("Free Gift"), "gift_box_x4_big"};
        case Type::MysticStore:
            return {LocKey("Mystic Store"), "btn_main_mystic_store"};
        case Type::LostReward:
            return {LocKey("Reward Inbox"), "btn_main_lost_reward"};
        case Type::UserBoxBanner:
            return {LocKey("Gift Boxes"), "btn_main_user_box"};
        case Type::PopupRate:
            return {LocKey("Rate Us"), "icon_check"};
        case Type::PopupSpeedUp:
            return {LocKey("Speed Up"), "icon_timer"};
        default:
            break;
    }
    // A type without a case gets an empty title and picture name, so a new dialog type needs its
    // own case above.
    return {"", ""};
}

namespace {
// Picks the types that get the smaller panel; in this file it decides nothing but the size. It
// covers the seven types in the second group of BuildStandInDialogs, plus UserBoxBanner and
// PopupRate. A type moved between the two groups there should move here too, since one that is not
// listed gets the large size.
bool OpensOverOthers(Type t) {
    switch (t) {
        case Type::PopBonus:
        case Type::OfflineEarning:
        case Type::PopTalk:
        case Type::PopRewards:
        case Type::FreeBox:
        case Type::LostReward:
        case Type::UserBoxBanner:
        case Type::PopupRate:
        case Type::PopupSpeedUp:
            return true;
        default:
            return false;
    }
}
}  // namespace

StandInParts BuildStandInPanel(eng::Object* layer, Type type) {
    using namespace uistyle;
    const StandInLook look = StandInLookOf(type);
    const bool small = OpensOverOthers(type);
    const eng::Vec2 size = small ? eng::Vec2{880, 900} : eng::Vec2{960, 1240};
    DialogFrame f = MakeDialogFrame(layer, std::string("Dialog") + std::to_string(static_cast<int>(type)),
                                    size, look.title);
    // Activating a panel is what shows it, and BaseUI's enable step reports the dialog to
    // UIManager as the active one. Hidden this early, the panel can be filled and returned without
    // counting as opened.
    f.root->SetActive(false);
    // The feature's picture on a sea-blue disc, and the note that the feature is on its way.
    eng::Object* disc = Place(f.body, "Disc", {0.5f, 0.62f}, {0, 0}, {360, 360});
    AddImage(disc, kSky, "panel_inner");
    eng::Object* icon = Place(disc, "Icon", {0.5f, 0.5f}, {0, 0}, {260, 260});
    AddImage(icon, kSea, look.icon);
    // The note is 160 narrower than the panel: 720 wide on a small one (880 - 160) and 800 on a
    // large one (960 - 160).
    Label(f.body, "Note", LocKey("Coming soon!"), {0.5f, 0.28f}, {0, 0}, {size.x - 160, 110}, 64, kInk);
    eng::Button* ok =
        MakeButton(f.body, "OkBtn", {0.5f, 0}, {0, 110}, {420, 150}, kGreen, "btn_green", LocKey("OK"));
    // The OK button closes the panel as its close button does.
    eng::Ref<eng::Button> close(f.close);
    // Clicking the close button, instead of hiding the panel here, runs whatever is bound to that
    // button at the time. BaseUI binds it to the virtual CloseDialog on enable, so a subclass's
    // own closing also runs for OK. This listener is added once, when the panel is built, while
    // BaseUI clears and rebinds its own with each enable and disable.
    ok->onClick.AddPersistentListener([close] {
        if (eng::Button* c = close.get()) c->Click();
    });
    return {f.root, f.close, f.background};
}

// Works in two passes: the first builds the dialogs and collects them in `out`, the second fills
// in the references that some of them need from their own panels. A dialog added to the list is
// covered by the second pass without further changes, but gets a reference only if its class is
// tested for there.
std::vector<BaseUI*> BuildStandInDialogs(eng::Object* layer) {
    std::vector<BaseUI*> out;
    // Full dialogs: opening one closes the others.
    out.push_back(BuildStandInDialog<CraftDialog>(layer, Type::Craft));
    out.push_back(BuildStandInDialog<WorkShopDialog>(layer, Type::WorkShop));
    out.push_back(BuildStandInDialog<CareerDialog>(layer, Type::Career));
    out.push_back(BuildStandInDialog<RoulettePanel>(layer, Type::Roulette));
    out.push_back(BuildStandInDialog<ConsumerDialog>(layer, Type::Consumer));
    out.push_back(BuildStandInDialog<QuestPanel>(layer, Type::Quest));
    out.push_back(BuildStandInDialog<SignInDialog>(layer, Type::SignIn));
    // Class and type names do not always match: ShopPlaneDialog goes with PlaneShop, DepotDialog
    // with FishDepot, MissingRewardDialog with LostReward. The type argument selects the look and
    // size, so check the pair when adding or moving a line.
    out.push_back(BuildStandInDialog<ShopPlaneDialog>(layer, Type::PlaneShop));
    out.push_back(BuildStandInDialog<RubyShopDialog>(layer, Type::RubyShop));
    out.push_back(BuildStandInDialog<DepotDialog>(layer, Type::FishDepot));
    out.push_back(BuildStandInDialog<TechDialog>(layer, Type::Technology));
    out.push_back(BuildStandInDialog<BoosterDialog>(layer, Type::Booster));
    out.push_back(BuildStandInDialog<MergePlane>(layer, Type::MergePlane));
    out.push_back(BuildStandInDialog<LevelUpBonus>(layer, Type::LevelUpBonus));
    out.push_back(BuildStandInDialog<DailyTruckDialog>(layer, Type::DailyTruck));
    out.push_back(BuildStandInDialog<SeaMonsterDialog>(layer, Type::Monster));
    out.push_back(BuildStandInDialog<SimpleExchangeDialog>(layer, Type::SimpleExchange));
    out.push_back(BuildStandInDialog<SeasonPassDialog>(layer, Type::SeasonPass));
    out.push_back(BuildStandInDialog<PointsRewardsDialog>(layer, Type::PointsRewards));
    out.push_back(BuildStandInDialog<PreciousNormalDialog>(layer, Type::PreciousNormal));
    out.push_back(BuildStandInDialog<PreciousAdvanceDialog>(layer, Type::PreciousAdvance));
    out.push_back(BuildStandInDialog<TimePotionsDialog>(layer, Type::TimePotions));
    out.push_back(BuildStandInDialog<TreasureDialog>(layer, Type::Treasure));
    out.push_back(BuildStandInDialog<MysticStoreDialog>(layer, Type::MysticStore));
    // Dialogs that open over whatever is shown.
    out.push_back(BuildStandInDialog<MissingRewardDialog>(layer, Type::LostReward));
    out.push_back(BuildStandInDialog<PlaceFreeBoxDialog>(layer, Type::FreeBox));
    out.push_back(BuildStandInDialog<PopupSpeedUpDialog>(layer, Type::PopupSpeedUp));
    out.push_back(BuildStandInDialog<OfflineEarning>(layer, Type::OfflineEarning));
    out.push_back(BuildStandInDialog<BonusDialog>(layer, Type::PopBonus));
    out.push_back(BuildStandInDialog<PopRewardDialog>(layer, Type::PopRewards));
    out.push_back(BuildStandInDialog<TalkDialog>(layer, Type::PopTalk));

    // The targets that rewards fly to while these dialogs are shown: their pictures, for now.
    auto picture = [](BaseUI* d) { return d->transform()->Find("Panel/Body/Disc/Icon")->gameObject(); };
    // The dialogs are held as BaseUI pointers, so dynamic_cast finds the few classes with extra
    // fields and gives null for the others. The paths end in "Disc/Icon" and "OkBtn", the names
    // given in BuildStandInPanel; renaming or re-parenting those objects means changing the paths
    // here as well.
    for (BaseUI* d : out) {
        if (auto* quests = dynamic_cast<QuestPanel*>(d)) quests->TargetGo = eng::Ref<eng::Object>(picture(d));
        if (auto* store = dynamic_cast<MysticStoreDialog*>(d)) {
            store->targetGo = eng::Ref<eng::Object>(picture(d));
            // The store's octopusCoinBtn is the panel's own OK button, which already carries the
            // listener that closes the panel, so a tap on it closes the store too.
            store->octopusCoinBtn = eng::Ref<eng::Button>(
                d->transform()->Find("Panel/Body/OkBtn")->gameObject()->GetComponent<eng::Button>());
        }
        // bulletIcon refers to the Image component, not to the object that holds it, so the
        // component that AddImage put on "Icon" is fetched here.
        if (auto* monster = dynamic_cast<SeaMonsterDialog*>(d))
            monster->bulletIcon = eng::Ref<eng::Image>(picture(d)->GetComponent<eng::Image>());
    }
    return out;
}
