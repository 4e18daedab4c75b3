// A new player's way through the progression, played with taps and drags on a fake clock: ships
// bought in the shop, a first level-2 ship and its dialog, experience up to a level-up, the bonus
// and its claim, then a restart that finds level, experience, bait, tech and booster as left.
#include <gtest/gtest.h>

#include <map>

#include "MergePlaneLooks.h"
#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/View.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneGo.h"
#include "progression/LevelUpBonus.h"
#include "progression/MergePlane.h"
#include "progression/ShopPlaneDialog.h"
#include "support/GameHarness.h"

namespace {

using Type = GameData::E_Activity;

// The manager is fetched at each call, so the checks after the restart do not use a pointer from
// before it.
PlayerManager* Player() { return PlayerManager::Instance(); }
UIManager* UI() { return UIManager::Instance(); }
double Coins() { return CurrencyManager::saveUserCurrency.Coins.ToDouble(); }
double Rubies() { return CurrencyManager::saveUserCurrency.Ruby.ToDouble(); }
bool Shown(Type t) {
    BaseUI* d = UI()->DialogOf(t);
    return d && d->gameObject()->activeInHierarchy();
}

// Plays a press and a release at the middle of the object's screen rectangle, with a frame after
// each so that the game sees two separate input states. The tap goes through the input system, not
// straight to the button.
void Tap(const eng::Object* o) {
    // A failed assert here leaves this helper but not the test that called it, which goes on to
    // its next check.
    ASSERT_NE(o, nullptr);
    // The layout is brought up to date first. Otherwise the rectangle of a screen that has just
    // opened could still be the old one.
    eng::Canvas::UpdateAll();
    float x0, y0, x1, y1;
    eng::Canvas::ScreenRect(o, eng::View::Current(), x0, y0, x1, y1);
    const eng::Vec2 p{(x0 + x1) / 2, (y0 + y1) / 2};
    eng::Input::InjectPointerDown(p);
    game::drive::Frames(1);
    eng::Input::InjectPointerUp(p);
    game::drive::Frames(1);
}

// Returns one berth for a ship level and adds the number of ships per level to count. With two
// level-1 ships on berths A and B, count[1] grows by 2 and the map holds A. The counts are added
// to what the caller passes in.
std::map<int, ParkingPlaceGo*> OneBerthByLevel(std::map<int, int>& count) {
    std::map<int, ParkingPlaceGo*> out;
    for (ParkingPlaceGo* b : ParkingManager::Instance()->GetNotEmptyPlaceList())
        if (PlaneGo* p = b->GetPlaneGo(); p && p->planeObject) {
            ++count[p->planeObject->id];
            // emplace leaves an existing key alone, so the first berth found for a level is the
            // one kept.
            out.emplace(p->planeObject->id, b);
        }
    return out;
}

// The stages build on each other: the two bought ships are the pair to merge, the merge unlocks
// ship 2, and the level reached afterwards is what the restart must bring back. Changing an early
// step changes what the later checks expect.
TEST(ProgressionPlay, ShopToNewShipToLevelUpAndBack) {
    CurrencyManager::ResetStaticsForPlayMode();
    GameHarness h;
    ASSERT_TRUE(h.StartToSettledHarbour());
    // The first four berths are emptied so that the two level-1 ships counted later are the ones
    // bought here.
    for (int i = 0; i < 4; ++i) ParkingManager::Instance()->ClearParkingPlaceGoById(i);
    ASSERT_EQ(Player()->GetUnlockedPlaneId(), 1);

    // Two ships of level 1 from the shop, at the row's coin price, raised after each buy.
    UI()->ShowPlaneShopDialog();
    game::drive::Frames(2);
    auto* shop = UI()->GetActiveDialogByType<ShopPlaneDialog>(Type::PlaneShop);
    auto* list = shop->loopVScrollview->GetComponent<eng::RecyclingList>();
    ShopPlaneItem* row = list->CellAt(0)->GetComponent<ShopPlaneItem>();
    for (int buy = 0; buy < 2; ++buy) {
        // The price is read before the tap because the purchase raises it. The old price is what
        // the wallet loses, and the new one is what the same row must show afterwards.
        const double price = GameSaveAndLoadManager::Instance()->GetCoinPrice(1).ToDouble();
        const double coins = Coins();
        Tap(row->coinBuyBtn->gameObject());
        EXPECT_NEAR(Coins(), coins - price, 0.01);  // the wallet keeps coins to a cent
        EXPECT_EQ(row->coinBuyPrice->text(),
                  ToStringWithComma(GameSaveAndLoadManager::Instance()->GetCoinPrice(1), false));
    }
    Tap(shop->closeBtn->gameObject());
    ASSERT_FALSE(Shown(Type::PlaneShop));

    // The merge makes the first level-2 ship: its dialog, the firework 0.75 s in.
    std::map<int, int> count;
    auto berths = OneBerthByLevel(count);
    ASSERT_EQ(count[1], 2);
    // The partner is the occupied berth that the map did not keep. Dragging a ship onto its own
    // berth would merge nothing.
    ParkingPlaceGo* from = nullptr;
    for (ParkingPlaceGo* b : ParkingManager::Instance()->GetNotEmptyPlaceList())
        if (b != berths[1]) from = b;
    const float expBefore = Player()->GetExp();
    // The berths give world positions while the drag takes screen points, so both ends go through
    // the main camera.
    game::drive::Drag(eng::Camera::MainWorldToScreen(from->HoldPosition()),
                      eng::Camera::MainWorldToScreen(berths[1]->HoldPosition()), 0.3);
    // Stepping by single frames stops close to the moment the dialog appears, which the firework
    // timing below is measured from. The limit of 120 frames ends the wait if it does not open.
    for (int i = 0; i < 120 && !Shown(Type::MergePlane); ++i) game::drive::Frames(1);
    ASSERT_TRUE(Shown(Type::MergePlane));
    auto* merge = UI()->GetActiveDialogByType<MergePlane>(Type::MergePlane);
    EXPECT_EQ(merge->shownFrom, 1);
    EXPECT_EQ(mergelooks::FireworksShown(), 0);
    game::drive::Wait(0.8);
    EXPECT_EQ(mergelooks::FireworksShown(), 1);
    Tap(merge->closeBtn->gameObject());
    EXPECT_FALSE(Shown(Type::MergePlane));
    game::drive::Wait(0.35);
    EXPECT_TRUE(mergelooks::ShopPunching(merge)) << "the icon reached the shop button and punched it";

    // Experience lands until the level rises; the bonus opens once no dialog is open.
    game::drive::Wait(1.0);
    // This dialog is opened on purpose: the level rises while it is up, and the bonus must hold
    // back until it is closed.
    UI()->ShowCareerDialog();
    const float need = Player()->GetCurrentC_PlayerInfo()->exp();
    const float have = Player()->GetExp();
    EXPECT_GE(have, expBefore);
    // One more than the missing experience is given: with 100 needed and 30 held that is 71. The
    // level is checked with no frame in between, so the credit must not wait for the flying icons.
    FxManager::Instance()->FxGetCurrency(CfgGameData::E_Currency::Exp, eng::BigNumber(need - have + 1),
                                         {0, 0, 0}, FxManager::E_FXType::Fly);
    EXPECT_EQ(Player()->GetPlayerLevel(), 2);
    game::drive::Wait(1.0);
    EXPECT_FALSE(Shown(Type::LevelUpBonus));
    UI()->CloseAllDialog();
    game::drive::Wait(UIManager::kLevelBonusWait + 0.1);
    ASSERT_TRUE(Shown(Type::LevelUpBonus));
    auto* bonus = UI()->GetActiveDialogByType<LevelUpBonus>(Type::LevelUpBonus);
    auto levelRow = Player()->GetC_PlayerByLevel(2);
    // The balances are taken with the bonus already open, so the difference comes from its claim
    // alone.
    const double coins = Coins(), rubies = Rubies();
    Tap(bonus->closeBtn->gameObject());
    EXPECT_DOUBLE_EQ(Coins(), coins + eng::BigNumber::Parse(levelRow->coin_gift()).ToDouble()) << "at once";
    EXPECT_DOUBLE_EQ(Rubies(), rubies + levelRow->ruby());
    game::drive::Wait(1.0);

    // A restart finds it all as left.
    GoodsManager::Instance()->SetCurrentBaitId(4);
    AccessData::SetUnlockedTechLevel(CfgGameData::E_TechType::SpeedUp, 2);
    // The booster's end is a point in time, not a remaining duration, so the restart must return
    // the same number.
    const double boosterEnd = Utility::TimeRelate::GetCurrentTimeInSeconds() + 600;
    AccessData::SetActionTime(Type::Booster, boosterEnd);
    const float exp = Player()->GetExp();
    ASSERT_TRUE(h.Restart(0));
    EXPECT_EQ(Player()->GetPlayerLevel(), 2);
    EXPECT_FLOAT_EQ(Player()->GetExp(), exp);
    // The test did not set this value itself. It is 2 because of the merge.
    EXPECT_EQ(Player()->GetUnlockedPlaneId(), 2);
    EXPECT_EQ(GoodsManager::Instance()->GetCurrentBaitId(), 4);
    EXPECT_EQ(AccessData::GetUnlockedTechLevelValue(CfgGameData::E_TechType::SpeedUp), 2);
    EXPECT_NEAR(AccessData::GetActionTime(Type::Booster), boosterEnd, 0.01);
    CurrencyManager::ResetStaticsForPlayMode();
}

}  // namespace
