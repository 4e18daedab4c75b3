/*
 * Shows the player's progress: a panel with ship, level, experience and offline income above a
 * recycled list of achievements. Each opening refreshes the panel through StatesInfo::UpdateInfo
 * and then refills the list by count. The list sends every cell its index as a message, and the
 * cell looks up its own achievement from that, so no achievement data passes through the dialog
 * itself.
 */
#include "progression/CareerDialog.h"

#include <charconv>
#include <cmath>

#include "data/state/EarningManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/core/Features.h"
#include "framework/ui/RecyclingListFeeder.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"

using Type = GameData::E_Activity;

// Gives the shortest text that reads back as the same float, so 12.5 becomes "12.5" and 100
// becomes "100", where std::to_string would add zeros up to six decimals. to_chars writes no
// terminating null, so the string is cut at the returned end pointer.
std::string ShortFloat(float value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

void StatesInfo::UpdateInfo() {
    PlayerManager* player = PlayerManager::Instance();
    if (!player) return;
    if (auto ship = player->GetShopPlaneById(player->GetUnlockedPlaneId()))
        if (eng::Image* i = unlockedPlane.get()) {
            i->SetSprite(Utility::AssetRelate::LoadSprite(ship->icon()));
            i->SetPreserveAspect(true);
        }
    if (eng::Text* t = levelTxt.get()) t->SetText("Lv." + std::to_string(player->GetPlayerLevel()));
    auto row = player->GetCurrentC_PlayerInfo();
    // Without a level row `need` is 0, and the bar is left empty instead of dividing by zero. With
    // 30 experience out of 120 the fill is 0.25.
    const float need = row ? row->exp() : 0;
    const float exp = player->GetExp();
    if (eng::Image* bar = levelSlider.get()) bar->SetFillAmount(need > 0 ? exp / need : 0);
    if (eng::Text* t = sliderText.get()) t->SetText(ShortFloat(exp) + "/" + ShortFloat(need));
    EarningManager* earning = EarningManager::Instance();
    if (eng::Text* t = earningPerSecondTxt.get())
        t->SetText(earning ? earning->GetOfflineEarningPerSec() : "");
}

void StatesInfo::Update() {
    // The angle is computed from the running time, not added up frame by frame, so it can't drift:
    // the sine keeps it within swayAngle of initialRotation on either side.
    if (eng::Image* i = unlockedPlane.get())
        i->transform()->SetLocalEulerAngles(
            {0, 0,
             initialRotation + swayAngle * std::sin(static_cast<float>(eng::Time::time()) * swaySpeed)});
}

void AchieveItem::Awake() {
    ReceiveMessage("ScrollCellIndex", [this](const std::any& a) {
        // The pointer form of any_cast gives null for a payload that isn't an int, so such a
        // message is ignored instead of throwing.
        if (const int* i = std::any_cast<int>(&a)) ScrollCellIndex(*i);
    });
}

// Cells are reused while scrolling, so one object gets many indices in its life, and the picture,
// name and value have to be set again for each.
void AchieveItem::ScrollCellIndex(int idx) {
    PlayerManager* player = PlayerManager::Instance();
    if (!player) return;
    // Cell idx shows achievement id idx + 1.
    itemIndex = idx + 1;
    auto row = player->GetCfgAchievementById(itemIndex);
    auto entry = player->GetUserAchievementById(itemIndex);
    if (!row) return;
    if (eng::Image* bg = itemBg.get()) bg->SetSprite(Utility::AssetRelate::LoadSprite(row->style()));
    if (eng::Image* i = iconImage.get()) {
        i->SetSprite(Utility::AssetRelate::LoadSprite(row->icon()));
        i->SetPreserveAspect(true);
    }
    if (eng::Text* t = nameText.get())
        t->SetText(Localization::Get(row->name()) + ":" +
                   ToStringWithComma(entry ? entry->achieveValue : eng::BigNumber(), false));
}

void CareerDialog::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    if (StatesInfo* s = statsInfo.get()) s->UpdateInfo();
    InitData();
}

// The list gets only a number of cells. As cell idx shows id idx + 1, the ids have to run from 1
// without gaps: 12 entries give cells 0 to 11 and ids 1 to 12. Without a player the list is
// emptied.
void CareerDialog::InitData() {
    PlayerManager* player = PlayerManager::Instance();
    const int count = player ? static_cast<int>(player->saveUserInfo.UserAchieveList.size()) : 0;
    if (eng::Object* list = loopScrollView.get())
        if (auto* feeder = list->GetComponent<RecyclingListFeeder>()) feeder->Refill(count);
}

