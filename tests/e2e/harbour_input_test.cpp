// The harbour's input in the real scene through the real pointer path: the swipe over the drops
// (once per press, only real drops, never under a dialog) and the depot's tap.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/config/GameTables.h"
#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/ui/UIManager.h"
#include "harbour/ground/FarmManager.h"
#include "harbour/input/ClickTargets.h"
#include "harbour/input/SpriteClickDetector.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneGo.h"
#include "support/GameHarness.h"

namespace {

constexpr int kDriftBottle = 8;  // the special drop of a finished lap
const eng::Vec3 kSpot{0.4f, 0.2f, 0};

class HarbourInput : public ::testing::Test {
  protected:
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        ASSERT_TRUE(h.StartToHarbour());
        // The loading screen's last fade still takes the pointer for a moment.
        game::drive::Wait(1.5);
        if (UIManager* ui = UIManager::Instance()) ui->CloseAllDialog();
        fishId = GameTables::Main().GetCfgFishList().front()->id();
        Save()->saveFarmStuff.farmStuffList.clear();
        Farm()->ClearFarm();
    }
    void TearDown() override {
        if (eng::Input::GetMouseButton(0)) Up();
    }
    static GameSaveAndLoadManager* Save() { return GameSaveAndLoadManager::Instance(); }
    static FarmManager* Farm() { return FarmManager::Instance(); }
    static double Depot(int id) {
        auto f = Save()->GetDepotFishById(id);
        return f ? f->fishCount.ToDouble() : 0;
    }
    // A stored record shown as a drop, moved to a known spot.
    DropItem* Drop(int goodsId, double count, eng::Vec3 at = kSpot) {
        auto stuff = std::make_shared<User_RewardStuff>(goodsId == 99 ? fishId : 0, goodsId, count);
        Save()->AddFarmStuff(stuff);
        Farm()->CheckAndSpawnFarmStuffGo(stuff, true);
        DropItem* d = Farm()->farmFishGoList.back().get();
        d->transform()->SetPosition(at);
        return d;
    }
    static eng::Vec2 Screen(eng::Vec3 world) { return eng::Camera::MainWorldToScreen(world); }
    static void Down(eng::Vec3 at) {
        eng::Input::InjectPointerDown(Screen(at));
        game::drive::Frames(1);
    }
    static void MoveTo(eng::Vec3 at) {
        eng::Input::InjectPointerMove(Screen(at));
        game::drive::Frames(1);
    }
    static void Up() {
        eng::Input::InjectPointerUp(eng::Input::mousePosition());
        game::drive::Frames(1);
    }
    static bool Shown(BaseUI* d) { return d && d->gameObject()->activeInHierarchy(); }

    GameHarness h;
    int fishId = 0;
};

TEST_F(HarbourInput, APressCollectsEachDropOnceAndAReusedDropAgain) {
    // A drift bottle and a fish on one drop; opening the bottle happens to bring a dialog up,
    // which stops the gather with the fish still on the drop.
    DropItem* d = Drop(kDriftBottle, 1);
    auto fish = std::make_shared<User_RewardStuff>(fishId, 99, 4);
    Save()->AddFarmStuff(fish);
    d->AddGoCount(fish);
    bool openDialog = true;
    const ActionHandler opener = ActionHandler::Named(this, "open", [&openDialog](const ActionArgs&) {
        if (openDialog) UIManager::Instance()->ShowSettingDialog();
        openDialog = false;
    });
    ActionManagerExtension::RegisterActionEvent(this, ActionEnums::ActionID::OpenFuncButton, opener);
    const double before = Depot(fishId);

    Down(kSpot);
    ASSERT_TRUE(UIManager::Instance()->IsDialogShowed());
    EXPECT_EQ(d->stuffDataList.size(), 1u);
    UIManager::Instance()->CloseAllDialog();
    // Still the same press: away and back over the drop, which stays as it is.
    MoveTo(kSpot + eng::Vec3{2, 0, 0});
    MoveTo(kSpot);
    EXPECT_EQ(d->stuffDataList.size(), 1u);
    Up();
    EXPECT_DOUBLE_EQ(Depot(fishId), before);

    // A new press takes the fish; the emptied drop goes back to its pool.
    Down(kSpot);
    Up();
    EXPECT_DOUBLE_EQ(Depot(fishId) - before, 4);
    EXPECT_FALSE(d->gameObject()->activeSelf());
    ActionManagerExtension::RemoveActionEvent(this, ActionEnums::ActionID::OpenFuncButton, opener);

    // Within one press, a drop collected and given back, shown again under the same object,
    // is collected again.
    Down(kSpot + eng::Vec3{0, 1.5f, 0});
    DropItem* first = Drop(99, 1);
    MoveTo(kSpot);
    ASSERT_FALSE(first->gameObject()->activeSelf());
    DropItem* again = nullptr;
    // The pool hands out the object given back longest ago: show records until it is ours.
    for (int i = 0; i < 200 && again != first; ++i) again = Drop(99, 1, kSpot + eng::Vec3{0, -1.2f, 0});
    ASSERT_EQ(again, first);
    MoveTo(kSpot + eng::Vec3{0, -1.2f, 0});
    EXPECT_FALSE(first->gameObject()->activeSelf());
    Up();
    EXPECT_FALSE(SpriteClickDetector::Instance()->InSwipe());
    EXPECT_TRUE(SpriteClickDetector::Instance()->collectedSprites.empty());
}

