/*
 * Takes a snapshot of the running game and returns it as JSON on a single line. PlayerStateJson
 * asks the live managers one after another and fills one object, with helpers for the berths and
 * the feature buttons. Managers may be absent, as before the harbour is loaded: most values then
 * fall back to 0, false or an empty list, while a few keys are left out. Positions are given as
 * screen points in the form script steps take, so a program can send them straight back as taps or
 * drags.
 */
#include "app/PlayerView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/cli/Script.h"
#include "data/config/GameTables.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/util/Json.h"
#include "engine/util/WallClock.h"
#include "framework/core/Features.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIManager.h"
#include "harbour/ground/FarmManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneGo.h"
#include "harbour/ships/RunSlotManager.h"

namespace game::drive {

namespace {
using eng::json::Json;
using E_PlaceState = ParkingEnums::E_PlaceState;

// A world point as a screen point a script step accepts (within the view, whole pixels).
Json Point(eng::Vec3 world) {
    // A point outside the view is pulled to its edge: x = -12.4 becomes 0, while 100.6 inside the
    // view rounds to 101. The result therefore does not tell whether the object is really in view.
    const eng::Vec2 s = eng::Camera::MainWorldToScreen(world);
    auto clamp = [](float v, double hi) { return std::lround(std::clamp(static_cast<double>(v), 0.0, hi)); };
    return Json::array({clamp(s.x, kViewWidth), clamp(s.y, kViewHeight)});
}

// These words are part of the output that reading programs match on, so renaming one breaks them.
// A state without a case here reads "none".
const char* StateName(E_PlaceState s) {
    switch (s) {
        case E_PlaceState::Normal:
            return "open";
        case E_PlaceState::Locked:
            return "locked";
        case E_PlaceState::Progress:
            return "building";
        case E_PlaceState::AD:
            return "for_sale";
        default:
            return "none";
    }
}

// Returns the list of berths and also writes "busy" and "berth_price" straight into `out`, the
// object of the whole state.
Json Berths(Json& out) {
    Json berths = Json::array();
    ParkingManager* grid = ParkingManager::Instance();
    // Without the manager "busy" is not written at all, and "berth_price" keeps the null set by
    // the caller.
    if (!grid) return berths;
    for (const auto& ref : grid->parkingPlaceGoList) {
        ParkingPlaceGo* b = ref.get();
        if (!b) continue;
        Json j;
        j["i"] = b->GetPlaceIndex();
        j["state"] = StateName(b->GetState());
        PlaneGo* ship = b->GetPlaneGo();
        // 0 stands for no ship, or for a ship that has no plane object yet.
        j["ship"] = ship && ship->planeObject ? ship->planeObject->id : 0;
        j["at_sea"] = ship && ship->IsAtSea();
        j["box"] = b->GetBox() != nullptr;
        // An open berth is reported at its hold position, the others at their own transform.
        j["at"] =
            Point(b->GetState() == E_PlaceState::Normal ? b->HoldPosition() : b->transform()->position());
        // Were several berths for sale, the last one in the list would set the price; a berth
        // without a table row leaves it as it was.
        if (b->GetState() == E_PlaceState::AD)
            if (auto row = ParkingManager::GetC_PlayerByMaxPlace(b->GetPlaceIndex()))
                out["berth_price"] = row->park_need_price();
        berths.push_back(std::move(j));
    }
    out["busy"] = grid->IsAllPlaneMoving;
    return berths;
}

Json ShownButtons() {
    Json shown = Json::object();
    for (features::Column c : {features::Column::Left, features::Column::Right, features::Column::TopBar})
        for (const features::ButtonEntry* b : features::Buttons(c)) {
            if (!b) continue;
            // An entry without an object name is looked up by its type number, so type 7 is sought
            // as "Btn7".
            const std::string name =
                b->objectName.empty() ? "Btn" + std::to_string(static_cast<int>(b->type)) : b->objectName;
            eng::Object* o = eng::Object::Find(name);
            if (!o || !o->activeInHierarchy()) continue;
            // The key is the type's name where it has one, otherwise the object name. Two shown
            // entries with the same key leave only the later one.
            auto typeName = EnumName(b->type);
            shown[typeName ? std::string(*typeName) : name] = Point(o->transform()->position());
        }
    return shown;
}
}  // namespace

std::string PlayerStateJson() {
    Json j;
    j["clock"] = eng::WallClock::UtcNow();
    PlayerManager* player = PlayerManager::Instance();
    j["level"] = player ? player->GetPlayerLevel() : 0;
    j["exp"] = player ? player->GetExp() : 0.0f;
    auto row = player ? player->GetC_PlayerByLevel(player->GetPlayerLevel()) : nullptr;
    // With no table row for the level the need is 0, so a reader should not divide by it
    // unchecked.
    j["exp_need"] = row ? row->exp() : 0.0;
    j["best"] = player ? player->GetUnlockedPlaneId() : 0;
    j["coins"] = CurrencyManager::saveUserCurrency.Coins.ToDouble();
    j["rubies"] = CurrencyManager::saveUserCurrency.Ruby.ToDouble();
    // Set before Berths runs, which replaces the null when a berth is for sale; setting it
    // afterwards would wipe out the price.
    j["berth_price"] = nullptr;
    // The right side of an assignment is evaluated first since C++17, so Berths has finished
    // adding its keys to `j` before the "berths" entry is made.
    j["berths"] = Berths(j);

    Json buy;
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    auto ship = player ? player->GetUnlockedPlane() : nullptr;
    buy["level"] = ship ? ship->gold_buy_lv() : 0;
    // The price needs both the ship's buying level and the save manager; 0 here means unknown, not
    // free.
    buy["price"] = ship && save ? save->GetCoinPrice(ship->gold_buy_lv()).ToDouble() : 0.0;
    auto stock = save ? save->GetCurrentBox() : nullptr;
    buy["stock"] = stock ? stock->count : 0;
    j["buy"] = std::move(buy);

    RunSlotManager* slots = RunSlotManager::Instance();
    j["slots"] = slots ? slots->GetSlotCount() : 0;
    j["running"] = slots ? slots->GetRunningCount() : 0;
    if (GroundManager* ground = GroundManager::Instance()) j["sea"] = Point(ground->transform()->position());
    if (ParkingManager* grid = ParkingManager::Instance(); grid && grid->deleteBin)
        j["bin"] = Point(grid->deleteBin->transform()->position());
    Json drops = Json::array();
    if (FarmManager* farm = FarmManager::Instance())
        for (const auto& ref : farm->farmFishGoList)
            if (DropItem* d = ref.get()) drops.push_back(Point(d->transform()->position()));
    j["drops"] = std::move(drops);
    UIManager* ui = UIManager::Instance();
    j["dialog"] = ui && ui->IsDialogShowed();
    Json dialogs = Json::array();
    if (ui)
        for (const auto& ref : ui->dialogList)
            if (BaseUI* d = ref.get(); d && d->gameObject()->activeInHierarchy()) {
                auto name = EnumName(d->dialogType);
                dialogs.push_back(name ? std::string(*name)
                                       : std::to_string(static_cast<int>(d->dialogType)));
            }
    j["dialogs"] = std::move(dialogs);
    // The controls a player answers dialogs and talks with, where one of that name is on screen (several
    // dialogs own a button of the same name: the one shown counts).
    Json controls = Json::object();
    static const std::vector<std::string> kControls = {"ClaimBtn",   "OkBtn",   "CloseBtn", "CancelBtn",
                                                       "RemoveBtn",  "NextBtn", "SkipBtn",  "NotNowBtn",
                                                       "AllSellBtn", "buyBtn"};
    // Visits the live objects and keeps the first active one of each name, so hidden buttons with
    // the same name do not take its place.
    eng::Object::VisitLive([&controls](eng::Object* o) {
        if (!o->activeInHierarchy()) return;
        for (const std::string& name : kControls)
            if (o->name() == name && !controls.contains(name))
                controls[name] = Point(o->transform()->position());
    });
    j["controls"] = std::move(controls);
    j["buttons"] = ShownButtons();
    // An indent of -1 keeps everything on one line, and invalid UTF-8 is replaced instead of
    // throwing.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace game::drive