void CareerDialog::OpenLeaderBoard() { ToastManager::ToastKey("Coming soon!"); }

void CareerDialog::OpenAchievement() { OpenLeaderBoard(); }

void CareerDialog::OnEnable() {
    BaseUI::OnEnable();
    bound_.Click(leaderBoardBtn, [this] { OpenLeaderBoard(); });
    bound_.Click(achievementBtn, [this] { OpenAchievement(); });
}

void CareerDialog::OnDisable() {
    BaseUI::OnDisable();
    // OnEnable binds the buttons anew each time, so the old bindings have to go here.
    bound_.Clear();
}

CareerDialog* BuildCareerDialog(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "CareerDialog", {980, 1500}, LocKey("Career"));
    auto* dialog = AttachDialog<CareerDialog>(f, Type::Career);

    eng::Object* stats = Place(f.body, "StatesInfo", {0.5f, 1}, {0, -190}, {900, 370});
    AddImage(stats, kSky, "panel_inner");
    auto* info = stats->AddComponent<StatesInfo>();
    eng::Object* ship = Place(stats, "UnlockedPlane", {0, 0.5f}, {170, 10}, {260, 220});
    info->unlockedPlane = AddImage(ship, kWhite);
    info->levelTxt = Label(stats, "Level", "", {0, 0.5f}, {560, 110}, {520, 80}, 64, kNavy);
    info->levelSlider = uistyle::MakeBar(stats, "LevelSlider", {0, 0.5f}, {560, 20}, {480, 50},
                                         uistyle::kGreen, "progress_fill_green", 5, uistyle::kClippedFill);
    // Hung on the parent of the fill image, not on the fill itself, so the text stays centred on
    // the whole bar however little of it is filled.
    info->sliderText =
        Label(info->levelSlider->transform()->parent()->gameObject(), "SliderText", "", {0.5f, 0.5f}, {0, 0},
              {460, 46}, 34, kWhite, eng::TextAnchor::MiddleCenter, true);
    eng::Object* coin = Place(stats, "EarningIcon", {0, 0.5f}, {350, -80}, {70, 70});
    AddImage(coin, kGold, "icon_coin", kIconAtlas);
    info->earningPerSecondTxt = Label(stats, "EarningPerSecond", "", {0, 0.5f}, {590, -80}, {400, 70}, 48,
                                      kInk, eng::TextAnchor::MiddleLeft);
    dialog->statsInfo = info;

    eng::Object* view = eng::CreateUIObject("AchieveList", f.body);
    eng::RectTransform* rt = eng::RectOf(view);
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetPivot({0.5f, 0.5f});
    // The view stretches with the body, keeping 190 free at the bottom for the two buttons and 400
    // at the top for the stats panel.
    rt->SetOffsetMin({0, 190});
    rt->SetOffsetMax({0, -400});
    // A template for the list to make its cells from, not a cell on show. Its size and its
    // AchieveItem references are set before it is handed to MakeRecyclingList.
    eng::Object* cell = eng::Object::CreateTemplate("AchieveItem", std::make_unique<eng::RectTransform>());
    eng::RectOf(cell)->SetSizeDelta({880, 140});
    auto* item = cell->AddComponent<AchieveItem>();
    item->itemBg = AddImage(cell, kSand, "list_item_bg");
    eng::Object* icon = Place(cell, "Icon", {0, 0.5f}, {80, 0}, {100, 100});
    item->iconImage = AddImage(icon, kWhite);
    item->nameText =
        Label(cell, "Name", "", {0, 0.5f}, {490, 0}, {680, 100}, 44, kInk, eng::TextAnchor::MiddleLeft);
    uistyle::MakeRecyclingList(view, cell, 12);
    // InitData looks for the RecyclingListFeeder on this object, so it has to be the one given to
    // MakeRecyclingList.
    dialog->loopScrollView = eng::Ref<eng::Object>(view);

    dialog->leaderBoardBtn = MakeButton(f.body, "LeaderBoardBtn", {0.5f, 0}, {-220, 80}, {400, 130}, kSea,
                                        "btn_blue", LocKey("Leaderboard"), 48);
    dialog->achievementBtn = MakeButton(f.body, "AchievementBtn", {0.5f, 0}, {220, 80}, {400, 130}, kOrange,
                                        "btn_orange", LocKey("Achievements"), 48);
    return dialog;
}

HARBOUR_FEATURE(CareerDialog) {
    features::RegisterDialog({Type::Career, features::Layer::Full, 30,
                              [](eng::Object* canvas) -> BaseUI* { return BuildCareerDialog(canvas); }});
}
