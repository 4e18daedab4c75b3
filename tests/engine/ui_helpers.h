#pragma once
// A small fixture for UI and render tests: a clean engine, the null backend, a 1080 x 1920
// screen, and the test sprites.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

inline std::string TestSpritesDir() { return std::string(HARBOUR_ASSETS_DIR) + "/../tests/sprites"; }

class UIFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Engine::Reset();
        eng::Render::UseNullBackend();
        eng::Screen::SetSize(1080, 1920);
        eng::Sprites::SetRoot(TestSpritesDir());
    }
    void TearDown() override {
        eng::Engine::Reset();
        eng::Sprites::SetRoot("");
    }

    // A screen-space canvas with the reference scaler.
    static eng::Object* MakeCanvas(const std::string& name, int order = 0) {
        eng::Object* o = eng::CreateUIObject(name);
        o->AddComponent<eng::CanvasScaler>();
        o->AddComponent<eng::Canvas>()->SetSortingOrder(order);
        return o;
    }
    // An image centred at `pos` (reference pixels from the parent's centre) of `size`.
    static eng::Object* MakeImage(eng::Object* parent, const std::string& name, eng::Vec2 pos,
                                  eng::Vec2 size) {
        eng::Object* o = eng::CreateUIObject(name, parent);
        eng::RectOf(o)->SetSizeDelta(size);
        eng::RectOf(o)->SetAnchoredPosition(pos);
        o->AddComponent<eng::Image>();
        return o;
    }
    // The screen point of a canvas point given from the canvas centre (y up), for a 1080 x 1920
    // screen and the default camera.
    static eng::Vec2 ScreenAt(eng::Vec2 fromCentre) { return {540 + fromCentre.x, 960 - fromCentre.y}; }
};

}  // namespace uitest
