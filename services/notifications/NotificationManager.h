#pragma once
// The notification kit: a layer over the device's local notification service on its own object
// "NotificationKit", made after the first scene and kept for the whole run. It registers the recall
// and promotion channels, asks for the permission to post, schedules the configured recall
// catalogue whenever the app leaves and cancels its every-exit items when it returns, and sends
// the game's own notifications with explicit ids (NotifyManager). Catalogue texts follow the game's
// language; an item may carry a large picture exported as JPEG into the data folder.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/platform/Notifications.h"
#include "engine/platform/Pictures.h"
#include "services/notifications/NotificationKitConfig.h"

namespace NotificationKit {

struct ResolvedText {
    std::string title;
    std::string text;
    std::string summary;
};

class NotificationManager : public eng::Component {
  public:
    static constexpr const char* PostNotificationsPermission = "android.permission.POST_NOTIFICATIONS";
    static constexpr int TestIdOffset = 4000;
    static constexpr const char* ScheduleDayKeyPrefix = "notif_sched_day_";
    static constexpr const char* ObjectName = "NotificationKit";

    // The global switch (only NotifyManager.SetEnabled changes it during a run) and the game's
    // language, both reset before the first scene.
    static inline bool Enabled = true;
    static inline std::function<std::string()> LanguageProvider;

    static void ResetStatics();
    // Once the first scene has loaded.
    static void Bootstrap();
    // Makes the kit's object when there is none, then returns the instance.
    static NotificationManager* Instance();
    static void EnsureInstance();
    // The instance, without making one.
    static NotificationManager* Existing() { return _instance.get(); }
    static bool HasInstance() { return _instance.get() != nullptr; }

    void Awake() override;
    void OnApplicationPause(bool paused) override { HandleBackgroundState(paused); }
    void OnApplicationFocus(bool focused) override { HandleBackgroundState(!focused); }

    void HandleBackgroundState(bool inBackground);
    void ScheduleRecall();
    void CancelRecall();
    void ScheduleCustom(int id, const std::string& title, const std::string& text, float delaySeconds,
                        bool usePromoChannel);
    void CancelCustom(int id);
    void CancelAll();
    void RequestPermission();
    void TryRequestPermission();
    bool HasPostPermission() const { return HasPermission(); }

    // The diagnostics of the test panel.
    const std::vector<std::shared_ptr<NotificationItemConfig>>& Catalog() const;
    void ScheduleTest(int id, float delaySeconds);
    std::string PreviewText(const NotificationItemConfig& item) const;
    bool HasImage(const NotificationItemConfig& item);
    long long GetImageBytes(const NotificationItemConfig& item);
    void ClearImageCache() { _exportedImages.clear(); }
    std::string StatusText() const;
    void RequestExactSchedulingPermission();

    // The picture of an item as a JPEG file in the data folder, exported once per name and run.
    std::optional<std::string> ExportImage(const std::string& name);

    // Helpers, public for their tests.
    static eng::NotificationImportance ParseImportance(const std::string& name,
                                                       eng::NotificationImportance fallback);
    static ResolvedText ResolveText(const NotificationItemConfig& item);
    static ResolvedText ResolveText(const NotificationItemConfig& item, const std::string& lang);
    static std::string CurrentLangCode();
    static std::string LangCodeOfSystemLanguage(const std::string& languageName);
    // The size a picture is scaled to: its longer edge at most maxEdge, each edge at least 1.
    static std::pair<int, int> ResampleSize(int width, int height, int maxEdge);
    static eng::Picture Resample(const eng::Picture& source, int maxEdge);
    // A configured picture name as a file name: anything but letters, digits, "-" and "_" becomes "_".
    static std::string SanitizeFileName(const std::string& name);

  private:
    bool HasPermission() const;
    eng::Notification BuildNotification(const NotificationItemConfig& item, float delaySeconds,
                                        bool showInForeground);
    const std::string& ChannelOf(bool promo) const;
    static eng::NotificationService& Service() { return eng::Notifications::Service(); }

    std::map<std::string, std::optional<std::string>> _exportedImages;
    std::optional<bool> _lastInBackground;
    static inline eng::Ref<NotificationManager> _instance;
};

}  // namespace NotificationKit
