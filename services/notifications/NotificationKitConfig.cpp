/*
 * Turns the settings file, or the code defaults, into one cached and normalised settings object.
 * LoadOrDefault takes the asset from Load, copies its settings, repairs them, applies the
 * test-menu switch and warns about clashing ids. The asset and the finished settings are cached
 * separately, so replacing the asset must also drop the settings.
 */
#include "services/notifications/NotificationKitConfig.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace NotificationKit {
namespace {
constexpr int kFirstTimerId = 3001, kLastTimerId = 3007, kTestIdOffset = 4000;

void Fallback(std::string& field, const char* value) {
    if (field.empty()) field = value;
}

// Ids that replace each other on the device: repeated ids, and ids that meet the feature timers
// (3001 to 3007) or another item directly or through the test offset.
void WarnAboutIds(const NotificationKitConfig& c) {
    // Counts the items per id; empty entries are skipped here as they are by the users of the
    // catalogue.
    std::map<int, int> seen;
    for (const auto& item : c.notifications)
        if (item) ++seen[item->id];
    auto timer = [](int id) { return id >= kFirstTimerId && id <= kLastTimerId; };
    for (const auto& [id, count] : seen) {
        if (count > 1)
            eng::log::Warning("[NotificationKit] catalogue id " + std::to_string(id) + " is used by " +
                              std::to_string(count) + " items; each replaces the other on the device");
        if (timer(id))
            eng::log::Warning("[NotificationKit] catalogue id " + std::to_string(id) +
                              " is a feature timer's id; they replace each other on the device");
        // Test sends add 4000 to the id, so only ids from -999 to -993 land on a timer: -999 +
        // 4000 = 3001.
        if (timer(id + kTestIdOffset))
            eng::log::Warning("[NotificationKit] catalogue id " + std::to_string(id) + "'s test id " +
                              std::to_string(id + kTestIdOffset) + " is a feature timer's id");
        // For example, items 1001 and 5001 clash, because testing the first uses id 5001.
        if (seen.count(id + kTestIdOffset))
            eng::log::Warning("[NotificationKit] catalogue id " + std::to_string(id) + "'s test id " +
                              std::to_string(id + kTestIdOffset) + " is another item's id");
    }
}
}  // namespace

void NotificationKitConfig::Normalize() {
    Fallback(channelRecallId, "notif_recall");
    Fallback(channelRecallName, "提醒");
    Fallback(channelRecallDescription, "每日奖励与回归提醒");
    Fallback(channelPromoId, "notif_promo");
    Fallback(channelPromoName, "活动");
    Fallback(channelPromoDescription, "活动与礼包通知");
    Fallback(imageFolder, "Notifications/");
    if (maxImageEdge <= 0) maxImageEdge = 1024;
    if (maxImageBytes <= 0) maxImageBytes = 307200;
    // The encoder's quality is kept within 1 to 100; 0 or 101 becomes 85, while 1 and 100 stay.
    if (jpgQuality < 1 || jpgQuality > 100) jpgQuality = 85;
}

NotificationKitConfig& NotificationKitConfig::Instance() {
    return NotificationKitConfigAsset::LoadOrDefault();
}

void NotificationKitConfig::Reload() { NotificationKitConfigAsset::ClearCache(); }

std::string NotificationKitConfigAsset::ResourcePath() {
    return eng::paths::AssetsDir() + "/kits/" + DefaultResourceName + ".json";
}

std::shared_ptr<NotificationKitConfigAsset> NotificationKitConfigAsset::Load() {
    // Only a successful read is cached here, so a direct call after a failure tries the file
    // again.
    if (_cached) return _cached;
    std::ifstream in(ResourcePath(), std::ios::binary);
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (auto asset = eng::json::Read<NotificationKitConfigAsset>(text.str(), &error)) {
            _cached = std::make_shared<NotificationKitConfigAsset>(std::move(*asset));
            return _cached;
        }
        eng::log::Warning("[NotificationKit] " + ResourcePath() + " cannot be read (" + error +
                          "); the code defaults apply");
        return nullptr;
    }
    eng::log::Warning(
        "[NotificationKit] 没找到 Resources/NotificationKitConfig.asset —— "
        "如果你是从代码注入配置，忽略这条即可 ✓");
    return nullptr;
}

NotificationKitConfig& NotificationKitConfigAsset::LoadOrDefault() {
    // The result is cached even when it came from the defaults, so a missing file is not looked
    // for again until the caches are cleared. The returned reference belongs to this cache: do not
    // keep it across ClearCache or Inject.
    if (_cachedConfig) return *_cachedConfig;
    std::shared_ptr<NotificationKitConfigAsset> asset = Load();
    // The settings are copied, so the repairs below leave the cached asset's own fields as they
    // were read.
    auto config = std::make_shared<NotificationKitConfig>(asset ? asset->config : NotificationKitConfig{});
    config->Normalize();
    // The switch is read only when the settings are built; changing it later shows up after the
    // cache is dropped.
    config->showTestMenu = _testMenuSwitch;
    if (config->notifications.empty())
        eng::log::Warning("[NotificationKit] 配置里没有任何通知（notifications 为空）⇒ 不会排程 ✓");
    WarnAboutIds(*config);
    _cachedConfig = std::move(config);
    return *_cachedConfig;
}

void NotificationKitConfigAsset::ClearCache() {
    _cached.reset();
    _cachedConfig.reset();
}

void NotificationKitConfigAsset::Inject(std::shared_ptr<NotificationKitConfigAsset> asset) {
    _cached = std::move(asset);
    // Dropping the built settings makes the next LoadOrDefault derive them from the injected
    // asset. With an empty asset, Load goes back to the file.
    _cachedConfig.reset();
}

}  // namespace NotificationKit
