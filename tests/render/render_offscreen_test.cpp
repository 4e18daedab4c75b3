// Offscreen frames through the SDL backend: no display needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/sdl/SdlRender.h"
#include "engine/render/sdl/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace eng;

namespace {

constexpr int kW = 540, kH = 960;

class OffscreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Engine::Reset();
        Screen::SetSize(kW, kH);
        Sprites::SetRoot(std::string(HARBOUR_ASSETS_DIR) + "/../tests/sprites");
        Render::SetClearColor({0, 0, 0, 1});
        backend = sdl::CreateOffscreenBackend(kW, kH);
        ASSERT_NE(backend, nullptr);
        raw = backend.get();
        Render::SetBackend(std::move(backend));
    }
    void TearDown() override {
        Render::UseNullBackend();
        Engine::Reset();
        Sprites::SetRoot("");
        Screen::SetSize(1080, 1920);
    }
    // Pixels in a screen rectangle that are not the black background.
    int Lit(float x0, float y0, float x1, float y1) const {
        int n = 0;
        unsigned char px[4];
        for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
            for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x)
                if (sdl::ReadOffscreenPixel(*raw, x, y, px) && px[0] + px[1] + px[2] > 60) ++n;
        return n;
    }
    // A UI object's screen rectangle (in the 540 x 960 frame).
    static ClipRect ScreenRectOf(Object* o) {
        ClipRect r;
        Canvas::ScreenRect(o, View::Current(), r.x0, r.y0, r.x1, r.y1);
        return r;
    }
    std::unique_ptr<RenderBackend> backend;
    RenderBackend* raw = nullptr;
};

TEST_F(OffscreenTest, FrameShowsSpriteSlicedAndFilledImagesAndEveryLanguage) {
    // A world sprite in the upper left quarter.
    Object* coin = Object::Create("Coin");
    coin->transform()->SetPosition({-1.5f, 3.5f, 0});
    coin->AddComponent<SpriteRenderer>()->SetSprite(Sprites::Get("Sprites/AtlasIcon", "coin"));

    Object* canvas = CreateUIObject("Canvas");
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
    auto place = [&](const std::string& name, Vec2 pos, Vec2 size) {
        Object* o = CreateUIObject(name, canvas);
        RectOf(o)->SetSizeDelta(size);
        RectOf(o)->SetAnchoredPosition(pos);
        return o;
    };
    Object* sliced = place("Sliced", {250, 700}, {400, 160});
    auto* si = sliced->AddComponent<Image>();
    si->SetSprite(Sprites::Get("Sprites/AtlasUI", "panel"));
    si->SetType(Image::Type::Sliced);
    Object* filled = place("Filled", {250, 450}, {300, 300});
    auto* fi = filled->AddComponent<Image>();
    fi->SetSprite(Sprites::Get("Sprites/AtlasIcon", "coin"));
    fi->SetType(Image::Type::Filled);
    fi->SetFillMethod(Image::FillMethod::Radial360);
    fi->SetFillOrigin(Image::RadialTop);
    fi->SetFillAmount(0.25f);  // clockwise from the top: the upper right quarter only

    const std::vector<std::string> words = {"Harbour", "Puerto", "Port",  "港口",
                                            "港口",    "港",     "Hafen", "Гавань"};
    std::vector<Object*> labels;
    for (size_t i = 0; i < words.size(); ++i) {
        Object* o = place("Label" + std::to_string(i), {-250, 800 - 200 * static_cast<float>(i)}, {500, 120});
        auto* t = o->AddComponent<Text>();
        t->SetText(words[i]);
        t->SetFontSize(80);
        t->SetAlignment(TextAnchor::MiddleCenter);
        t->SetColor({1, 1, 0.6f, 1});
        labels.push_back(o);
    }
    Engine::Step(1.0 / 60);
    // The first frame draws from the sprites; the second from the pictures made at drawn size.
    for (const char* when : {" (first frame)", " (second frame)"}) {
        Render::DrawFrame();
        Vec2 c = View::Current().WorldToScreen({-1.5f, 3.5f});
        EXPECT_GT(Lit(c.x - 20, c.y - 20, c.x + 20, c.y + 20), 1000) << "sprite" << when;
        ClipRect s = ScreenRectOf(sliced);
        EXPECT_GT(Lit(s.x0, s.y0, s.x1, s.y1), static_cast<int>((s.x1 - s.x0) * (s.y1 - s.y0) * 0.8f))
            << "sliced image" << when;
        ClipRect f = ScreenRectOf(filled);
        float mx = (f.x0 + f.x1) / 2, my = (f.y0 + f.y1) / 2;
        EXPECT_GT(Lit(mx + 5, f.y0 + 15, f.x1 - 15, my - 5), 500) << "filled quarter" << when;
        EXPECT_EQ(Lit(f.x0, my + 5, f.x1, f.y1), 0) << "unfilled lower half" << when;
        for (size_t i = 0; i < labels.size(); ++i) {
            ClipRect r = ScreenRectOf(labels[i]);
            EXPECT_GT(Lit(r.x0, r.y0, r.x1, r.y1), 150) << words[i] << when;
        }
    }

    const char* keep = std::getenv("HARBOUR_KEEP_FRAME");
    std::string png = keep ? std::string(keep) : ::testing::TempDir() + "/offscreen_frame.png";
    ASSERT_TRUE(sdl::SaveOffscreenPNG(*raw, png));
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    if (!keep) std::filesystem::remove(png);
}

