/*
 * Checks the geometry that UI images produce: sliced borders, linear and radial fills, native size
 * with aspect fitting, and plain colour without a sprite. A test makes an image on a shared
 * canvas, sets its properties, then builds its mesh directly and measures vertices, indices and
 * area. The last test also builds whole render frames to see which draw commands come out.
 * Positions are relative to the image's centre with y up, so a 200 x 100 image spans -100..100 by
 * -50..50.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "ui_helpers.h"

using namespace eng;
using uitest::UIFixture;

namespace {

class ImageTest : public UIFixture {
  protected:
    // The first call creates the canvas and later calls reuse it, so two images made in one test
    // land in the same frame. An empty sprite name gives the image a null sprite.
    Image* MakeSized(Vec2 size, const std::string& sprite = "panel") {
        if (!canvas) canvas = MakeCanvas("Canvas");
        Object* o = MakeImage(canvas, "Image", {0, 0}, size);
        Image* img = o->GetComponent<Image>();
        img->SetSprite(sprite.empty() ? nullptr : Sprites::Get("Sprites/AtlasUI", sprite));
        return img;
    }
    // Starts from an empty mesh each time, so geometry from an earlier setting cannot add to a
    // later measurement.
    static UIMesh MeshOf(const Image* img) {
        UIMesh m;
        img->BuildMesh(m);
        return m;
    }
    Object* canvas = nullptr;
};

TEST_F(ImageTest, SlicedKeepsBordersAndStretchesTheMiddle) {
    Image* img = MakeSized({200, 100});
    ASSERT_NE(img->sprite(), nullptr);
    EXPECT_EQ(img->sprite()->border().left, 16);
    img->SetType(Image::Type::Sliced);
    UIMesh m = MeshOf(img);
    // Nine quads in a 3 x 3 grid, each of two triangles, or six indices.
    EXPECT_EQ(m.indices.size(), 9u * 6u);
    std::set<float> xs, ys, us;
    for (const UIVertex& v : m.vertices) {
        xs.insert(v.pos.x);
        ys.insert(v.pos.y);
        us.insert(v.uv.x);
    }
    // The sets reduce the vertices to distinct grid lines. A 16-pixel border puts the inner lines
    // at -100 + 16 = -84 and -50 + 16 = -34, unstretched at this size.
    EXPECT_EQ(xs, (std::set<float>{-100, -84, 84, 100}));
    EXPECT_EQ(ys, (std::set<float>{-50, -34, 34, 50}));
    EXPECT_EQ(us, (std::set<float>{0, 0.25f, 0.75f, 1}));
    EXPECT_NEAR(m.Area(), 200 * 100, 1e-2f);

    // Without the centre quad a hole of (200 - 32) x (100 - 32) = 168 x 68 is left.
    img->SetFillCenter(false);
    EXPECT_NEAR(MeshOf(img).Area(), 200 * 100 - 168 * 68, 1e-2f);

    // Narrower than both borders: the borders shrink together and the middle column vanishes.
    img->SetFillCenter(true);
    // The two borders need 32 but only 20 is there, so they get 10 each. Three of the nine quads
    // lose their width and must be left out, not emitted empty.
    RectOf(img)->SetSizeDelta({20, 100});
    UIMesh narrow = MeshOf(img);
    EXPECT_EQ(narrow.indices.size(), 6u * 6u);
    EXPECT_NEAR(narrow.Area(), 20 * 100, 1e-2f);
}

TEST_F(ImageTest, LinearFillsCutFromTheirOrigin) {
    Image* img = MakeSized({200, 100});
    img->SetType(Image::Type::Filled);
    img->SetFillMethod(Image::FillMethod::Horizontal);
    img->SetFillAmount(0.3f);
    UIMesh m = MeshOf(img);
    float minX = 1e9f, maxX = -1e9f, maxU = 0;
    for (auto& v : m.vertices) {
        minX = std::min(minX, v.pos.x);
        maxX = std::max(maxX, v.pos.x);
        maxU = std::max(maxU, v.uv.x);
    }
    // 0.3 of 200 is 60, so the strip runs from -100 to -40. The u coordinate stops at 0.3 too: the
    // sprite is cropped, not squeezed.
    EXPECT_NEAR(minX, -100, 1e-3f);
    EXPECT_NEAR(maxX, -40, 1e-3f);
    EXPECT_NEAR(maxU, 0.3f, 1e-6f);

    img->SetFillOrigin(Image::Right);
    m = MeshOf(img);
    minX = 1e9f;
    for (auto& v : m.vertices) minX = std::min(minX, v.pos.x);
    EXPECT_NEAR(minX, 40, 1e-3f);

    img->SetFillMethod(Image::FillMethod::Vertical);
    img->SetFillOrigin(Image::Top);
    img->SetFillAmount(0.25f);
    m = MeshOf(img);
    float minY = 1e9f;
    for (auto& v : m.vertices) minY = std::min(minY, v.pos.y);
    // A quarter of the height 100 hangs from the top edge: 50 - 25 = 25.
    EXPECT_NEAR(minY, 25, 1e-3f);
    EXPECT_NEAR(m.Area(), 200 * 25, 1e-2f);

    img->SetFillAmount(0);
    EXPECT_TRUE(MeshOf(img).indices.empty());
}

// One row of the radial table. A quadrantX of 0 skips the side check, for fills that spread over
// more than one quadrant.
struct RadialCase {
    int origin;
    bool clockwise;
    float fill;
    int quadrantX, quadrantY;  // for a quarter fill: the sign of x and y over the filled part
};

class RadialTable : public ImageTest, public ::testing::WithParamInterface<RadialCase> {};

TEST_P(RadialTable, SweepsFromTheOriginInItsDirection) {
    const RadialCase& c = GetParam();
    Image* img = MakeSized({200, 100});
    img->SetType(Image::Type::Filled);
    img->SetFillMethod(Image::FillMethod::Radial360);
    img->SetFillOrigin(c.origin);
    img->SetFillClockwise(c.clockwise);
    img->SetFillAmount(c.fill);
    // The sweep follows the rectangle's proportions: an eighth ends at a corner, and its triangle
    // of 0.5 x 100 x 50 = 2500 is 0.125 of 20000. A 45 degree sweep in pixels from the top would
    // cover only 1250.
    UIMesh m = MeshOf(img);
    // At multiples of an eighth the swept part of the square is exactly that share of the area.
    EXPECT_NEAR(m.Area(), 200 * 100 * c.fill, 1e-1f);
    if (c.quadrantX != 0) {
        for (const UIVertex& v : m.vertices) {
            // Multiplying by the expected sign lets one comparison serve both sides. The small
            // tolerance admits vertices on the axes, such as the centre.
            EXPECT_GE(v.pos.x * static_cast<float>(c.quadrantX), -1e-3f);
            EXPECT_GE(v.pos.y * static_cast<float>(c.quadrantY), -1e-3f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fills, RadialTable,
                         ::testing::Values(RadialCase{Image::RadialTop, true, 0.25f, 1, 1},
                                           RadialCase{Image::RadialTop, false, 0.25f, -1, 1},
                                           RadialCase{Image::RadialBottom, true, 0.25f, -1, -1},
                                           RadialCase{Image::RadialRight, true, 0.25f, 1, -1},
                                           RadialCase{Image::RadialLeft, true, 0.25f, -1, 1},
                                           RadialCase{Image::RadialBottom, false, 0.125f, 1, -1},
                                           RadialCase{Image::RadialTop, true, 0.375f, 0, 0},
                                           RadialCase{Image::RadialLeft, false, 0.5f, 0, 0},
                                           RadialCase{Image::RadialRight, true, 0.75f, 0, 0},
                                           RadialCase{Image::RadialBottom, true, 1.0f, 0, 0}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ImageTest, NativeSizePreserveAspectAndFlatColour) {
    Image* img = MakeSized({300, 300}, "bar");
    img->SetNativeSize();
    EXPECT_EQ(RectOf(img)->rect().size(), (Vec2{128, 32}));
    RectOf(img)->SetSizeDelta({100, 100});
    img->SetPreserveAspect(true);
    UIMesh m = MeshOf(img);
    float minY = 1e9f, maxY = -1e9f;
    for (auto& v : m.vertices) {
        minY = std::min(minY, v.pos.y);
        maxY = std::max(maxY, v.pos.y);
    }
    // The sprite is 128 x 32, or 4:1, so in a 100 x 100 box the width limits it and the height
    // becomes 100 / 4 = 25.
    EXPECT_NEAR(maxY - minY, 25, 1e-3f);

    // Without a sprite an image is a rectangle of its colour; fully transparent draws nothing.
    Image* flat = MakeSized({50, 50}, "");
    flat->SetColor({1, 0, 0, 1});
    const DrawList& frame = Render::BuildFrame();
    // The bar image is still on the canvas, so it is command 0 and the flat one, added later, is
    // command 1.
    ASSERT_EQ(frame.commands.size(), 2u);
    EXPECT_EQ(frame.commands[1].sprite, nullptr);
    EXPECT_EQ(frame.vertices[frame.indices[frame.commands[1].firstIndex]].color, (Color{1, 0, 0, 1}));
    flat->SetAlpha(0);
    EXPECT_EQ(Render::BuildFrame().commands.size(), 1u);
}

}  // namespace
