#pragma once
// The notification kit's settings: the recall catalogue, the two channels and the picture export,
// read from the "NotificationKitConfig" asset among the app's resources, with defaults in code.
#include <memory>
#include <string>
#include <vector>

#include "engine/util/Json.h"

namespace NotificationKit {

// One language's texts of a catalogue item.
struct LocalizedText {
    std::string lang = "en";  // compared without regard to case
    std::string title;
    std::string text;
    std::string summaryText;
    HARBOUR_RECORD(LocalizedText, lang, title, text, summaryText)
};

// One catalogue notification.
struct NotificationItemConfig {
    int id = 1001;  // also names its day stamp
    std::string title;
    std::string text;
    std::string summaryText;
    std::string image;  // a shipped picture under imageFolder; empty: none
    float delayHours = 24;
    bool promo = false;      // promotion channel, else recall
    int onlyOnWeekday = -1;  // negative: any day; 0 Sunday .. 6 Saturday: that weekday only
    std::vector<LocalizedText> localized;
    bool rescheduleOnEveryExit = false;  // else at most once per local day
    HARBOUR_RECORD(NotificationItemConfig, id, title, text, summaryText, image, delayHours, promo,
                   onlyOnWeekday, localized, rescheduleOnEveryExit)
};

struct NotificationKitConfig {
    bool enabled = true;
    bool showTestMenu = true;
    bool autoRequestPermission = true;
    std::string channelRecallId = "notif_recall";
    std::string channelRecallName = "游戏提醒";
    std::string channelRecallDescription = "每日奖励与回归提醒";
    std::string channelRecallImportance = "Default";
    bool channelRecallCanShowBadge = true;
    bool channelRecallEnableVibration = false;
    std::string channelPromoId = "notif_promo";
    std::string channelPromoName = "活动与礼包";
    std::string channelPromoDescription = "活动与礼包通知，可单独关闭";
    std::string channelPromoImportance = "Low";
    bool channelPromoCanShowBadge = false;
    bool channelPromoEnableVibration = false;
    std::string imageFolder = "Notifications/";
    int maxImageEdge = 1024;
    int maxImageBytes = 307200;
    int jpgQuality = 85;
    std::vector<std::shared_ptr<NotificationItemConfig>> notifications;
    HARBOUR_RECORD(NotificationKitConfig, enabled, showTestMenu, autoRequestPermission, channelRecallId,
                   channelRecallName, channelRecallDescription, channelRecallImportance,
                   channelRecallCanShowBadge, channelRecallEnableVibration, channelPromoId, channelPromoName,
                   channelPromoDescription, channelPromoImportance, channelPromoCanShowBadge,
                   channelPromoEnableVibration, imageFolder, maxImageEdge, maxImageBytes, jpgQuality,
                   notifications)

    // Fills the fallbacks into empty or invalid fields.
    void Normalize();
    // The cached settings (NotificationKitConfigAsset::LoadOrDefault).
    static NotificationKitConfig& Instance();
    // Drops the caches; the next read loads again.
    static void Reload();
};

// The configuration data asset: one field, the settings.
struct NotificationKitConfigAsset {
    static constexpr const char* DefaultResourceName = "NotificationKitConfig";
    NotificationKitConfig config;
    HARBOUR_RECORD(NotificationKitConfigAsset, config)

    // The asset file among the app's resources.
    static std::string ResourcePath();
    // The asset, loaded once (nothing when it is missing or cannot be read, with a warning).
    static std::shared_ptr<NotificationKitConfigAsset> Load();
    // The normalised settings, cached.
    static NotificationKitConfig& LoadOrDefault();
    static void ClearCache();
    // Settings given from code instead of the shipped file (tests, tools); kept until ClearCache.
    static void Inject(std::shared_ptr<NotificationKitConfigAsset> asset);
    // The --notification-test-menu switch: the test panel shows only while it is on, whatever
    // the asset says.
    static void SetTestMenuSwitch(bool on) { _testMenuSwitch = on; }
    static bool testMenuSwitch() { return _testMenuSwitch; }

  private:
    static inline std::shared_ptr<NotificationKitConfigAsset> _cached;
    static inline std::shared_ptr<NotificationKitConfig> _cachedConfig;
    static inline bool _testMenuSwitch = false;
};

}  // namespace NotificationKit
