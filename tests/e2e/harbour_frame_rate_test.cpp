// How often the window draws the real harbour: while only the sea and the bobbing arrows move, a
// frame every other turn of a 60 Hz loop; a ship dragged or sailing, every turn. The loop is the
// window's pacer on the headless (null) backend, turned by a fake clock.
#include <gtest/gtest.h>

#include "data/state/CurrencyManager.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/FramePacer.h"
#include "framework/ui/UIManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneGo.h"
#include "support/GameHarness.h"

namespace {

constexpr double kTurn = 1.0 / 60;

class HarbourFrameRate : public ::testing::Test {
  protected:
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        ASSERT_TRUE(h.StartToSettledHarbour());
        if (UIManager* ui = UIManager::Instance()) ui->CloseAllDialog();
        for (auto& ref : ParkingManager::Instance()->parkingPlaceGoList)
            if (ParkingPlaceGo* place = ref.get(); place && place->GetPlaneGo()) place->SetIsEmpty();
        // A ship on the first berth, standing still.
        auto rec = GroundManager::Instance()->CreatePlaneData(1, 0);
        ship = GroundManager::Instance()->SpawnAPlaneGo(rec, Berth(0), false);
        ship->ResetColor();
        Turns(120);
    }
    static ParkingPlaceGo* Berth(int id) { return ParkingManager::Instance()->GetParkingPlaceGoById(id); }
    // Turns of the 60 Hz loop; the frames drawn among them.
    long long Turns(int n) {
        const long long before = pacer.framesDrawn();
        for (int i = 0; i < n; ++i) pacer.Turn(kTurn);
        return pacer.framesDrawn() - before;
    }
    GameHarness h;
    eng::FramePacer pacer;
    PlaneGo* ship = nullptr;
};

TEST_F(HarbourFrameRate, TheSeaAloneDrawsThirtyFramesASecondADragOrASailSixty) {
    // Only the waves and the fish move: thirty frames in each second, and the picture does change.
    const long long still = Turns(120);
    EXPECT_GE(still, 58);
    EXPECT_LE(still, 64);
    EXPECT_TRUE(pacer.ambientOnly());

    // The ship picked up and dragged over the harbour: every turn shows where it is.
    const eng::Vec2 from = eng::Camera::MainWorldToScreen(Berth(0)->HoldPosition());
    const eng::Vec2 sea = eng::Camera::MainWorldToScreen(GroundManager::Instance()->transform()->position());
    eng::Input::InjectPointerDown(from);
    Turns(2);
    long long dragged = 0;
    for (int i = 1; i <= 30; ++i) {
        eng::Input::InjectPointerMove(from + (sea - from) * (static_cast<float>(i) / 30));
        dragged += pacer.Turn(kTurn) ? 1 : 0;
    }
    EXPECT_EQ(dragged, 30);
    EXPECT_FALSE(pacer.ambientOnly());

    // Let go over the sea: the ship sails, and the window draws every turn while it does.
    eng::Input::InjectPointerUp(sea);
    Turns(2);
    ASSERT_TRUE(ship->IsAtSea());
    const long long sailing = Turns(120);
    EXPECT_GE(sailing, 118);
    EXPECT_FALSE(pacer.ambientOnly());
}

}  // namespace
