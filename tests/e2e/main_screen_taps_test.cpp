// Every control of the main screen answers a tap on its own centre: at level 1, 14 and 30, with
// every feature and event button showing (and the sea monster on the sea), a press at the middle of
// each visible button, ship, berth and harbour tap target must reach that control and no other one lying
// over it. And the sea's auto-launch button, tapped with the deluxe pack's button showing, sends a
// ship out.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "data/state/CurrencyManager.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/View.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "framework/ui/UIManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/input/ClickTargets.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneGo.h"
#include "progression/PlayerLevel.h"
#include "support/GameHarness.h"

namespace {

using E = GameData::E_Activity;
using E_PlaceState = ParkingEnums::E_PlaceState;

struct Control {
    std::string name;
    eng::Vec2 centre;
    eng::Object* object = nullptr;
    bool world = false;
};

std::string PathOf(const eng::Object* o) {
    std::string path;
    for (; o; o = o->transform()->parent() ? o->transform()->parent()->gameObject() : nullptr)
        path = o->name() + (path.empty() ? "" : "/" + path);
    return path;
}

bool IsOrUnder(const eng::Object* o, const eng::Object* root) {
    for (; o; o = o->transform()->parent() ? o->transform()->parent()->gameObject() : nullptr)
        if (o == root) return true;
    return false;
}

class MainScreenTaps : public ::testing::Test {
  protected:
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        ASSERT_TRUE(h.StartToSettledHarbour());
        UIManager::Instance()->CloseAllDialog();
    }

    // The player at `level` with every berth of the harbour built and holding a ship, every feature
    // button showing (the events' among them) and the sea monster on its fishing place.
    static void ShowEverythingAt(int level) {
        // An auto launch from the level before has ended.
        ParkingManager* grid = ParkingManager::Instance();
        for (int i = 0; i < 3600 && grid->IsAllPlaneMoving; ++i) game::drive::Frames(1);
        ASSERT_FALSE(grid->IsAllPlaneMoving);
        PlayerManager::Instance()->SetPlayerLevel(level);
        PlayerLevel::Instance()->InitData();
        auto& list = GameSaveAndLoadManager::Instance()->userParkingSaveObj.ParkingPlaceList;
        const size_t berths = level >= 30 ? 18 : level >= 14 ? 12 : 6;
        while (list.size() < berths)
            list.push_back(ParkingManager::CreateNewParkPlaceObject(static_cast<int>(list.size()),
                                                                    E_PlaceState::Normal));
        for (auto& p : list) p->state = E_PlaceState::Normal;
        grid->SpawnAllParkPlaceGo();
        for (auto& ref : grid->parkingPlaceGoList)
            if (ParkingPlaceGo* place = ref.get()) {
                place->UpdatePlaceGoState();
                if (!place->GetPlaneGo()) {
                    auto rec = GroundManager::Instance()->CreatePlaneData(1 + place->GetPlaceIndex() % 12,
                                                                          place->GetPlaceIndex());
                    GroundManager::Instance()->SpawnAPlaneGo(rec, place, false);
                }
            }
        // Something in the inbox, so that its button stays.
        GameSaveAndLoadManager* saves = GameSaveAndLoadManager::Instance();
        if (saves->saveLostRewardData.lostRewardStuffList.empty()) saves->AddLostReward(E::SeasonPass, {});
        FuncOpenManager::Instance()->OpenAllFuncBtn();
        for (auto& [type, button] : UIManager::Instance()->featureButtons)
            if (eng::Button* b = button.get()) b->gameObject()->SetActive(true);
        if (eng::Object* octopus = GroundManager::Instance()->octopusGo.get()) octopus->SetActive(true);
        UIManager::Instance()->CloseAllDialog();
        game::drive::Wait(0.5);
    }

