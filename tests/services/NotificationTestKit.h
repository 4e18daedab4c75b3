/*
 * Runs the notification kit against simulated device parts and an injected four-item catalogue, so
 * a test depends on neither the real clock nor a shipped configuration. The backends, the
 * catalogue and the kit's statics are process-wide, so SetUp replaces them before each test and
 * TearDown puts neutral ones back for the next. SetUp does not call Kit() itself, which leaves a
 * test free to change the clock, the device or Config() before its own first call. The helpers
 * ahead of the fixture build the catalogue and the picture path that SetUp feeds in.
 */
#pragma once
// Shared pieces of the notification tests: a clean engine and store in a temporary data folder,
// a fresh simulated device with the permission granted, the fake picture codec, a fixed wall
// clock, and a small catalogue given to the kit from code.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/Notifications.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Pictures.h"
#include "engine/store/Prefs.h"
#include "engine/util/WallClock.h"
#include "services/notifications/NotificationKitConfig.h"
#include "services/notifications/NotificationManager.h"
#include "support/TempDir.h"

namespace notifytest {

using NotificationKit::LocalizedText;
using NotificationKit::NotificationItemConfig;
using NotificationKit::NotificationKitConfig;
using NotificationKit::NotificationKitConfigAsset;
using NotificationKit::NotificationManager;

constexpr const char* kPermission = NotificationManager::PostNotificationsPermission;
// 2027-01-04 09:00:00 local, a Monday.
constexpr int64_t kMonday9 = 1799053200;

// Answers the locale question with the string it was given. The clipboard and URL calls do
// nothing, so a test leaves the machine it runs on alone.
class FixedLocale : public eng::DeviceBackend {
  public:
    explicit FixedLocale(std::string locale) : locale_(std::move(locale)) {}
    void SetClipboard(const std::string&) override {}
    std::string GetClipboard() override { return {}; }
    bool OpenURL(const std::string&) override { return false; }
    std::string PreferredLocale() override { return locale_; }

  private:
    std::string locale_;
};

// The body is made from the title, so "Treasure week" carries the text "Treasure week body" and a
// test can tell which item a notification came from.
inline std::shared_ptr<NotificationItemConfig> Item(int id, const std::string& title, bool everyExit,
                                                    float delayHours = 24) {
    auto item = std::make_shared<NotificationItemConfig>();
    item->id = id;
    item->title = title;
    item->text = title + " body";
    item->delayHours = delayHours;
    item->rescheduleOnEveryExit = everyExit;
    return item;
}

// An every-exit item, a once-a-day item, a Monday item and a promotion item with a picture.
inline std::shared_ptr<NotificationKitConfigAsset> SmallCatalogue() {
    auto asset = std::make_shared<NotificationKitConfigAsset>();
    NotificationKitConfig& c = asset->config;
    c.showTestMenu = false;
    c.notifications.push_back(Item(1101, "Ships are back", true, 8));
    auto daily = Item(1001, "Your harbour misses you", false, 24);
    daily->localized.push_back({"zh", "港口想你了", "鱼儿上钩了", ""});
    c.notifications.push_back(daily);
    // Two hours after kMonday9 is 11:00 on the same Monday, so from the fixture's starting time
    // the delay alone does not carry this item off its weekday.
    auto monday = Item(1201, "A fresh week of fishing", false, 2);
    monday->onlyOnWeekday = 1;
    c.notifications.push_back(monday);
    auto promo = Item(1301, "Treasure week", false, 4);
    promo->promo = true;
    promo->image = "treasure";
    promo->summaryText = "Open the chest";
    c.notifications.push_back(promo);
    return asset;
}

// The path the kit loads the promotion item's picture from.
inline std::string PicturePath(const std::string& name, const std::string& folder = "Notifications/") {
    // Nothing is put between folder and name, so a folder passed in must end with its own slash.
    return eng::paths::AssetsDir() + "/" + folder + name + ".png";
}

class NotificationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Engine::Reset();
        eng::log::SetEcho(false);
        eng::paths::SetDataDir(dir.path());
        // A store that does not open ends SetUp here, and gtest then skips the test body but still
        // runs TearDown.
        ASSERT_TRUE(eng::Stores::Open(dir.path()));
        clock = std::make_shared<eng::FakeWallClock>(kMonday9);
        eng::WallClock::SetSource(clock);
        device = &eng::Notifications::UseSimulation();
        device->SetPermission(kPermission, eng::PermissionStatus::Granted);
        pictures = &eng::Pictures::UseFake();
        // The path must match the promotion item's image, "treasure", or the fake codec has no
        // picture registered for it.
        pictures->Add(PicturePath("treasure"), 2048, 1024);
        eng::Device::SetBackend(std::make_unique<FixedLocale>("en_US"));
        NotificationManager::ResetStatics();
        NotificationKitConfigAsset::SetTestMenuSwitch(false);
        NotificationKitConfigAsset::Inject(SmallCatalogue());
    }
    void TearDown() override {
        // The engine is emptied first, while the simulated device, pictures and clock it ran with
        // are still in place.
        eng::Engine::Reset();
        NotificationKitConfigAsset::ClearCache();
        NotificationKitConfigAsset::SetTestMenuSwitch(false);
        NotificationManager::ResetStatics();
        eng::Notifications::UseSimulation();
        eng::Pictures::UseFake();
        eng::Device::UseNullBackend();
        eng::WallClock::ResetSource();
        // The store is closed before the fixture's members are destroyed, so its folder, held by
        // dir, is still there at this point.
        eng::Stores::Close();
        eng::log::SetEcho(true);
    }
    NotificationKitConfig& Config() { return NotificationKitConfig::Instance(); }
    NotificationManager* Kit() { return NotificationManager::Instance(); }

    TempDir dir;
    std::shared_ptr<eng::FakeWallClock> clock;
    eng::SimulatedNotifications* device = nullptr;
    eng::FakePictureCodec* pictures = nullptr;
};

}  // namespace notifytest
