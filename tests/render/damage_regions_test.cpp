// Drawing only what changed gives the same pixels as drawing every frame whole. The real game is
// played (a drag, a merge, a sail, a swipe over the catch, a dialog opening over the harbour, a
// change of language, the tutorial's talk) while every frame is drawn by two offscreen backends
// from the same draw list: one redrawing only the rectangles that changed over the picture it kept,
// the other whole frames. Their surfaces are compared after each frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/Driver.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Render.h"
#include "engine/render/sdl/SdlRender.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneGo.h"
#include "render/Shots.h"
#include "support/GameHarness.h"

namespace {

using eng::sdl::SdlRenderBackend;

// Every frame the engine steps is drawn both ways and compared.
class TwoWays {
  public:
    TwoWays() {
        auto changed = SdlRenderBackend::CreateOffscreen(shots::kW, shots::kH);
        whole_ = SdlRenderBackend::CreateOffscreen(shots::kW, shots::kH);
        changed_ = changed.get();
        changed_->SetRedrawChanged(true);
        previous_ = eng::Render::TakeBackend();
        eng::Render::SetBackend(std::move(changed));
        system_ = eng::Engine::AddSystem(eng::Phase::EndOfFrame, [this] { Draw(); });
    }
    ~TwoWays() {
        eng::Engine::RemoveSystem(system_);
        eng::Render::SetBackend(std::move(previous_));
    }
    TwoWays(const TwoWays&) = delete;
    TwoWays& operator=(const TwoWays&) = delete;

    int frames = 0, partial = 0, differing = 0;
    long long redrawn = 0;  // pixels the partial frames drew again
    std::string firstDifference;

  private:
    void Draw() {
        const eng::DrawList& frame = eng::Render::BuildFrame();
        changed_->Render(frame);
        whole_->Render(frame);
        ++frames;
        if (!changed_->lastStats().whole) {
            ++partial;
            redrawn += changed_->lastStats().redrawnPixels;
        }
        SDL_Surface* a = changed_->surface();
        SDL_Surface* b = whole_->surface();
        for (int y = 0; y < a->h; ++y) {
            const auto* ra = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
            const auto* rb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
            if (std::memcmp(ra, rb, static_cast<size_t>(a->w) * 4) == 0) continue;
            int x = 0;
            while (std::memcmp(ra + x * 4, rb + x * 4, 4) == 0) ++x;
            if (differing++ == 0)
                firstDifference = "frame " + std::to_string(frames) + " at (" + std::to_string(x) + ", " +
                                  std::to_string(y) + ")";
            break;
        }
    }

    SdlRenderBackend* changed_ = nullptr;
    std::unique_ptr<SdlRenderBackend> whole_;
    std::unique_ptr<eng::RenderBackend> previous_;
    int system_ = 0;
};

class DamageRegions : public ::testing::Test {
  protected:
    void TearDown() override { Localization::SetLanguage("en"); }
    static ParkingPlaceGo* Berth(int id) { return ParkingManager::Instance()->GetParkingPlaceGoById(id); }
    static eng::Vec2 ScreenOf(eng::Vec3 world) { return eng::Camera::MainWorldToScreen(world); }
    static PlaneGo* Put(int berth, int level) {
        if (ParkingPlaceGo* b = Berth(berth); b && b->GetPlaneGo()) b->SetIsEmpty();
        auto rec = GroundManager::Instance()->CreatePlaneData(level, berth);
        PlaneGo* p = GroundManager::Instance()->SpawnAPlaneGo(rec, Berth(berth), false);
        p->ResetColor();
        return p;
    }
    // Most frames of a run only change a part of the screen; all must come out the same.
    static void ExpectSame(const TwoWays& two, int atLeastPartial) {
        EXPECT_EQ(two.differing, 0) << "first at " << two.firstDifference << " of " << two.frames;
        EXPECT_GE(two.partial, atLeastPartial) << "of " << two.frames << " frames";
        // The partial frames drew far less than whole frames would have.
        if (two.partial > 0) {
            EXPECT_LT(two.redrawn / two.partial, static_cast<long long>(shots::kW) * shots::kH / 2);
        }
    }
    GameHarness h;
};

TEST_F(DamageRegions, DragMergeSailAndSwipeDrawTheSameAsWholeFrames) {
    ASSERT_TRUE(shots::Boot(h));
    shots::Settle(0.3);
    ASSERT_NE(Berth(3), nullptr);
    Put(0, 1);
    Put(1, 1);
    Put(2, 4);
    game::drive::Wait(0.5);
    TwoWays two;
    // A ship dragged to an empty berth, then one merged onto its twin.
    game::drive::Drag(ScreenOf(Berth(2)->HoldPosition()), ScreenOf(Berth(3)->HoldPosition()), 0.4);
    game::drive::Wait(0.6);
    game::drive::Drag(ScreenOf(Berth(0)->HoldPosition()), ScreenOf(Berth(1)->HoldPosition()), 0.4);
    game::drive::Wait(1.0);
    // The first ship of level 2 opens its dialog over the harbour; closed, a ship is sent to sea.
    UIManager::Instance()->CloseAllDialog();
    game::drive::Wait(0.5);
    // A ship sent to sea, sailing over the fishing places and dropping its catch.
    PlaneGo* ship = Berth(3)->GetPlaneGo();
    ASSERT_NE(ship, nullptr);
    ship->transform()->SetPosition(GroundManager::Instance()->transform()->position());
    ship->Drop();
    game::drive::Frames(1);
    EXPECT_TRUE(ship->IsAtSea());
    game::drive::Wait(6.0);
    // The finger swept across the sea where the catch lies.
    game::drive::Swipe({{60, 420}, {480, 460}, {60, 520}, {480, 560}}, 0.6);
    game::drive::Wait(1.0);
    ExpectSame(two, 100);
}

TEST_F(DamageRegions, ADialogOverTheHarbourAndAChangeOfLanguageDrawTheSameAsWholeFrames) {
    ASSERT_TRUE(shots::Boot(h));
    shots::Settle(0.3);
    TwoWays two;
    game::drive::Wait(0.5);
    UIManager::Instance()->ShowSettingDialog();
    game::drive::Wait(1.0);
    Localization::SetLanguage("ja");
    game::drive::Wait(0.5);
    Localization::SetLanguage("de");
    game::drive::Wait(0.5);
    UIManager::Instance()->CloseAllDialog();
    game::drive::Wait(1.0);
    ExpectSame(two, 30);
}

TEST_F(DamageRegions, TheTutorialsTalkDrawsTheSameAsWholeFrames) {
    h.tutorial = true;
    ASSERT_TRUE(shots::Boot(h));
    TwoWays two;
    game::drive::Wait(4.0);
    ExpectSame(two, 60);
}

}  // namespace