TEST_F(HarbourInput, ASwipeAtAnySpeedTakesEveryDropUnderTheStrokeAndNoneBesideIt) {
    // A line of drops along the stroke and a row above and below it, out of reach (the reach is
    // the swipe's radius plus a drop's own, 0.7).
    struct Case {
        const char* name;
        float step;  // world units the finger moves between two frames
    };
    const Case cases[] = {
        {"slow", 0.05f}, {"brisk", 0.4f}, {"a unit a frame", 1.0f}, {"two units a frame", 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DropItem*> under, beside;
        for (float x = -1.8f; x <= 1.81f; x += 0.45f)
            under.push_back(Drop(99, 1, kSpot + eng::Vec3{x, 0, 0}));
        for (float x = -1.8f; x <= 1.81f; x += 0.9f)
            for (float y : {-0.95f, 0.95f}) beside.push_back(Drop(99, 1, kSpot + eng::Vec3{x, y, 0}));
        // Past both ends of the stroke.
        for (float x : {-2.75f, 2.75f}) beside.push_back(Drop(99, 1, kSpot + eng::Vec3{x, 0, 0}));
        const double before = Depot(fishId);

        Down(kSpot + eng::Vec3{-2.0f, 0, 0});
        float x = -2.0f;
        while (x < 2.0f) {
            x = std::min(2.0f, x + c.step);
            MoveTo(kSpot + eng::Vec3{x, 0, 0});
        }
        Up();
        for (size_t i = 0; i < under.size(); ++i)
            EXPECT_TRUE(under[i]->stuffDataList.empty()) << "under " << i;
        for (size_t i = 0; i < beside.size(); ++i)
            EXPECT_FALSE(beside[i]->stuffDataList.empty()) << "beside " << i;
        EXPECT_DOUBLE_EQ(Depot(fishId) - before, static_cast<double>(under.size()));
        Farm()->ClearFarm();
        Save()->saveFarmStuff.farmStuffList.clear();
    }
}

TEST_F(HarbourInput, OnlyTaggedDropsOnTheDropLayerAreCollected) {
    const int dropLayer = eng::Layers::NameToLayer("DropItem");
    struct Case {
        const char* name;
        std::string tag;
        int layer;
        bool collected;
    };
    const Case cases[] = {
        {"a drop", "FishItem", dropLayer, true},
        {"off the drop layer", "FishItem", eng::Layers::kDefault, false},
        {"without the tag", "Untagged", dropLayer, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropItem* d = Drop(99, 2);
        d->gameObject()->SetTag(c.tag);
        d->gameObject()->SetLayer(c.layer);
        const double before = Depot(fishId);
        game::drive::Swipe({Screen(kSpot + eng::Vec3{-0.3f, 0, 0}), Screen(kSpot + eng::Vec3{0.3f, 0, 0})},
                           0.1);
        game::drive::Frames(1);
        EXPECT_EQ(Depot(fishId) - before, c.collected ? 2 : 0);
        EXPECT_EQ(d->stuffDataList.empty(), c.collected);
        // Put back as the template has it, so the pool's next user is a plain drop.
        d->gameObject()->SetTag("FishItem");
        d->gameObject()->SetLayer(dropLayer);
        Farm()->ClearFarm();
        Save()->saveFarmStuff.farmStuffList.clear();
    }
}

TEST_F(HarbourInput, ASwipeUnderADialogCollectsNothingAndShowsNoPaw) {
    DropItem* d = Drop(1, 30);
    UIManager::Instance()->ShowSettingDialog();
    ASSERT_TRUE(UIManager::Instance()->IsDialogShowed());
    const double coins = CurrencyManager::saveUserCurrency.Coins.ToDouble();
    Down(kSpot);
    MoveTo(kSpot + eng::Vec3{0.2f, 0, 0});
    EXPECT_FALSE(Farm()->mouse);
    Up();
    game::drive::Wait(1);
    EXPECT_EQ(d->stuffDataList.size(), 1u);
    EXPECT_EQ(Save()->saveFarmStuff.farmStuffList.size(), 1u);
    EXPECT_DOUBLE_EQ(CurrencyManager::saveUserCurrency.Coins.ToDouble(), coins);

    // Once it is closed the same swipe collects the coins: they leave the stored ground and enter
    // the wallet together, so nothing is lost if the game dies while the icons fly.
    UIManager::Instance()->CloseAllDialog();
    Down(kSpot);
    EXPECT_TRUE(Farm()->mouse);
    Up();
    EXPECT_FALSE(Farm()->mouse);
    EXPECT_TRUE(Save()->saveFarmStuff.farmStuffList.empty());
    EXPECT_DOUBLE_EQ(CurrencyManager::saveUserCurrency.Coins.ToDouble() - coins, 30);
    game::drive::Wait(0.8);
    EXPECT_DOUBLE_EQ(CurrencyManager::saveUserCurrency.Coins.ToDouble() - coins, 30);
}

TEST_F(HarbourInput, ADropLooksLikeItsFirstRecordAndTheCounterFollowsTheStoredList) {
    struct Case {
        int goodsId;
        std::string icon;
        float scale;
    };
    GoodsManager* goods = GoodsManager::Instance();
    const Case cases[] = {
        {99, GameTables::Main().GetCfgFishByFishId(fishId)->icon(), 0.45f},
        {1, goods->GetCfgGoodsById(1)->icon_small(), 0.8f},
        {kDriftBottle, goods->GetCfgGoodsById(kDriftBottle)->icon_small(), 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goodsId);
        DropItem* d = Drop(c.goodsId, 1);
        EXPECT_EQ(d->IconPath, c.icon);
        ASSERT_TRUE(d->dropIcon);
        EXPECT_NE(d->dropIcon->sprite(), nullptr);
        EXPECT_FLOAT_EQ(d->dropIcon->transform()->localScale().x, c.scale);
    }
    ASSERT_TRUE(Farm()->FishCountText);
    EXPECT_EQ(Farm()->FishCountText->text(), "3/" + std::to_string(Save()->GetFarmCapacity()));
}

TEST_F(HarbourInput, TheCounterShowsWhatASwipeLeftOnTheGround) {
    // Three drops, two under the swipe and one beside it; then one tap on the last.
    const std::string cap = "/" + std::to_string(Save()->GetFarmCapacity());
    Drop(99, 1, kSpot + eng::Vec3{-0.2f, 0, 0});
    Drop(99, 1, kSpot + eng::Vec3{0.2f, 0, 0});
    Drop(99, 1, kSpot + eng::Vec3{0, 1.2f, 0});
    ASSERT_EQ(Farm()->FishCountText->text(), "3" + cap);
    game::drive::Swipe({Screen(kSpot + eng::Vec3{-0.4f, 0, 0}), Screen(kSpot + eng::Vec3{0.4f, 0, 0})}, 0.1);
    game::drive::Frames(2);
    ASSERT_EQ(Save()->saveFarmStuff.farmStuffList.size(), 1u);
    EXPECT_EQ(Farm()->FishCountText->text(), "1" + cap) << "at the swipe's end, with no catch after it";
    game::drive::Tap(Screen(kSpot + eng::Vec3{0, 1.2f, 0}));
    game::drive::Frames(2);
    EXPECT_EQ(Farm()->FishCountText->text(), "0" + cap);
}

TEST_F(HarbourInput, TheDepotOpensTheCustomersTalkUntilTheirLevelThenTheirDialog) {
    eng::Object* depot = eng::Object::Find("Depot");
    ASSERT_NE(depot, nullptr);
    ASSERT_NE(depot->GetComponent<ClickDepot>(), nullptr);
    UIManager* ui = UIManager::Instance();
    struct Case {
        int level;
        bool talk;
    };
    // Customers open at level 3.
    for (const Case c : {Case{1, true}, Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE(c.level);
        PlayerManager::Instance()->SetPlayerLevel(c.level);
        ui->CloseAllDialog();
        game::drive::Tap(Screen(depot->transform()->position()));
        game::drive::Frames(1);
        EXPECT_EQ(Shown(ui->GetActiveDialogByType<BaseUI>(GameData::E_Activity::PopTalk)), c.talk);
        EXPECT_EQ(Shown(ui->GetActiveDialogByType<BaseUI>(GameData::E_Activity::Consumer)), !c.talk);
    }
    // A tap under an open dialog does nothing.
    ui->CloseAllDialog();
    ui->ShowSettingDialog();
    game::drive::Tap(Screen(depot->transform()->position()));
    game::drive::Frames(1);
    EXPECT_FALSE(Shown(ui->GetActiveDialogByType<BaseUI>(GameData::E_Activity::Consumer)));
}

TEST_F(HarbourInput, TheAutoButtonSendsTheParkedShipOut) {
    ParkingPlaceGo* berth = ParkingManager::Instance()->GetParkingPlaceGoById(0);
    ASSERT_NE(berth, nullptr);
    PlaneGo* ship = berth->GetPlaneGo();
    ASSERT_NE(ship, nullptr);  // a new player's first ship
    eng::Object* autoBtn = eng::Object::Find("AutoBtn");
    ASSERT_NE(autoBtn, nullptr);
    const eng::Vec2 at = Screen(autoBtn->transform()->position());
    // Under a dialog the tap does nothing.
    UIManager::Instance()->ShowSettingDialog();
    game::drive::Tap(at);
    game::drive::Wait(1);
    EXPECT_FALSE(ship->IsAtSea());
    UIManager::Instance()->CloseAllDialog();
    // A press that slides off the button before it lifts does nothing either.
    game::drive::Drag(at, at + eng::Vec2{0, 300}, 0.2);
    game::drive::Wait(1);
    EXPECT_FALSE(ship->IsAtSea());
    game::drive::Tap(at);
    game::drive::Wait(1);
    EXPECT_TRUE(ship->IsAtSea());
}

TEST_F(HarbourInput, TheAutoButtonsArrowIsCheckedEveryTenSecondsUpToLevelTen) {
    auto* button = eng::Object::Find("AutoBtn")->GetComponent<ClickAutoBtn>();
    ASSERT_TRUE(button->autoGoArrow);
    eng::Object* arrow = button->autoGoArrow.get();
    AccessData::SetGuideStep(TalkGameData::E_TalkGroup::GuideDown, 1);
    PlayerManager::Instance()->SetPlayerLevel(10);
    button->checkGuideTime = 0;
    game::drive::Frames(1);
    EXPECT_TRUE(arrow->activeSelf());  // a parked ship and a free run slot

    // Above level 10 it stays as it was, whatever happens.
    PlayerManager::Instance()->SetPlayerLevel(11);
    ParkingManager::Instance()->AutoMoving();
    game::drive::Wait(1);
    ASSERT_TRUE(ParkingManager::Instance()->IsAllPlaneFlying());
    game::drive::Wait(11);
    EXPECT_TRUE(arrow->activeSelf());

    // Back at level 10 the next check, within 10 s, hides it: every ship is at sea.
    PlayerManager::Instance()->SetPlayerLevel(10);
    game::drive::Wait(10.1);
    EXPECT_FALSE(arrow->activeSelf());
}

}  // namespace
