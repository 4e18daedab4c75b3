/*
 * Keeps the pending timer notifications in step with the app leaving and returning. Pause and
 * focus callbacks both feed HandleBackgroundState; leaving leads through SetNotfyTime to
 * ScheduleTimers, which reads the features' end times, and returning cancels by id. The stored
 * switch decides, and Start and SetEnabled copy it to the kit's global flag. The kit is looked up
 * with Existing(), so requests are dropped while there is none.
 */
#include "services/notifications/NotifyManager.h"

#include <exception>

#include "data/state/AccessData.h"
#include "data/state/ActivityManager.h"
#include "data/state/GoodsManager.h"
#include "engine/store/Prefs.h"
#include "framework/core/Features.h"
#include "framework/ui/UIOutlets.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ships/ParkingManager.h"
#include "services/notifications/FeatureTimers.h"
#include "services/notifications/NotificationManager.h"

using NotificationKit::NotificationManager;

void NotifyManager::Start() {
    // A function rather than a fixed code, so a language change during the run is picked up at the
    // next call.
    NotificationManager::LanguageProvider = [] { return Localization::CurrentLanguageCode(); };
    // The switch holds across launches: the kit's global switch starts on at every launch, so the
    // stored choice is applied to it here, before the first departure.
    NotificationManager::Enabled = IsEnabled();
    eng::KeyValueStore& store = eng::Stores::Secure();
    // A missing flag reads as false and true is stored afterwards, so the cleanup belongs to one
    // launch only.
    if (!store.GetBool(CleanupKey, false)) {
        if (NotificationManager* kit = NotificationManager::Existing()) kit->CancelAll();
        store.SetBool(CleanupKey, true);
    }
}

bool NotifyManager::IsEnabled() { return eng::Stores::Secure().GetBool(EnabledKey, true); }

void NotifyManager::SetEnabled(bool enabled) {
    eng::Stores::Secure().SetBool(EnabledKey, enabled);
    NotificationManager::Enabled = enabled;
}

void NotifyManager::RequestPermission() {
    if (NotificationManager* kit = NotificationManager::Existing()) kit->RequestPermission();
}

void NotifyManager::CancelAllNotifications() {
    NotificationManager* kit = NotificationManager::Existing();
    if (!kit) return;
    kit->CancelAll();
    CancelTimerNotifications();
}

void NotifyManager::CancelTimerNotifications() {
    NotificationManager* kit = NotificationManager::Existing();
    if (!kit) return;
    // Goes through the fixed ids instead of a record of what was scheduled, so ids left by an
    // earlier run are covered too.
    for (int id : AllNotifyIds) kit->CancelCustom(id);
}

void NotifyManager::HandleBackgroundState(bool inBackground) {
    // One departure can raise both a pause and a focus loss; the second reports the same state and
    // stops here. The value starts empty, so the first report always gets through.
    if (_lastInBackground && *_lastInBackground == inBackground) return;
    _lastInBackground = inBackground;
    if (!inBackground)
        CancelTimerNotifications();
    else if (IsEnabled())
        SetNotfyTime();
}

void NotifyManager::SetNotfyTime() {
    if (!NotificationManager::Existing()) return;
    // Cancelling comes before the switch check, so nothing stays pending when the switch is off.
    // It also removes notifications for timers that ScheduleTimers now skips.
    CancelTimerNotifications();
    if (!IsEnabled()) return;
    // An exception ends the scheduling at that timer: the ones already scheduled stay, the later
    // ones are left out, and the pause callback carries on.
    try {
        ScheduleTimers();
    } catch (const std::exception& e) {
        eng::log::Error(std::string("[NotifyManager] SetNotfyTime 异常（部分通知可能未排）：") + e.what());
    }
}

void NotifyManager::ScheduleTimers() {
    NotificationManager* kit = NotificationManager::Existing();
    const double now = Utility::TimeRelate::GetCurrentTimeInSeconds();
    auto schedule = [&](int id, double fireTime, const char* key) {
        const double delay = fireTime - now;
        // Refuses ended timers and, through the negated test, NaN as well. With now at 1000, a
        // fire time of 1000 is skipped and 1090 gives 90 seconds.
        if (!(delay > 0)) return;
        // The subtraction is done in double and only the delay is narrowed, since a float loses
        // whole seconds above 16,777,216. The text is translated now, so it keeps the language in
        // use at departure.
        kit->ScheduleCustom(id, GameTitle, Localization::Get(key), static_cast<float>(delay), false);
    };
    const FeatureTimers& timers = FeatureTimers::Current();
    if (std::optional<double> truck = timers.TruckProgressTime()) schedule(NotifyTruck, *truck, TruckText);
    schedule(NotifyRoulette, timers.RouletteRefreshTime(), RouletteText);
    schedule(NotifyMysticStore, timers.MysticStoreRefreshTime(), MysticStoreText);
    // A job ends at its start plus its duration: 5000 + 600 fires at 5600. Without a progressing
    // job there is nothing to schedule.
    if (GoodsManager* goods = GoodsManager::Instance())
        if (auto job = goods->GetMakeByType(GoodsManager::E_MakeState::Progressing))
            schedule(NotifyWorkShop, job->startTime + job->duration, WorkShopText);
    schedule(NotifyMonsterStart, ActivityManager::GetActivityStartTime(GameData::E_Activity::Monster),
             MonsterStartText);
    schedule(NotifyMonsterEnd, ActivityManager::GetActivityEndTime(GameData::E_Activity::Monster),
             MonsterEndText);
    // The end time is read only while a berth is in progress, so a stored time without one doesn't
    // raise a notification.
    if (ParkingManager* berths = ParkingManager::Instance())
        if (berths->GetProgressPlace())
            schedule(NotifyParkingPlace, AccessData::GetParkingPlaceADEndTime(), ParkingPlaceText);
}

HARBOUR_FEATURE(NotifyManager) {
    features::AddManager<NotifyManager>("NotifyManager", features::Where::Screen);
    // The settings' notification switch.
    UIOutlets::NotifyEnabled = &NotifyManager::IsEnabled;
    // The outlets take static methods, so the settings can call them without holding an instance
    // of this manager.
    UIOutlets::SetNotifyEnabled = &NotifyManager::SetEnabled;
    UIOutlets::RequestNotifyPermission = &NotifyManager::RequestPermission;
    UIOutlets::CancelAllNotifications = &NotifyManager::CancelAllNotifications;
}
