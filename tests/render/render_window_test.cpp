// The window loop on SDL's dummy video driver: no display needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/render/sdl/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace eng;

namespace {

void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

TEST(WindowLoop, RoutesTheMouseAsThePointerAndQuitsOnClose) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Engine::Reset();
    Object* canvas = CreateUIObject("Canvas");
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
    Object* button = CreateUIObject("Button", canvas);
    RectOf(button)->SetSizeDelta({200, 200});
    button->AddComponent<Image>();
    int clicks = 0;
    button->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

    sdl::WindowOptions o;
    o.audio = false;
    o.maxFrames = 20;
    int frame = 0;
    // Events pushed before a frame are read at the start of the next one.
    o.onFrame = [&] {
        if (frame == 0) PushMouse(SDL_MOUSEBUTTONDOWN, 270, 480);  // the window's centre
        if (frame == 1) PushMouse(SDL_MOUSEBUTTONUP, 270, 480);
        if (frame == 3) {
            SDL_Event q{};
            q.type = SDL_QUIT;
            SDL_PushEvent(&q);
        }
        ++frame;
    };
    long long before = Time::frameCount();
    EXPECT_EQ(sdl::RunWindow(o), 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Engine::quitRequested());
    EXPECT_EQ(Time::frameCount() - before, 4);
    // The game area of a 540 x 960 window is the whole window.
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_TRUE(Render::isNullBackend());
    Engine::Reset();
    Screen::SetSize(1080, 1920);
}

}  // namespace
