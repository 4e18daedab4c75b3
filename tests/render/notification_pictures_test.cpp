// The desktop side of notification pictures and delivery: SDL2_image decodes a picture, the box
// filter scales it, IMG_SaveJPG encodes it, and the file reads back at its new size; without a
// session message bus a due notification is logged, not lost.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/Notifications.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Pictures.h"
#include "engine/platform/sdl/SdlNotifications.h"
#include "support/TempDir.h"

namespace {

// A picture of `w` x `h`: red grows left to right, blue top to bottom, alpha half.
void WritePng(const std::string& path, int w, int h) {
    // RGBA32 names the byte order in memory, red first on any machine, so the loop can write the
    // channels as p[0] to p[3].
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stepped by the pitch, which is in bytes and may be more than four times the
            // width.
            uint8_t* p = px + y * s->pitch + x * 4;
            // Dividing by w - 1 lets the last column reach the full 255; a picture one pixel wide
            // or high would divide by zero, so both sides must be at least 2.
            p[0] = static_cast<uint8_t>(x * 255 / (w - 1));
            p[1] = 100;
            p[2] = static_cast<uint8_t>(y * 255 / (h - 1));
            p[3] = 128;
        }
    // A failed ASSERT here only returns from this helper; the calling test carries on and stops at
    // its own check of the loaded picture.
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

TEST(NotificationPictures, DecodeScaleEncodeAndReadBackThroughSdlImage) {
    TempDir dir;
    eng::sdl::InstallNotifications();
    const std::string png = dir.File("wide.png");
    WritePng(png, 2048, 1024);
    std::optional<eng::Picture> source = eng::Pictures::Codec().Load(png);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->width, 2048);
    EXPECT_EQ(source->height, 1024);
    EXPECT_FALSE(eng::Pictures::Codec().Load(dir.File("missing.png")));

    const eng::Picture scaled = eng::BoxResample(*source, 1024, 512);
    const std::vector<uint8_t> good = eng::Pictures::Codec().EncodeJpeg(scaled, 95);
    const std::vector<uint8_t> poor = eng::Pictures::Codec().EncodeJpeg(scaled, 10);
    // The length is asserted first because the checks below index from both ends: a JPEG opens
    // with the marker FF D8 and closes with FF D9.
    ASSERT_GT(good.size(), 100u);
    EXPECT_EQ(good[0], 0xFF);
    EXPECT_EQ(good[1], 0xD8);
    EXPECT_EQ(good[good.size() - 2], 0xFF);
    EXPECT_EQ(good[good.size() - 1], 0xD9);
    EXPECT_GT(good.size(), poor.size()) << "a higher quality keeps more";

    // The data folder has to point at the temporary one before the write, or the file would land
    // wherever the previous setting led.
    eng::paths::SetDataDir(dir.path());
    std::string error;
    std::optional<std::string> path = eng::Pictures::WriteDataFile("wide.jpg", good, error);
    ASSERT_TRUE(path) << error;
    SDL_Surface* back = IMG_Load(path->c_str());
    ASSERT_NE(back, nullptr) << IMG_GetError();
    EXPECT_EQ(back->w, 1024);
    EXPECT_EQ(back->h, 512);
    // Converting to RGB24 fixes three bytes a pixel in a known order, whatever layout the decoder
    // chose.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGB24, 0);
    // Row 256, column 1000 of the half-size picture covers source columns 2000 and 2001 and rows
    // 512 and 513. Red is then about 2000.5 * 255 / 2047 = 249 and blue about 512.5 * 255 / 1023 =
    // 128; the margin of 8 takes up rounding and JPEG loss.
    const auto* p = static_cast<const uint8_t*>(rgb->pixels) + 256 * rgb->pitch + 1000 * 3;
    EXPECT_NEAR(p[0], 249, 8) << "red at the right edge";
    EXPECT_NEAR(p[1], 100, 8);
    EXPECT_NEAR(p[2], 128, 8) << "blue half way down";
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(back);
    eng::Pictures::UseFake();
}

TEST(DesktopNotifications, WithoutASessionBusEachDueNotificationIsLogged) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // The value is copied before unsetenv, since the pointer from getenv need not stay valid once
    // the environment changes.
    const std::string saved = bus ? bus : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    eng::sdl::InstallNotifications();
    eng::SimulatedNotifications& sim = eng::Notifications::UseSimulation();
    eng::log::Capture log;
    eng::Notification n;
    n.title = "Quaymere";
    for (int id : {3001, 3002}) {
        n.text = "due " + std::to_string(id);
        sim.Send(id, n, "notif_recall");
    }
    sim.Advance(1, false);
    EXPECT_TRUE(log.Contains("[Notifications] #3001 Quaymere: due 3001"));
    EXPECT_TRUE(log.Contains("[Notifications] #3002 Quaymere: due 3002"));
    EXPECT_EQ(sim.tray().size(), 2u);
    // The checks above are EXPECTs, so a failure still reaches this restoring of the process-wide
    // state. A variable that was unset or empty at the start is left unset.
    if (!saved.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    eng::Notifications::SetDesktopPresenter(nullptr);
    eng::Notifications::UseSimulation();
    eng::Pictures::UseFake();
}

}  // namespace