TEST_F(OffscreenTest, SlicedImagesAtFractionalPlacesShowNoSeams) {
    Object* canvas = CreateUIObject("Canvas");
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
    // Borders, edges and sizes off the pixel grid, where the slices of a frame meet mid-pixel.
    std::vector<Object*> frames;
    for (int i = 0; i < 6; ++i) {
        Object* o = CreateUIObject("Frame" + std::to_string(i), canvas);
        RectOf(o)->SetSizeDelta(
            {300.7f + 13.3f * static_cast<float>(i), 120.9f + 7.7f * static_cast<float>(i)});
        RectOf(o)->SetAnchoredPosition(
            {-200.35f + 400 * static_cast<float>(i % 2), 650.55f - 300.3f * static_cast<float>(i / 2)});
        auto* im = o->AddComponent<Image>();
        im->SetSprite(Sprites::Get("Sprites/AtlasUI", "panel"));
        im->SetType(Image::Type::Sliced);
        frames.push_back(o);
    }
    Engine::Step(1.0 / 60);
    for (int frame = 0; frame < 2; ++frame) {
        Render::DrawFrame();
        for (Object* o : frames) {
            ClipRect r = ScreenRectOf(o);
            // Every row and every column through the frame's middle is lit from edge to edge (the
            // outline's antialiased corner pixels aside).
            int cx = static_cast<int>((r.x0 + r.x1) / 2), cy = static_cast<int>((r.y0 + r.y1) / 2);
            for (int y = static_cast<int>(std::ceil(r.y0)) + 1; y < static_cast<int>(r.y1) - 1; ++y)
                EXPECT_EQ(Lit(static_cast<float>(cx), static_cast<float>(y), static_cast<float>(cx + 1),
                              static_cast<float>(y + 1)),
                          1)
                    << o->name() << " row " << y << " frame " << frame;
            for (int x = static_cast<int>(std::ceil(r.x0)) + 1; x < static_cast<int>(r.x1) - 1; ++x)
                EXPECT_EQ(Lit(static_cast<float>(x), static_cast<float>(cy), static_cast<float>(x + 1),
                              static_cast<float>(cy + 1)),
                          1)
                    << o->name() << " column " << x << " frame " << frame;
        }
    }
}

