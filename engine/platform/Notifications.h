#pragma once
// Local device notifications: channels, the permission to post, sending with an explicit id
// (the same id replaces), cancelling, and exact scheduling.
//
// A phone's service keeps the schedule itself and shows each notification at its fire time, also
// while the app is not running. On the desktop and in tests the one implementation is the
// simulation below: it keeps the schedule in memory (it outlives a restart of the game inside one
// process, as the device's would), delivers due entries from a frame system on the wall clock, and
// hands each shown one to a presenter: the desktop's notification service where one answers
// (engine/platform/sdl), else the log.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

enum class NotificationImportance { None, Min, Low, Default, High, Max };
// "None", "Min", "Low", "Default", "High", "Max".
const char* ImportanceName(NotificationImportance importance);
// Every level, lowest first.
const std::vector<NotificationImportance>& AllImportances();

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
    bool canShowBadge = true;
    bool enableVibration = false;
    bool canBypassDnd = false;
    bool enableLights = false;
};

// The large-picture layout of an expanded notification.
struct BigPictureStyle {
    std::string largeIcon;  // empty: none
    std::string picture;    // file path of the picture
    std::string contentTitle;
    std::string contentDescription;
    std::string summaryText;
    bool showWhenCollapsed = false;
};

struct Notification {
    std::string title;
    std::string text;
    int64_t fireTime = 0;  // local date and time, as local seconds since 1970 (WallClock)
    bool autoCancel = true;
    bool showInForeground = false;
    std::optional<BigPictureStyle> bigPicture;
};

enum class PermissionStatus { NotRequested, Denied, Granted };

class NotificationService {
  public:
    virtual ~NotificationService() = default;
    // Creates or updates a channel; throws std::runtime_error when the system refuses it.
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    virtual PermissionStatus Permission(const std::string& permission) = 0;
    // Raises the system's request for a runtime permission; the answer comes later.
    virtual void RequestPermission(const std::string& permission) = 0;
    // Schedules a notification on a channel; an entry of the same id (scheduled or shown) is replaced.
    virtual void Send(int id, const Notification& notification, const std::string& channelId) = 0;
    virtual void Cancel(int id) = 0;
    virtual void CancelAll() = 0;
    virtual void RequestExactScheduling() = 0;
    virtual bool UsesExactScheduling() = 0;
};

struct ScheduledNotification {
    int id = 0;
    Notification notification;
    std::string channel;
    int64_t sentAt = 0;  // local seconds when it was sent
};

class SimulatedNotifications : public NotificationService {
  public:
    // Shows a due notification; true when something outside the log showed it.
    using Presenter = std::function<bool(const ScheduledNotification&)>;

    void RegisterChannel(const NotificationChannel& channel) override;
    PermissionStatus Permission(const std::string& permission) override;
    void RequestPermission(const std::string& permission) override;
    void Send(int id, const Notification& notification, const std::string& channelId) override;
    void Cancel(int id) override;
    void CancelAll() override;
    void RequestExactScheduling() override;
    bool UsesExactScheduling() override { return exact_; }

    // Scripting. A non-empty message makes every channel registration fail with it.
    void FailChannelRegistration(std::string message) { channelFailure_ = std::move(message); }
    // What the user answers to the next permission requests (default: grants).
    void SetPermissionAnswer(bool grant) { grantOnRequest_ = grant; }
    void SetPermission(const std::string& permission, PermissionStatus status);
    void SetExactSchedulingAnswer(bool grant) { grantExact_ = grant; }

    // Inspection.
    const std::vector<NotificationChannel>& channels() const { return channels_; }
    const NotificationChannel* FindChannel(const std::string& id) const;
    // Waiting to fire, in send order.
    const std::vector<ScheduledNotification>& schedule() const { return schedule_; }
    const ScheduledNotification* Find(int id) const;
    // Shown and not dismissed, in the order shown.
    const std::vector<ScheduledNotification>& tray() const { return tray_; }
    const ScheduledNotification* FindShown(int id) const;
    int permissionRequests() const { return permissionRequests_; }
    int exactRequests() const { return exactRequests_; }
    int cancelAllCalls() const { return cancelAllCalls_; }
    // Every operation in order, one line each ("send 3001 notif_recall at 2027-01-04 10:00:00").
    const std::vector<std::string>& operations() const { return operations_; }
    // Due entries dropped because the app was in the foreground and they were not to show there.
    int droppedInForeground() const { return dropped_; }

    // Moves every entry due at `now` (local seconds) to the tray through the presenter; one that
    // is not to be shown in the foreground is dropped while `inForeground`.
    void Advance(int64_t now, bool inForeground);
    void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
    // The JSON dump of the schedule, rewritten on each change; empty path: none.
    void SetDumpPath(std::string path);
    const std::string& dumpPath() const { return dumpPath_; }
    std::string DumpJson() const;

  private:
    void Changed();
    void Note(std::string line);

    std::vector<NotificationChannel> channels_;
    std::vector<ScheduledNotification> schedule_;
    std::vector<ScheduledNotification> tray_;
    std::vector<std::pair<std::string, PermissionStatus>> permissions_;
    std::vector<std::string> operations_;
    std::string channelFailure_;
    std::string dumpPath_;
    Presenter presenter_;
    bool grantOnRequest_ = true;
    bool grantExact_ = true;
    bool exact_ = false;
    int permissionRequests_ = 0;
    int exactRequests_ = 0;
    int cancelAllCalls_ = 0;
    int dropped_ = 0;
};

class Notifications {
  public:
    // The device's service: the simulation unless another was set.
    static NotificationService& Service();
    // The simulation when it is the service, else null.
    static SimulatedNotifications* Simulated();
    // Installs a fresh simulation (tests start from an empty device) and returns it.
    static SimulatedNotifications& UseSimulation();
    static void SetService(std::unique_ptr<NotificationService> service);
    // Installs the frame system that delivers due notifications on the wall clock (again after
    // Engine::Reset), and points the simulation's dump at "notifications.json" in the data folder.
    static void Install();
    // How the simulation presents a due notification when no desktop presenter is set: the log.
    static void SetDesktopPresenter(SimulatedNotifications::Presenter presenter);
    // The local date and time of local seconds, "yyyy-MM-dd HH:mm:ss".
    static std::string FormatLocal(int64_t localSeconds);
};

}  // namespace eng
