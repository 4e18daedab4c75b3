#include "framework/ui/PlaceholderDialog.h"

#include "engine/ui/RectTransform.h"
#include "framework/core/Features.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"

using Type = GameData::E_Activity;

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
    return {"", ""};
}

namespace {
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
    f.root->SetActive(false);
    // The feature's picture on a sea-blue disc, and the note that the feature is on its way.
    eng::Object* disc = Place(f.body, "Disc", {0.5f, 0.62f}, {0, 0}, {360, 360});
    AddImage(disc, kSky, "panel_inner");
    eng::Object* icon = Place(disc, "Icon", {0.5f, 0.5f}, {0, 0}, {260, 260});
    AddImage(icon, kSea, look.icon);
    Label(f.body, "Note", LocKey("Coming soon!"), {0.5f, 0.28f}, {0, 0}, {size.x - 160, 110}, 64, kInk);
    eng::Button* ok =
        MakeButton(f.body, "OkBtn", {0.5f, 0}, {0, 110}, {420, 150}, kGreen, "btn_green", LocKey("OK"));
    // The OK button closes the panel as its close button does.
    eng::Ref<eng::Button> close(f.close);
    ok->onClick.AddPersistentListener([close] {
        if (eng::Button* c = close.get()) c->Click();
    });
    return {f.root, f.close, f.background};
}

BaseUI* features::BuildPlaceholderFor(eng::Object* canvas, Type type,
                                      const std::function<BaseUI*(eng::Object* panel)>& addComponent) {
    StandInParts parts = BuildStandInPanel(canvas, type);
    BaseUI* dialog = addComponent(parts.root);
    dialog->dialogType = type;
    dialog->closeBtn = parts.close;
    dialog->bgCloseBtn = parts.background;
    return dialog;
}

eng::Object* PlaceholderPicture(BaseUI* dialog) {
    eng::Transform* t = dialog->transform()->Find("Panel/Body/Disc/Icon");
    return t ? t->gameObject() : nullptr;
}

eng::Button* PlaceholderOkButton(BaseUI* dialog) {
    eng::Transform* t = dialog->transform()->Find("Panel/Body/OkBtn");
    return t ? t->gameObject()->GetComponent<eng::Button>() : nullptr;
}
