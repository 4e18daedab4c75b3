#pragma once
// The player's notification switch and the device notification service, in their least form:
// the switch is stored, and the service is a flag and two counters that tests read. Nothing is
// scheduled.
#include "framework/core/Singleton.h"

class NotifyManager : public Singleton<NotifyManager> {
  public:
    static constexpr const char* EnabledKey = "notify_enabled";

    // The stored switch (encrypted store), on when never set.
    static bool IsEnabled();
    // Stores the switch and sets the notification service's global switch to it.
    static void SetEnabled(bool enabled);
    // Asks the device for permission to post notifications.
    static void RequestPermission();
    // Cancels every scheduled notification of the game.
    static void CancelAllNotifications();

    // The stand-in notification service.
    struct Service;
    static Service& service();
};

struct NotifyManager::Service {
    bool enabled = true;
    int permissionRequests = 0;
    int cancelAllCalls = 0;
};