    // Every control a player can see and press on the main screen, with its centre on the screen.
    static std::vector<Control> VisibleControls() {
        std::vector<Control> controls;
        eng::Canvas::UpdateAll();
        const eng::View& view = eng::View::Current();
        eng::Object* hud = eng::Object::Find("MainCanvas");
        for (eng::Button* b : eng::Object::FindObjectsOfType<eng::Button>()) {
            if (!b->isActiveAndEnabled() || !b->interactable() || !IsOrUnder(b->gameObject(), hud)) continue;
            float x0, y0, x1, y1;
            eng::Canvas::ScreenRect(b->gameObject(), view, x0, y0, x1, y1);
            controls.push_back(
                {PathOf(b->gameObject()), {(x0 + x1) / 2, (y0 + y1) / 2}, b->gameObject(), false});
        }
        // The harbour's tap targets, the sea monster and the berths are pressed through their tap
        // areas in the world.
        auto world = [&](eng::Object* o) {
            auto* area = o->GetComponent<eng::Collider2D>();
            if (!area || !o->activeInHierarchy()) return;
            const eng::Vec2 c = area->bounds().center();
            controls.push_back({PathOf(o), eng::Camera::MainWorldToScreen({c.x, c.y, 0}), o, true});
        };
        for (HarbourTapTarget* t : eng::Object::FindObjectsOfType<HarbourTapTarget>())
            if (t->isActiveAndEnabled()) world(t->gameObject());
        if (eng::Object* octopus = GroundManager::Instance()->octopusGo.get()) world(octopus);
        // A berth takes taps while it is locked or being built; a ship on its berth is picked up.
        for (auto& ref : ParkingManager::Instance()->parkingPlaceGoList)
            if (ParkingPlaceGo* place = ref.get()) {
                auto* area = place->gameObject()->GetComponent<eng::Collider2D>();
                if (area && area->isActiveAndEnabled()) world(place->gameObject());
                if (PlaneGo* ship = place->GetPlaneGo()) world(ship->gameObject());
            }
        // The auto button goes last: the ships it sends out take no taps on their way.
        std::stable_partition(controls.begin(), controls.end(),
                              [](const Control& c) { return c.object->name() != "AutoBtn"; });
        return controls;
    }

    // Taps `at` as a player does and tells which control answered: the button whose click went
    // off, else the world object that took the press. Closes what the tap opened.
    static eng::Object* TapAt(eng::Vec2 at, bool& world) {
        std::vector<std::pair<eng::Button*, int>> listening;
        eng::Object* clicked = nullptr;
        for (eng::Button* b : eng::Object::FindObjectsOfType<eng::Button>())
            listening.emplace_back(b, b->onClick.AddListener([&clicked, o = b->gameObject()] {
                if (!clicked) clicked = o;
            }));
        eng::Input::InjectPointerDown(at);
        game::drive::Frames(1);
        eng::Object* pressedInWorld = eng::EventSystem::worldPressedObject();
        eng::Input::InjectPointerUp(at);
        game::drive::Frames(1);
        for (auto& [b, id] : listening) b->onClick.RemoveListener(id);
        UIManager::Instance()->CloseAllDialog();
        game::drive::Frames(1);
        world = !clicked && pressedInWorld;
        return clicked ? clicked : pressedInWorld;
    }

    GameHarness h;
};

TEST_F(MainScreenTaps, EveryVisibleControlAnswersATapOnItsCentreAtLevelsOneFourteenAndThirty) {
    for (int level : {1, 14, 30}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ShowEverythingAt(level);
        if (HasFatalFailure()) return;
        const std::vector<Control> controls = VisibleControls();
        // The right column's deluxe pack and the sea's auto button are among them.
        std::set<std::string> names;
        for (const Control& c : controls) names.insert(c.object->name());
        EXPECT_TRUE(names.count("AutoBtn"));
        EXPECT_TRUE(names.count("Depot"));
        EXPECT_TRUE(names.count("SimpleExchange"));
        ASSERT_GT(controls.size(), 30u);
        for (const Control& c : controls) {
            // A tap before this one may have taken the control away (a gift box opened, say).
            if (!c.object->activeInHierarchy()) continue;
            if (c.object->GetComponent<PlaneGo>()) {
                // A ship is picked up by the press itself: nothing of the screen lies over it.
                EXPECT_TRUE(eng::EventSystem::RaycastAll(c.centre).empty())
                    << c.name << " lies under the screen";
                continue;
            }
            bool world = false;
            eng::Object* answered = TapAt(c.centre, world);
            const bool ok = answered == c.object && world == c.world;
            EXPECT_TRUE(ok) << c.name << " at (" << c.centre.x << ", " << c.centre.y << ") answered by "
                            << (answered ? PathOf(answered) : std::string("nothing"));
        }
    }
}

TEST_F(MainScreenTaps, TheAutoLaunchButtonSendsAShipOutWithTheDeluxePackShowing) {
    ShowEverythingAt(14);
    eng::Button* deluxe = UIManager::Instance()->featureButtons[E::PreciousAdvance].get();
    ASSERT_NE(deluxe, nullptr);
    ASSERT_TRUE(deluxe->gameObject()->activeInHierarchy());
    eng::Vec2 at;
    ASSERT_TRUE(game::drive::ScreenPointOf("AutoBtn", at));
    game::drive::Tap(at);
    EXPECT_FALSE(UIManager::Instance()->IsDialogShowed()) << "the tap opened a dialog";
    game::drive::Wait(3.0);
    int atSea = 0;
    for (PlaneGo* p : eng::Object::FindObjectsOfType<PlaneGo>()) atSea += p->IsAtSea() ? 1 : 0;
    EXPECT_GT(atSea, 0) << "no ship left the harbour";
}

}  // namespace