// Pixels of the whole frame, r g b a.
std::vector<unsigned char> Pixels(const RenderBackend& b) {
    std::vector<unsigned char> out(static_cast<size_t>(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            sdl::ReadOffscreenPixel(b, x, y, &out[(static_cast<size_t>(y) * kW + x) * 4]);
    return out;
}

TEST_F(OffscreenTest, PicturesAtDrawnSizeLookAsTheSpritesAndHiddenOnesAreSkipped) {
    auto* sdlRaw = static_cast<sdl::SdlRenderBackend*>(raw);
    // A fully opaque picture of its own, to cover the screen with.
    const std::string svg = ::testing::TempDir() + "/opaque_wall.svg";
    {
        std::ofstream f(svg);
        f << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
             "<rect width=\"64\" height=\"64\" fill=\"#2050a0\"/></svg>";
    }
    Sprites::Register("Sprites/AtlasTest",
                      std::make_shared<Sprite>("Sprites/AtlasTest", "wall", svg, 64, 64));

    for (int i = 0; i < 12; ++i) {
        Object* o = Object::Create("Coin" + std::to_string(i));
        // Every third one lies wholly beyond the right edge.
        o->transform()->SetPosition({i % 3 == 2 ? 9.f : -2.f + 0.3f * static_cast<float>(i), 1, 0});
        o->AddComponent<SpriteRenderer>()->SetSprite(Sprites::Get("Sprites/AtlasIcon", "coin"));
    }
    Object* canvas = CreateUIObject("Canvas");
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
    Object* panel = CreateUIObject("Panel", canvas);
    RectOf(panel)->SetSizeDelta({700, 300});
    auto* pi = panel->AddComponent<Image>();
    pi->SetSprite(Sprites::Get("Sprites/AtlasUI", "panel"));
    pi->SetType(Image::Type::Sliced);
    pi->SetColor({1, 0.8f, 0.8f, 1});
    Engine::Step(1.0 / 60);

    Render::DrawFrame();
    const std::vector<unsigned char> first = Pixels(*raw);
    // A picture is made when it comes a second time, in the same frame or the next: the panel
    // waits, the coins after the first of each size do not.
    EXPECT_EQ(sdlRaw->lastStats().meshes, 1 + 8 - sdlRaw->lastStats().pictures);
    EXPECT_EQ(sdlRaw->lastStats().skipped, 4);  // the coins off screen
    const int madeFirst = sdlRaw->lastStats().composed;
    Render::DrawFrame();
    const auto& st = sdlRaw->lastStats();
    EXPECT_EQ(st.pictures, 9);  // eight coins and the panel, each one copy
    EXPECT_EQ(st.meshes, 0);
    EXPECT_EQ(st.skipped, 4);
    // One coin picture serves all eight (two where rounding makes them a pixel apart).
    EXPECT_LE(madeFirst + st.composed, 3);
    size_t drawnBytes = 0;
    for (const auto& it : sdlRaw->lastItems())
        if (it.how == sdl::SdlRenderBackend::Item::How::Picture)
            drawnBytes += static_cast<size_t>(it.dst.w) * static_cast<size_t>(it.dst.h) * 4;
    EXPECT_GT(st.cacheBytes, 0u);
    EXPECT_LT(st.cacheBytes, drawnBytes);
    // The same picture, but for antialiased edges.
    const std::vector<unsigned char> second = Pixels(*raw);
    size_t differ = 0;
    for (size_t i = 0; i < first.size(); ++i)
        if (std::abs(static_cast<int>(first[i]) - static_cast<int>(second[i])) > 40) ++differ;
    EXPECT_LT(differ, first.size() / 400) << "channels that differ by more than 40";

    // An opaque picture over the whole screen hides what lies under it.
    Object* wall = CreateUIObject("Wall", canvas);
    RectOf(wall)->Stretch();
    wall->AddComponent<Image>()->SetSprite(Sprites::Get("Sprites/AtlasTest", "wall"));
    Engine::Step(1.0 / 60);
    Render::DrawFrame();
    Render::DrawFrame();
    EXPECT_EQ(sdlRaw->lastStats().pictures, 1);
    EXPECT_EQ(sdlRaw->lastStats().skipped, 13);
    unsigned char px[4];
    for (auto [x, y] : {std::pair{0, 0}, std::pair{kW / 2, kH / 2}, std::pair{kW - 1, kH - 1}}) {
        ASSERT_TRUE(sdl::ReadOffscreenPixel(*raw, x, y, px));
        EXPECT_EQ(px[0], 0x20);
        EXPECT_EQ(px[1], 0x50);
        EXPECT_EQ(px[2], 0xa0);
    }
    std::filesystem::remove(svg);
}

// A sprite whose size changes every frame gets no picture of its own: drawn straight into the
// surface from the sprite's raster, it looks as SDL's own drawing of the quad does, mirrored and
// tinted alike, and stays inside its box.
TEST_F(OffscreenTest, AQuadChangingSizeEveryFrameLooksAsSdlDrawsItMirroredOrTinted) {
    SDL_Surface* refSurface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(refSurface, nullptr);
    SDL_Renderer* refRenderer = SDL_CreateSoftwareRenderer(refSurface);
    ASSERT_NE(refRenderer, nullptr);
    {
        // Drawing through a renderer it does not own, the reference draws every quad with SDL.
        sdl::SdlRenderBackend reference(refRenderer, kW, kH);
        auto* ours = dynamic_cast<sdl::SdlRenderBackend*>(raw);
        ASSERT_NE(ours, nullptr);
        struct Case {
            bool flip;
            Color color;
        };
        const Case cases[] = {{false, {1, 1, 1, 1}}, {true, {1, 1, 1, 1}}, {true, {0.1f, 0.5f, 0.9f, 0.4f}}};
        std::vector<SpriteRenderer*> quads;
        for (size_t i = 0; i < std::size(cases); ++i) {
            Object* o = Object::Create("Quad" + std::to_string(i));
            o->transform()->SetPosition({-1.2f + 1.2f * static_cast<float>(i), 0.5f, 0});
            auto* sr = o->AddComponent<SpriteRenderer>();
            sr->SetSprite(Sprites::Get("Sprites/AtlasMap", "boat"));
            sr->SetFlipX(cases[i].flip);
            sr->SetColor(cases[i].color);
            quads.push_back(sr);
        }
        for (int frame = 0; frame < 6; ++frame) {
            const float s = 1.0f + 0.037f * static_cast<float>(frame);
            for (SpriteRenderer* q : quads) q->transform()->SetLocalScale({s, s, 1});
            const DrawList& list = Render::BuildFrame();
            ours->Render(list);
            reference.Render(list);
        }
        int stretched = 0;
        for (const auto& it : ours->lastItems()) {
            if (it.how != sdl::SdlRenderBackend::Item::How::Stretched) continue;
            ++stretched;
            // Nothing lit outside the quad's box.
            EXPECT_EQ(Lit(static_cast<float>(it.dst.x - 6), static_cast<float>(it.dst.y - 6),
                          static_cast<float>(it.dst.x), static_cast<float>(it.dst.y + it.dst.h)),
                      0);
        }
        EXPECT_EQ(stretched, static_cast<int>(std::size(cases)));
        EXPECT_EQ(ours->lastStats().pictures, 0);
        // SDL picks its texels a little differently (its edges can fall a pixel apart): each pixel
        // matches the reference's pixel there or next to it.
        SDL_Surface* mine = ours->surface();
        auto at = [](SDL_Surface* s, int x, int y) {
            return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
        };
        auto distance = [](Uint32 a, Uint32 b) {
            int worst = 0;
            for (int c = 0; c < 24; c += 8)
                worst = std::max(
                    worst, std::abs(static_cast<int>((a >> c) & 0xFF) - static_cast<int>((b >> c) & 0xFF)));
            return worst;
        };
        size_t lit = 0, far = 0;
        for (int y = 1; y + 1 < kH; ++y)
            for (int x = 1; x + 1 < kW; ++x) {
                const Uint32 a = at(mine, x, y);
                if ((a & 0xFFFFFF) != 0) ++lit;
                int best = 255;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        best = std::min(best, distance(a, at(refSurface, x + dx, y + dy)));
                if (best > 40) ++far;
            }
        EXPECT_GT(lit, 3000u);
        EXPECT_LT(far, lit / 200) << far << " of " << lit << " lit pixels match no reference pixel near them";
    }
    SDL_DestroyRenderer(refRenderer);
    SDL_FreeSurface(refSurface);
}

// What opaque pixels drawn later cover is left undrawn, and the frame comes out the same to the
// pixel: a pile of coins under an opaque panel with half-transparent rounded edges, under a dim
// that hides nothing, and under an opaque fill cut by a mask (it hides only inside the mask).
TEST_F(OffscreenTest, WhatOpaquePicturesCoverIsLeftUndrawnAndTheFrameIsTheSame) {
    auto* ours = dynamic_cast<sdl::SdlRenderBackend*>(raw);
    ASSERT_NE(ours, nullptr);
    auto everything = sdl::SdlRenderBackend::CreateOffscreen(kW, kH);
    ASSERT_NE(everything, nullptr);
    everything->SetCullHidden(false);

    Object* canvas = CreateUIObject("Canvas");
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
    auto image = [&](Object* parent, const std::string& name, Vec2 pos, Vec2 size) {
        Object* o = CreateUIObject(name, parent);
        RectOf(o)->SetSizeDelta(size);
        RectOf(o)->SetAnchoredPosition(pos);
        return o->AddComponent<Image>();
    };
    for (int i = 0; i < 40; ++i)
        image(canvas, "Coin" + std::to_string(i),
              {-420.f + 37.f * static_cast<float>(i % 20), -300.f + 90.f * static_cast<float>(i / 20)},
              {130, 130})
            ->SetSprite(Sprites::Get("Sprites/AtlasIcon", "coin"));
    Image* panel = image(canvas, "Panel", {-200, -250}, {420, 300});
    panel->SetSprite(Sprites::Get("Sprites/AtlasUI", "panel"));
    panel->SetType(Image::Type::Sliced);
    image(canvas, "Dim", {250, -250}, {300, 300})->SetColor({0, 0, 0, 0.5f});
    Image* window = image(canvas, "Window", {300, -150}, {200, 120});
    window->SetColor({0, 0, 0, 0});
    window->gameObject()->AddComponent<RectMask2D>();
    image(window->gameObject(), "Inside", {0, 0}, {500, 500})->SetColor({0.2f, 0.7f, 0.3f, 1});
    image(canvas, "Over", {-200, -250}, {130, 130})->SetSprite(Sprites::Get("Sprites/AtlasIcon", "coin"));
    Engine::Step(1.0 / 60);

    for (int frame = 0; frame < 3; ++frame) {  // pictures are made on their second frame
        const DrawList& list = Render::BuildFrame();
        ours->Render(list);
        everything->Render(list);
    }
    EXPECT_GT(ours->lastStats().culled, 0);
    EXPECT_EQ(everything->lastStats().culled, 0);
    SDL_Surface* a = ours->surface();
    SDL_Surface* b = everything->surface();
    int differing = 0;
    for (int y = 0; y < kH; ++y)
        if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                        static_cast<const Uint8*>(b->pixels) + y * b->pitch,
                        static_cast<size_t>(kW) * 4) != 0)
            ++differing;
    EXPECT_EQ(differing, 0) << "rows that differ";
}

