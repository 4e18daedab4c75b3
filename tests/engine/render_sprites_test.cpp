/*
 * Checks how sprites are loaded, sorted, drawn, clipped and animated by reading the draw list of a
 * built frame rather than its pixels. The tests place sprites through the fixture, call
 * Render::BuildFrame and look at the commands, vertices and clips it gives; where time matters
 * they first step the engine by fixed amounts. Sorting layers are shared state, so the fixture
 * resets them on both sides of a test. Pixel numbers rest on the default camera, where world x = 0
 * falls at 540 and one unit spans 192 pixels.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteAnimator.h"
#include "engine/render/SpriteRenderer.h"
#include "ui_helpers.h"

using namespace eng;
using uitest::UIFixture;

#include "support/TempDir.h"

namespace {

class RenderTest : public UIFixture {
  protected:
    void SetUp() override {
        UIFixture::SetUp();
        // Cleared before registering, so layers left by earlier code can't change the sort.
        // "Default" is not registered here, yet the tests expect it to draw below "Ground".
        SortingLayers::Reset();
        SortingLayers::Register("Ground", 1);
        SortingLayers::Register("MainUI", 5);
    }
    void TearDown() override {
        SortingLayers::Reset();
        UIFixture::TearDown();
    }
    // A 1 x 1 unit sprite at a world position, named by its sprite so draws can be told apart.
    static SpriteRenderer* MakeSprite(const std::string& name, Vec2 pos, const std::string& layer = "Default",
                                      int order = 0) {
        Object* o = Object::Create(name);
        o->transform()->SetPosition({pos.x, pos.y, 0});
        auto* sr = o->AddComponent<SpriteRenderer>();
        // 100 sprite pixels make one world unit, so the pixel sums below start from a 1 x 1
        // square.
        sr->SetSprite(Sprite::CreateBlank(name, 100, 100));
        sr->SetSortingLayerName(layer);
        sr->SetSortingOrder(order);
        return sr;
    }
    static std::vector<std::string> DrawOrder() {
        std::vector<std::string> out;
        // Commands without a sprite are skipped, so the list holds sprites alone, first drawn
        // first.
        for (const DrawCommand& c : Render::BuildFrame().commands)
            if (c.sprite) out.push_back(c.sprite->name());
        return out;
    }
};

TEST_F(RenderTest, AtlasSpritesKnowTheirSizeAndMissingOnesAreLoggedOnce) {
    auto coin = Sprites::Get("Sprites/AtlasIcon", "coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->width(), 64);
    EXPECT_TRUE(coin->isSvg());
    EXPECT_EQ(Sprites::Get("AtlasIcon", "coin"), coin);    // cached, either form of the path
    auto boat = Sprites::Get("Sprites/AtlasMap", "boat");  // size from the viewBox only
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat->height(), 60);
    EXPECT_EQ(Sprites::GetAtlas("Sprites/AtlasNowhere"), nullptr);

    log::Capture cap;
    // Asked for twice on purpose: both calls give null, but the capture must hold a single
    // message.
    EXPECT_EQ(Sprites::Get("Sprites/AtlasUI", "nothing_here"), nullptr);
    EXPECT_EQ(Sprites::Get("Sprites/AtlasUI", "nothing_here"), nullptr);
    EXPECT_EQ(cap.Count("nothing_here"), 1);

    // A PNG's size comes from its header.
    TempDir temp;  // test programs run side by side: a folder of this test's own
    std::string dir = temp.path() + "/atlas_png";
    std::filesystem::create_directories(dir + "/AtlasUI");
    // Just enough of a PNG to be measured: signature, IHDR length and tag, then width and height
    // as big-endian 32-bit numbers. The width bytes 0, 0, 1, 44 are 256 + 44 = 300, and the height
    // is 90; no pixel data follows.
    const unsigned char header[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                      'I',  'H', 'D', 'R', 0,    0,    1,    44,   0, 0, 0, 90};
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the lookup below reads it.
    std::ofstream(dir + "/AtlasUI/tile.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(header), 24);
    Sprites::SetRoot(dir);
    auto tile = Sprites::Get("Sprites/AtlasUI", "tile");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->width(), 300);
    EXPECT_EQ(tile->height(), 90);
    std::filesystem::remove_all(dir);
}

// Layer decides first, then order, then height, with higher sprites drawn earlier as being further
// back. "ground_top" is the highest of all at y = 3 but still comes last, through its layer and
// its order of 4.
TEST_F(RenderTest, WorldSpritesSortByLayerOrderThenHeight) {
    MakeSprite("low_front", {0, -1});
    MakeSprite("high_back", {0, 2});
    MakeSprite("ground", {0, 0}, "Ground");
    MakeSprite("ground_top", {0, 3}, "Ground", 4);
    MakeSprite("default_late", {0, 1}, "Default", 1);
    EXPECT_EQ(DrawOrder(),
              (std::vector<std::string>{"high_back", "low_front", "default_late", "ground", "ground_top"}));
}

TEST_F(RenderTest, SortingGroupSortsItsSubtreeAsOneAndCanvasesDrawLast) {
    // Made before the world sprites, so its last place in the list can't come from creation order.
    Object* canvas = MakeCanvas("Canvas");
    MakeImage(canvas, "Panel", {0, 0}, {100, 100})
        ->GetComponent<Image>()
        ->SetSprite(Sprite::CreateBlank("ui", 10, 10));
    // Its own order of 100 would put it after "order_3"; inside the group it counts as the group's
    // 2 and lands between 1 and 3.
    SpriteRenderer* a = MakeSprite("group_child", {0, 5}, "Default", 100);
    Object* groupObj = Object::Create("Group");
    groupObj->transform()->SetPosition({0, -5, 0});
    groupObj->AddComponent<SortingGroup>()->SetSortingOrder(2);
    a->transform()->SetParent(groupObj->transform());
    MakeSprite("order_3", {0, 0}, "Default", 3);
    MakeSprite("order_1", {0, 0}, "Default", 1);
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"order_1", "group_child", "order_3", "ui"}));
}

TEST_F(RenderTest, SpriteQuadFollowsTheTransformAndFlips) {
    SpriteRenderer* sr = MakeSprite("s", {1, 0});
    sr->transform()->SetLocalScale({2, 1, 1});
    sr->SetFlipX(true);
    const DrawList& frame = Render::BuildFrame();
    ASSERT_EQ(frame.commands.size(), 1u);
    ClipRect b = frame.Bounds(frame.commands[0]);
    // 1 unit = 192 px with the default camera; the sprite is 2 x 1 units around x = 1.
    EXPECT_NEAR(b.x0, 540 + 192 - 192, 1e-2f);
    EXPECT_NEAR(b.x1, 540 + 192 + 192, 1e-2f);
    EXPECT_NEAR(b.y1 - b.y0, 192, 1e-2f);
    // Flipping leaves the bounds alone and shows in the texture coordinates: the first indexed
    // vertex takes u = 1.
    EXPECT_FLOAT_EQ(frame.vertices[frame.indices[0]].uv.x, 1);
    // A fully transparent sprite gives no draw command at all.
    sr->SetColor({1, 1, 1, 0});
    EXPECT_TRUE(Render::BuildFrame().commands.empty());
}

TEST_F(RenderTest, SpriteMaskClipsOnlyDrawablesThatAskForIt) {
    Object* maskObj = Object::Create("Mask");
    maskObj->AddComponent<SpriteMask>()->SetSize({2, 2});
    SpriteRenderer* inside = MakeSprite("masked", {0, 0});
    inside->transform()->SetParent(maskObj->transform());
    inside->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    // Sits under the same mask but never asks to be clipped, so being a child of the mask must not
    // be enough.
    SpriteRenderer* free = MakeSprite("free", {0, 0});
    free->transform()->SetParent(maskObj->transform());
    const DrawList& frame = Render::BuildFrame();
    ASSERT_EQ(frame.commands.size(), 2u);
    for (const DrawCommand& c : frame.commands) {
        if (c.sprite->name() == "masked") {
            // A clip of -1 means unclipped, so this has to hold before the value is used as an
            // index.
            ASSERT_GE(c.clip, 0);
            const ClipRect& r = frame.clips[static_cast<size_t>(c.clip)];
            // The clip is the mask's 2 units, 384 pixels, and not the 192 of the sprite.
            EXPECT_NEAR(r.x1 - r.x0, 2 * 192, 1e-2f);
        } else {
            EXPECT_EQ(c.clip, -1);
        }
    }
}

TEST_F(RenderTest, BurstEmitterStopsWhenItsParticlesDie) {
    Object* o = Object::Create("Fx");
    auto* fx = o->AddComponent<ParticleEmitter>();
    fx->sprite = Sprites::Get("Sprites/AtlasBgFx", "spark");
    fx->burstCount = 12;
    fx->lifetime = 0.5f;
    fx->gravity = 9.8f;
    EXPECT_TRUE(fx->isStopped());
    // The whole burst is out as soon as Play returns, before any step; each particle then costs
    // one draw command.
    fx->Play();
    EXPECT_FALSE(fx->isStopped());
    EXPECT_EQ(fx->particleCount(), 12);
    Engine::Step(0.1);
    EXPECT_EQ(Render::BuildFrame().commands.size(), 12u);
    EXPECT_TRUE(Engine::IsAnimating());
    // With the 0.1 s already stepped this makes 0.6 s, past the 0.5 s lifetime.
    Engine::Run(0.5);
    EXPECT_TRUE(fx->isStopped());
    Engine::Step(0.1);
    EXPECT_FALSE(Engine::IsAnimating());
    EXPECT_TRUE(Render::BuildFrame().commands.empty());

    fx->loop = true;
    fx->Play();
    // More than two lifetimes, so particles still alive here must have been emitted after the
    // first ones died.
    Engine::Run(1.2);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_GT(fx->particleCount(), 0);
    fx->Stop(true);
    EXPECT_TRUE(fx->isStopped());
}

TEST_F(RenderTest, AnimatorStepsFramesAndEntersCallbackStates) {
    SpriteRenderer* sr = MakeSprite("anim", {0, 0});
    auto* anim = sr->gameObject()->AddComponent<SpriteAnimator>();
    std::vector<std::shared_ptr<Sprite>> frames{Sprite::CreateBlank("f0", 10, 10),
                                                Sprite::CreateBlank("f1", 10, 10),
                                                Sprite::CreateBlank("f2", 10, 10)};
    int entered = 0;
    std::vector<std::string> finished;
    // At 10 frames a second each frame lasts 0.1 s: f1 shows from 0.1 to 0.2 s, f2 from 0.2 s, and
    // the state ends at 0.3 s and moves on to "idle".
    anim->AddState("open", frames, 10, false, "idle");
    anim->AddState("idle", [&](Object*) { ++entered; });
    anim->onFinished = [&](const std::string& s) { finished.push_back(s); };
    anim->Play("open");
    EXPECT_EQ(sr->sprite()->name(), "f0");
    Engine::Step(0.15);
    EXPECT_EQ(sr->sprite()->name(), "f1");
    Engine::Step(0.1);
    Engine::Step(0.1);
    // 0.35 s have passed. "idle" has a callback and no frames, so the last picture of "open" stays
    // up.
    EXPECT_EQ(sr->sprite()->name(), "f2");
    EXPECT_EQ(finished, (std::vector<std::string>{"open"}));
    EXPECT_EQ(anim->currentState(), "idle");
    EXPECT_EQ(entered, 1);
    log::Capture cap;
    // An unknown state is logged and leaves the current one in place.
    anim->Play("nope");
    EXPECT_TRUE(cap.Contains("nope"));
    EXPECT_EQ(anim->currentState(), "idle");
}

}  // namespace
