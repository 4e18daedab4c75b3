#include "services/NotifyManager.h"

#include "engine/store/Prefs.h"

NotifyManager::Service& NotifyManager::service() {
    static Service s;
    return s;
}

bool NotifyManager::IsEnabled() { return eng::Stores::Secure().GetBool(EnabledKey, true); }

void NotifyManager::SetEnabled(bool enabled) {
    eng::Stores::Secure().SetBool(EnabledKey, enabled);
    service().enabled = enabled;
}

void NotifyManager::RequestPermission() { ++service().permissionRequests; }

void NotifyManager::CancelAllNotifications() { ++service().cancelAllCalls; }
