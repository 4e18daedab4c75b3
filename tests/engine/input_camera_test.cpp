// Screen, viewport, reference-pixel and world conversions of the orthographic camera.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

using namespace eng;

namespace {

class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        // Tests in this fixture resize the screen, so the size is set both before and after each
        // of them.
        Screen::SetSize(1080, 1920);
    }
    void TearDown() override {
        Engine::Reset();
        Screen::SetSize(1080, 1920);
    }
    static Camera* MakeCamera(Vec3 at, float size, const char* tag = "MainCamera") {
        Object* o = Object::Create("cam");
        o->SetTag(tag);
        o->transform()->SetPosition(at);
        auto* c = o->AddComponent<Camera>();
        c->SetOrthographicSize(size);
        return c;
    }
};

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(CameraTest, ScreenCornersMapToTheEdgesOfTheView) {
    Camera* cam = MakeCamera({2, 3, -10}, 5);
    // 9:16: the view is 5.625 wide and 10 high around (2, 3).
    struct Case {
        Vec2 screen;
        Vec3 world;
    };
    const Case cases[] = {
        {{540, 960}, {2, 3, 0}},
        {{0, 0}, {2 - 2.8125f, 8, 0}},         // top-left
        {{1080, 1920}, {2 + 2.8125f, -2, 0}},  // bottom-right
        {{1080, 0}, {2 + 2.8125f, 8, 0}},
    };
    for (const Case& c : cases) {
        // The z of a screen point is the distance in front of the camera: 10 from a camera at z
        // -10 lands on the plane z = 0.
        ExpectNear(cam->ScreenToWorldPoint({c.screen.x, c.screen.y, 10}), c.world);
        Vec3 back = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(back.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(back.y, c.screen.y, 1e-2f);
        EXPECT_NEAR(back.z, 10, 1e-4f);
    }
    // Size 5 is half the view height, so 10 units spread over 1920 pixels.
    EXPECT_NEAR(cam->worldUnitsPerPixel(), 10.f / 1920, 1e-7f);
    // A smaller window shows the same view: only the pixel size changes.
    Screen::SetSize(540, 960);
    ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {2 - 2.8125f, 8, 0});
    // Still divided by 1920 although the window is now 960 high, since reference pixels do not
    // follow the window size.
    EXPECT_NEAR(cam->worldUnitsPerReferencePixel(), 10.f / 1920, 1e-7f);
}

TEST_F(CameraTest, ReferencePixelsPlaceUIInTheWorld) {
    Camera* cam = MakeCamera({0, 0, -10}, 5);
    ExpectNear(cam->ReferenceToWorldPoint({540, 960, 10}), {0, 0, 0});
    // Reference y grows upwards, so (0, 0) is the bottom-left corner, whereas screen (0, 0) is the
    // top-left one.
    ExpectNear(cam->ReferenceToWorldPoint({0, 0, 10}), {-2.8125f, -5, 0});
    ExpectNear(cam->ReferenceToWorldPoint({1080, 1920, 10}), {2.8125f, 5, 0});
    // One unit is 1920 / 10 = 192 reference pixels, so (1, -1) lies 192 right of the centre and
    // 192 below it.
    ExpectNear(cam->WorldToReferencePoint({1, -1, 0}), {540 + 192, 960 - 192, 10}, 1e-2f);
    // A wider screen shows more reference pixels across, the same number up.
    Screen::SetSize(1920, 1920);
    // On a square screen the reference width equals the height of 1920, which moves the horizontal
    // centre from 540 to 960.
    ExpectNear(cam->ReferenceToWorldPoint({960, 1920, 10}), {0, 5, 0});
}

TEST_F(CameraTest, MainIsTheTaggedCameraAndTheDefaultViewStandsInForNone) {
    ExpectNear(Camera::MainScreenToWorld({540, 960}), {0, 0, 0});
    ExpectNear(Camera::MainScreenToWorld({0, 0}), {-2.8125f, 5, 0});
    Camera* other = MakeCamera({100, 0, -10}, 1, "Untagged");
    // With no tagged camera present, an untagged one serves as main.
    EXPECT_EQ(Camera::main(), other);
    Camera* main = MakeCamera({0, 50, -10}, 5);
    EXPECT_EQ(Camera::main(), main);
    ExpectNear(Camera::MainScreenToWorld({540, 960}), {0, 50, 0});
    main->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), other);
    Destroy(other->gameObject());
    // No frame runs between Destroy and this check, so a destroyed camera stops counting at once.
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ScreenFormsConvert) {
    EXPECT_EQ(Screen::ToViewport({0, 1920}), Vec2(0, 0));
    EXPECT_EQ(Screen::ToViewport({1080, 0}), Vec2(1, 1));
    // Viewport y runs upwards and screen y downwards: 1920 * (1 - 0.25) = 1440.
    EXPECT_EQ(Screen::FromViewport({0.5f, 0.25f}), Vec2(540, 1440));
    EXPECT_EQ(Screen::ToBottomLeft({10, 20}), Vec2(10, 1900));
    EXPECT_EQ(Screen::FromBottomLeft(Screen::ToBottomLeft({10, 20})), Vec2(10, 20));
}