TEST_F(OffscreenTest, ChineseAndJapaneseComeFromTheCjkFallback) {
    // A full-width ideograph is about one em wide in the CJK face; DejaVu's missing-glyph box
    // would be much narrower.
    EXPECT_NEAR(raw->MeasureText("港", 40), 40, 4);
    EXPECT_NEAR(raw->MeasureText("港口", 40), 80, 8);
    float latin = raw->MeasureText("Harbour", 40);
    EXPECT_GT(latin, 100);
    EXPECT_LT(latin, 200);
    EXPECT_GT(raw->MeasureText("Гавань", 40), 80);
}

// The floor a drawing benchmark prints must draw what the frame draws: the dim under a dialog as a
// blended fill, other flat shapes as triangles, and each command under its clip.
TEST_F(OffscreenTest, TheRawFloorOfAFrameKeepsItsFlatShapesAndClips) {
    Object* canvas = CreateUIObject("Canvas");
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
    Object* dim = CreateUIObject("Dim", canvas);
    RectOf(dim)->SetAnchorMin({0, 0});
    RectOf(dim)->SetAnchorMax({1, 1});
    RectOf(dim)->SetSizeDelta({0, 0});
    dim->AddComponent<Image>()->SetColor({0, 0, 0, 0.5f});
    Object* window = CreateUIObject("Window", canvas);
    RectOf(window)->SetSizeDelta({400, 200});
    window->AddComponent<RectMask2D>();
    Object* inside = CreateUIObject("Inside", window);
    RectOf(inside)->SetSizeDelta({800, 800});
    inside->AddComponent<Image>()->SetSprite(Sprites::Get("Sprites/AtlasIcon", "coin"));
    Render::DrawFrame();
    Render::DrawFrame();  // pictures are made on their second frame

    auto* sdlBackend = dynamic_cast<sdl::SdlRenderBackend*>(raw);
    ASSERT_NE(sdlBackend, nullptr);
    const auto copies = sdlBackend->PlainCopies(Render::lastFrame());
    ASSERT_EQ(copies.size(), 2u);
    const auto& fill = copies[0];
    EXPECT_TRUE(fill.fill);
    EXPECT_EQ(fill.texture, nullptr);
    EXPECT_EQ(fill.mod.a, 128);
    EXPECT_EQ(fill.dst.w, kW);
    EXPECT_EQ(fill.dst.h, kH);
    EXPECT_FALSE(fill.clipped);
    const auto& coin = copies[1];
    EXPECT_NE(coin.texture, nullptr);
    ASSERT_TRUE(coin.clipped);
    const ClipRect mask = ScreenRectOf(window);
    EXPECT_NEAR(coin.clip.x, mask.x0, 1);
    EXPECT_NEAR(coin.clip.y, mask.y0, 1);
    EXPECT_NEAR(coin.clip.w, mask.x1 - mask.x0, 1);
    EXPECT_NEAR(coin.clip.h, mask.y1 - mask.y0, 1);
    EXPECT_GT(coin.dst.w, coin.clip.w) << "the picture is larger than its clip";
    for (const auto& c : copies)
        if (c.owned) SDL_DestroyTexture(c.texture);
}

TEST_F(OffscreenTest, RenderOffscreenWritesAScreenshotAndRestoresTheBackend) {
    Object* coin = Object::Create("Coin");
    coin->AddComponent<SpriteRenderer>()->SetSprite(Sprites::Get("Sprites/AtlasIcon", "coin"));
    std::string png = ::testing::TempDir() + "/screenshot.png";
    ASSERT_TRUE(sdl::RenderOffscreen(270, 480, png));
    EXPECT_GT(std::filesystem::file_size(png), 100u);
    EXPECT_EQ(&Render::backend(), raw);
    EXPECT_EQ(Screen::width(), kW);
    std::filesystem::remove(png);
}

}  // namespace
