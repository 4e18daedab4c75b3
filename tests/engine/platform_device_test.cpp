/*
 * Checks what the device and haptics calls do on a desktop: which addresses are opened, the
 * clipboard, the quit request, locale names and haptic feedback. The fixture resets the engine and
 * selects the backends before each test, because these are shared by the process. Results are read
 * from return values, from captured log lines or from a counting backend.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/Haptics.h"

using namespace eng;

namespace {

class DeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Device::UseNullBackend();
        Haptics::UseLogBackend();
    }
    void TearDown() override { Engine::Reset(); }
};

struct AddressCase {
    const char* url;
    bool opened;
};

class AddressTable : public DeviceTest, public ::testing::WithParamInterface<AddressCase> {};

// Each refusal must also be logged: the word appears exactly when the call returns false.
TEST_P(AddressTable, OnlyWebAddressesAreOpened) {
    log::Capture cap;
    EXPECT_EQ(Device::OpenURL(GetParam().url), GetParam().opened);
    EXPECT_EQ(cap.Contains("refused"), !GetParam().opened);
}

// The scheme is matched without regard to case, and a web scheme alone does not suffice: an
// address with no host or with a space is refused. Cases are named by index, case0 to case8, since
// test names cannot hold the punctuation of a URL.
INSTANTIATE_TEST_SUITE_P(
    Urls, AddressTable,
    ::testing::Values(AddressCase{"https://example.org/store?id=1", true},
                      AddressCase{"http://example.org", true}, AddressCase{"HTTPS://EXAMPLE.ORG", true},
                      AddressCase{"file:///etc/passwd", false}, AddressCase{"javascript:alert(1)", false},
                      AddressCase{"market://details?id=x", false}, AddressCase{"https://", false},
                      AddressCase{"https://exa mple.org", false}, AddressCase{"", false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(DeviceTest, ClipboardQuitAndLocale) {
    Device::SetClipboard("player-42");
    EXPECT_EQ(Device::GetClipboard(), "player-42");
    EXPECT_FALSE(Engine::quitRequested());
    Device::Quit();
    EXPECT_TRUE(Engine::quitRequested());
    // The encoding after the dot is cut off, a dash becomes an underscore and the region is put in
    // upper case. C and POSIX name no language and give an empty string.
    EXPECT_EQ(Device::NormalizeLocale("de_DE.UTF-8"), "de_DE");
    EXPECT_EQ(Device::NormalizeLocale("zh-tw"), "zh_TW");
    EXPECT_EQ(Device::NormalizeLocale("ja"), "ja");
    EXPECT_EQ(Device::NormalizeLocale("C.UTF-8"), "");
    EXPECT_EQ(Device::NormalizeLocale("POSIX"), "");
    // The value depends on the machine, so only its presence is checked.
    EXPECT_FALSE(Device::SystemLanguage().empty());
}

TEST_F(DeviceTest, HapticsAreLoggedOnTheDesktop) {
    log::Capture cap;
    Haptics::LightImpact();
    Haptics::MediumImpact();
    Haptics::HeavyImpact();
    Haptics::Warning();
    Haptics::StopAll();
    for (const char* line :
         {"[Haptics] light", "[Haptics] medium", "[Haptics] heavy", "[Haptics] warning", "[Haptics] stop"})
        EXPECT_TRUE(cap.Contains(line)) << line;
    int played = 0;
    // Replaces the log backend, so the next impact goes to the counter.
    Haptics::SetBackend({[&](HapticPreset) { ++played; }, nullptr});
    Haptics::LightImpact();
    EXPECT_EQ(played, 1);
}

}  // namespace
