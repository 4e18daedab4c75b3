/*
 * Keeps the notification switch in the encrypted store, mirrors it into an in-memory service that
 * merely counts permission and cancel calls, and gives the settings access through the UI outlets.
 */
#include "services/NotifyManager.h"

#include "engine/store/Prefs.h"
#include "framework/core/Features.h"
#include "framework/ui/UIOutlets.h"

NotifyManager::Service& NotifyManager::service() {
    // Created on first use and shared by all callers, so its counters run on for the life of the
    // process.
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

HARBOUR_FEATURE(NotifyManager) {
    features::AddManager<NotifyManager>("NotifyManager", features::Where::Screen);
    // The settings' notification switch.
    UIOutlets::NotifyEnabled = &NotifyManager::IsEnabled;
    UIOutlets::SetNotifyEnabled = &NotifyManager::SetEnabled;
    UIOutlets::RequestNotifyPermission = &NotifyManager::RequestPermission;
    UIOutlets::CancelAllNotifications = &NotifyManager::CancelAllNotifications;
}
