#pragma once
// The game's running timers as local device notifications while the player is away: when the app
// leaves, one notification for each of seven feature timers that ends while away (the delivery
// truck back, the lucky spin refreshed, the mystic store restocked, the workshop job done, the sea
// monsters arriving and leaving, the berth construction done); when it returns, they are cancelled.
// It also owns the player's notification switch, which the settings toggle reads and writes.
// Everything goes through the notification kit.
#include <optional>

#include "framework/core/Singleton.h"

class NotifyManager : public Singleton<NotifyManager> {
  public:
    static constexpr const char* GameTitle = "Quaymere";
    static constexpr const char* EnabledKey = "notify_enabled";
    static constexpr const char* CleanupKey = "notify_gley_cleanup";

    static constexpr int NotifyTruck = 3001;
    static constexpr int NotifyRoulette = 3002;
    static constexpr int NotifyMysticStore = 3003;
    static constexpr int NotifyWorkShop = 3004;
    static constexpr int NotifyMonsterStart = 3005;
    static constexpr int NotifyMonsterEnd = 3006;
    static constexpr int NotifyParkingPlace = 3007;
    static constexpr int AllNotifyIds[] = {3001, 3002, 3003, 3004, 3005, 3006, 3007};

    // The text keys of the seven notifications, in id order.
    static constexpr const char* TruckText = "Delivery completed! Get ready to claim your rewards!";
    static constexpr const char* RouletteText = "The Wheel of Fortune is back! New luck awaits you!";
    static constexpr const char* MysticStoreText =
        "The store has been restocked! New treasures are waiting for you!";
    static constexpr const char* WorkShopText = "Crafting complete! New items are ready for you!";
    static constexpr const char* MonsterStartText = "Monsters are coming! Get ready to fight!";
    static constexpr const char* MonsterEndText = "The monsters have been defeated! Victory is ours!";
    static constexpr const char* ParkingPlaceText = "Dock space unlocked! More room for more ships!";

    void Start() override;
    void OnApplicationPause(bool paused) override { HandleBackgroundState(paused); }
    void OnApplicationFocus(bool focused) override { HandleBackgroundState(!focused); }

    // The stored switch (encrypted store), on when never set.
    static bool IsEnabled();
    // Stores the switch and sets the kit's global switch to it; schedules and cancels nothing.
    static void SetEnabled(bool enabled);
    // Asks for the permission to post, every time (when the kit exists).
    static void RequestPermission();
    // Every pending notification of the app, the kit's catalogue included, then the seven ids.
    static void CancelAllNotifications();

    void HandleBackgroundState(bool inBackground);
    // Cancels the seven notifications and, while the switch is on, schedules them again.
    void SetNotfyTime();

  private:
    static void CancelTimerNotifications();
    void ScheduleTimers();
    std::optional<bool> _lastInBackground;
};
