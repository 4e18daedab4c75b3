#include "engine/render/sdl/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/sdl/SdlAudio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/platform/sdl/SdlDevice.h"
#include "engine/render/FramePacer.h"
#include "engine/render/Render.h"
#include "engine/render/sdl/SdlRender.h"

namespace eng::sdl {

namespace {

struct Letterbox {
    int x = 0, y = 0, w = 0, h = 0;
    float scaleX = 1, scaleY = 1;  // output pixels per window point
};

Letterbox Fit(SDL_Window* window, SDL_Renderer* renderer) {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    Letterbox lb;
    lb.scaleX = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.f;
    lb.scaleY = wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1.f;
    // The largest 9:16 area that fits, centred.
    int gw = std::min(ow, oh * 9 / 16), gh = gw * 16 / 9;
    if (gh > oh) {
        gh = oh;
        gw = gh * 9 / 16;
    }
    lb.w = std::max(1, gw);
    lb.h = std::max(1, gh);
    lb.x = (ow - lb.w) / 2;
    lb.y = (oh - lb.h) / 2;
    return lb;
}

// True when an OpenGL renderer runs on a GPU rather than on Mesa's CPU rasterisers.
bool RealGpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    const std::string name = info.name;
    if (name == "software") return false;
    if (name.rfind("opengl", 0) != 0) return true;  // Direct3D, Metal and the like are real
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* s = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    const std::string gl = s ? reinterpret_cast<const char*>(s) : "";
    log::Info("[Window] OpenGL renderer: " + gl);
    return !gl.empty() && gl.find("llvmpipe") == std::string::npos &&
           gl.find("softpipe") == std::string::npos && gl.find("Software") == std::string::npos;
}

SDL_Renderer* CreateRenderer(SDL_Window* window, RendererChoice choice) {
    SDL_Renderer* r = nullptr;
    if (choice != RendererChoice::Software) {
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (r && choice == RendererChoice::Auto && !RealGpu(r)) {
            SDL_DestroyRenderer(r);
            r = nullptr;
        }
    }
    if (!r) {
        // The software renderer draws into the window's surface. Left to itself SDL would hand
        // that surface over through an OpenGL texture wherever OpenGL exists, which without a GPU
        // means Mesa's CPU rasteriser (several threads and some 90 MB) for what a plain shared
        // memory copy to the display does.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    SDL_RendererInfo info{};
    if (r && SDL_GetRendererInfo(r, &info) == 0 && info.name)
        log::Info(std::string("[Window] drawing with the ") + info.name + " renderer");
    return r;
}

Vec2 ToGame(const Letterbox& lb, float windowX, float windowY) {
    return {windowX * lb.scaleX - static_cast<float>(lb.x), windowY * lb.scaleY - static_cast<float>(lb.y)};
}

}  // namespace

int RunWindow(const WindowOptions& o) {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        log::Error(std::string("[Window] SDL_Init failed: ") + SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          o.width, o.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        log::Error(std::string("[Window] cannot open a window: ") + SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_Renderer* renderer = CreateRenderer(window, o.renderer);
    if (!renderer) {
        log::Error(std::string("[Window] cannot create a renderer: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    InstallDevice();
    if (o.audio) InstallAudio();

    Letterbox lb = Fit(window, renderer);
    auto owned = std::make_unique<SdlRenderBackend>(renderer, lb.w, lb.h);
    SdlRenderBackend* backend = owned.get();
    backend->SetViewport(lb.x, lb.y, lb.w, lb.h);
    SDL_RendererInfo info{};
    const bool software =
        SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::string(info.name) == "software";
    if (software) {
        backend->DrawDirectlyInto(window);
        backend->SetRedrawChanged(o.redrawChanged);
    }
    Render::SetBackend(std::move(owned));
    Screen::SetSize(lb.w, lb.h);

    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    auto secondsSince = [freq](Uint64 from, Uint64 to) {
        return static_cast<double>(to - from) / static_cast<double>(freq);
    };
    bool paused = false;
    long long frames = 0;
    const double frameBudget = o.maxFps > 0 ? 1.0 / o.maxFps : 0;
    bool hadInput = true;
    bool redraw = true;  // the window's picture must be drawn again whatever changed
    bool mouseDown = false;
    FramePacer pacer;
    Uint64 nextFrame = 0;  // when the next frame may start at the capped rate

    auto relayout = [&] {
        lb = Fit(window, renderer);
        backend->SetViewport(lb.x, lb.y, lb.w, lb.h);
        Screen::SetSize(lb.w, lb.h);
    };
    auto handle = [&](const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                Engine::Quit();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        relayout();
                        redraw = true;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        redraw = true;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        if (!paused) Engine::SetPaused(paused = true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        if (paused) Engine::SetPaused(paused = false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        Engine::SetFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        Engine::SetFocus(false);
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        Engine::Quit();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                if (!paused) Engine::SetPaused(paused = true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                if (paused) Engine::SetPaused(paused = false);
                break;
            // The mouse plays like a finger: it only exists while the left button is down.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    mouseDown = true;
                    Input::InjectPointerDown(
                        ToGame(lb, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown && e.motion.which != SDL_TOUCH_MOUSEID)
                    Input::InjectPointerMove(
                        ToGame(lb, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (mouseDown && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    mouseDown = false;
                    Input::InjectPointerUp(
                        ToGame(lb, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int ww = 0, wh = 0;
                SDL_GetWindowSize(window, &ww, &wh);
                Vec2 p =
                    ToGame(lb, e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
                // Finger ids start after the mouse's pointer 0.
                int id = static_cast<int>(e.tfinger.fingerId % 1000000) + 1;
                if (e.type == SDL_FINGERDOWN)
                    Input::InjectPointerDown(p, id);
                else if (e.type == SDL_FINGERMOTION)
                    Input::InjectPointerMove(p, id);
                else
                    Input::InjectPointerUp(p, id);
                break;
            }
            case SDL_KEYDOWN:
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                    Input::InjectBackKey();
                // Erasing repeats while the key is held; confirming does not.
                else if (e.key.keysym.sym == SDLK_BACKSPACE)
                    Input::InjectKeyDown(Key::Backspace);
                else if (!e.key.repeat &&
                         (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER))
                    Input::InjectKeyDown(Key::Return);
                break;
            case SDL_TEXTINPUT:
                Input::InjectText(e.text.text);
                break;
            default:
                break;
        }
    };

    // The system's text input (an on-screen keyboard, the input method) is on only while a text
    // field has the focus.
    bool textInput = false;
    SDL_StopTextInput();
    while (!Engine::quitRequested()) {
        if (Input::textInputWanted() != textInput) {
            textInput = !textInput;
            if (textInput)
                SDL_StartTextInput();
            else
                SDL_StopTextInput();
        }
        // Still: nothing changed on screen in the last frame, nothing animates, no input. Sleep on
        // the queue until an event or the next thing that is due.
        double wait = hadInput || redraw ? 0 : pacer.SecondsUntilNextTurn();
        hadInput = false;
        double slept = 0;
        SDL_Event e;
        if (wait > 0) {
            const Uint64 before = SDL_GetPerformanceCounter();
            if (SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(wait * 1000.0)))) {
                handle(e);
                hadInput = true;
            }
            slept = secondsSince(before, SDL_GetPerformanceCounter());
        }
        while (SDL_PollEvent(&e)) {
            handle(e);
            hadInput = true;
        }
        if (Engine::quitRequested()) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = secondsSince(last, now);
        last = now;
        if (o.onFrame) o.onFrame();
        if (redraw) backend->InvalidateAll();
        if (pacer.Turn(dt, std::min(slept, dt), redraw)) {
            // Only the rectangles that changed go to the display when only they were drawn.
            const auto& damage = backend->lastDamage();
            if (!software || backend->lastStats().whole)
                SDL_RenderPresent(renderer);
            else if (!damage.empty())
                SDL_UpdateWindowSurfaceRects(window, damage.data(), static_cast<int>(damage.size()));
        }
        if (o.stats) *o.stats = {pacer.turns(), pacer.framesDrawn()};
        redraw = false;
        ++frames;
        if (o.maxFrames > 0 && frames >= o.maxFrames) break;
        // Cap the frame rate: frames start on a grid of the budget, so the whole milliseconds
        // SDL_Delay sleeps neither add up nor fall short over a second.
        const Uint64 after = SDL_GetPerformanceCounter();
        const Uint64 step = static_cast<Uint64>(frameBudget * static_cast<double>(freq));
        nextFrame = nextFrame == 0 || now > nextFrame + step / 2 ? now + step : nextFrame + step;
        if (nextFrame > after) SDL_Delay(static_cast<Uint32>(secondsSince(after, nextFrame) * 1000.0));
    }
    Render::UseNullBackend();
    if (o.audio) ShutdownAudio();
    Device::UseNullBackend();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

std::unique_ptr<RenderBackend> CreateOffscreenBackend(int width, int height) {
    return SdlRenderBackend::CreateOffscreen(width, height);
}

bool SaveOffscreenPNG(const RenderBackend& backend, const std::string& pngPath) {
    auto* b = dynamic_cast<const SdlRenderBackend*>(&backend);
    return b && b->SavePNG(pngPath);
}

bool ReadOffscreenPixel(const RenderBackend& backend, int x, int y, unsigned char rgba[4]) {
    auto* b = dynamic_cast<const SdlRenderBackend*>(&backend);
    SDL_Surface* s = b ? b->surface() : nullptr;
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return false;
    if (SDL_LockSurface(s) != 0) return false;
    Uint32 px = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4);
    SDL_GetRGBA(px, s->format, &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
    SDL_UnlockSurface(s);
    return true;
}

bool RenderOffscreen(int width, int height, const std::string& pngPath) {
    auto offscreen = SdlRenderBackend::CreateOffscreen(width, height);
    if (!offscreen) return false;
    SdlRenderBackend* raw = offscreen.get();
    int sw = Screen::width(), sh = Screen::height();
    Screen::SetSize(width, height);
    std::unique_ptr<RenderBackend> previous = Render::TakeBackend();
    Render::SetBackend(std::move(offscreen));
    // Twice: the second frame draws the pictures at their drawn size, as a window shows them.
    Render::DrawFrame();
    Render::DrawFrame();
    bool ok = raw->SavePNG(pngPath);
    Render::SetBackend(std::move(previous));
    Screen::SetSize(sw, sh);
    return ok;
}

}  // namespace eng::sdl
