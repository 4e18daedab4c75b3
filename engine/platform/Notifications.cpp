/*
 * Holds the process's one notification service and implements the in-memory simulation used until
 * another is set. Send puts an entry on the schedule; Advance, run at the end of each frame after
 * Install, takes due entries off it and either shows them, moving them to the tray, or drops them.
 * Operations leave a line in a log as they happen, and changes to the schedule are written out as
 * JSON once a dump path is set.
 */
#include "engine/platform/Notifications.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Paths.h"
#include "engine/util/WallClock.h"

namespace eng {
namespace {

struct NotificationState {
    // Empty until first asked for; Service fills it with a simulation.
    std::unique_ptr<NotificationService> service;
    // Kept apart from the service so that each simulation made later receives it too.
    SimulatedNotifications::Presenter desktop;
    Ref<Object> sentinel;  // gone after Engine::Reset: the system must be added again
};
NotificationState& S() {
    static NotificationState s;
    return s;
}

template <class List, class Pred>
void EraseIf(List& list, Pred pred) {
    list.erase(std::remove_if(list.begin(), list.end(), pred), list.end());
}

}  // namespace

const char* ImportanceName(NotificationImportance importance) {
    switch (importance) {
        case NotificationImportance::None:
            return "None";
        case NotificationImportance::Min:
            return "Min";
        case NotificationImportance::Low:
            return "Low";
        case NotificationImportance::Default:
            return "Default";
        case NotificationImportance::High:
            return "High";
        case NotificationImportance::Max:
            return "Max";
    }
    return "Default";
}

const std::vector<NotificationImportance>& AllImportances() {
    static const std::vector<NotificationImportance> all{
        NotificationImportance::None,    NotificationImportance::Min,  NotificationImportance::Low,
        NotificationImportance::Default, NotificationImportance::High, NotificationImportance::Max};
    return all;
}

std::string Notifications::FormatLocal(int64_t localSeconds) {
    LocalTimeParts p = WallClock::LocalParts(localSeconds);
    // An ordinary time takes 19 characters and the terminator; snprintf cuts off anything beyond
    // the buffer.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d %02d:%02d:%02d", static_cast<long long>(p.year), p.month,
                  p.day, p.hour, p.minute, p.second);
    return buf;
}

// ---- the simulation ----------------------------------------------------------------------------

void SimulatedNotifications::Note(std::string line) { operations_.push_back(std::move(line)); }

void SimulatedNotifications::RegisterChannel(const NotificationChannel& channel) {
    // A scripted failure is noted and thrown before the channel list is touched, so the refused
    // channel is not registered and an earlier one of that id stays as it was.
    if (!channelFailure_.empty()) {
        Note("channel " + channel.id + " refused");
        throw std::runtime_error(channelFailure_);
    }
    Note("channel " + channel.id);
    for (NotificationChannel& c : channels_)
        if (c.id == channel.id) {
            // Registering an id again replaces its settings in place, so an id occurs once and
            // keeps its position.
            c = channel;
            return;
        }
    channels_.push_back(channel);
}

// Returns the stored channel itself, not a copy: registering the same id again changes what the
// pointer shows.
const NotificationChannel* SimulatedNotifications::FindChannel(const std::string& id) const {
    for (const NotificationChannel& c : channels_)
        if (c.id == id) return &c;
    return nullptr;
}

// A permission without a record reads as NotRequested, and asking does not add one.
PermissionStatus SimulatedNotifications::Permission(const std::string& permission) {
    for (auto& [name, status] : permissions_)
        if (name == permission) return status;
    return PermissionStatus::NotRequested;
}

void SimulatedNotifications::SetPermission(const std::string& permission, PermissionStatus status) {
    for (auto& [name, st] : permissions_)
        if (name == permission) {
            st = status;
            return;
        }
    permissions_.emplace_back(permission, status);
}

// The scripted answer is in force before this returns, and replaces any earlier status, even a
// grant by a denial.
void SimulatedNotifications::RequestPermission(const std::string& permission) {
    ++permissionRequests_;
    const PermissionStatus answer = grantOnRequest_ ? PermissionStatus::Granted : PermissionStatus::Denied;
    Note("request " + permission + (grantOnRequest_ ? " granted" : " denied"));
    SetPermission(permission, answer);
}

void SimulatedNotifications::Send(int id, const Notification& notification, const std::string& channelId) {
    // A new send replaces a pending or shown entry of the same id, so an id has at most one entry
    // across both lists.
    EraseIf(schedule_, [id](const ScheduledNotification& s) { return s.id == id; });
    EraseIf(tray_, [id](const ScheduledNotification& s) { return s.id == id; });
    ScheduledNotification entry{id, notification, channelId, WallClock::Now()};
    Note("send " + std::to_string(id) + " " + channelId + " at " +
         Notifications::FormatLocal(notification.fireTime));
    // Goes to the end even when it replaces an entry. A fire time already past is accepted and
    // comes due at the next Advance.
    schedule_.push_back(std::move(entry));
    Changed();
}

// Covers pending and shown entries alike. An unknown id is still noted in the log, but the dump is
// not rewritten since nothing changed.
void SimulatedNotifications::Cancel(int id) {
    const size_t before = schedule_.size() + tray_.size();
    EraseIf(schedule_, [id](const ScheduledNotification& s) { return s.id == id; });
    EraseIf(tray_, [id](const ScheduledNotification& s) { return s.id == id; });
    Note("cancel " + std::to_string(id));
    if (schedule_.size() + tray_.size() != before) Changed();
}

void SimulatedNotifications::CancelAll() {
    ++cancelAllCalls_;
    schedule_.clear();
    tray_.clear();
    Note("cancel all");
    Changed();
}

void SimulatedNotifications::RequestExactScheduling() {
    ++exactRequests_;
    // A denied request leaves an earlier grant in force.
    if (grantExact_) exact_ = true;
    Note(std::string("request exact scheduling ") + (grantExact_ ? "granted" : "denied"));
}

// Looks among pending entries only; once an entry has been shown, FindShown is the one that finds
// it. The pointer goes into the schedule, so do not keep it across a send, cancel or Advance.
const ScheduledNotification* SimulatedNotifications::Find(int id) const {
    for (const ScheduledNotification& s : schedule_)
        if (s.id == id) return &s;
    return nullptr;
}

const ScheduledNotification* SimulatedNotifications::FindShown(int id) const {
    for (const ScheduledNotification& s : tray_)
        if (s.id == id) return &s;
    return nullptr;
}

// The caller supplies the time, so a test can jump ahead; whatever came due in between is handled
// in one call.
void SimulatedNotifications::Advance(int64_t now, bool inForeground) {
    // Due ones leave the schedule (which keeps its send order) and show in fire-time order.
    std::vector<ScheduledNotification> due;
    for (auto it = schedule_.begin(); it != schedule_.end();)
        if (it->notification.fireTime <= now) {
            due.push_back(std::move(*it));
            it = schedule_.erase(it);
        } else {
            ++it;
        }
    // The stable sort keeps send order among equal times: ids 1, 2 and 3 sent for 100, 90 and 100
    // show as 2, 1, 3 when now is 100.
    std::stable_sort(due.begin(), due.end(),
                     [](const ScheduledNotification& a, const ScheduledNotification& b) {
                         return a.notification.fireTime < b.notification.fireTime;
                     });
    for (ScheduledNotification& d : due) {
        // A dropped entry is already off the schedule and does not enter the tray, so neither Find
        // nor FindShown returns it.
        if (inForeground && !d.notification.showInForeground) {
            ++dropped_;
            Note("drop " + std::to_string(d.id) + " (in the foreground)");
            continue;
        }
        Note("show " + std::to_string(d.id));
        // The log stands in when there is no presenter or when it returns false.
        const bool onDesktop = presenter_ && presenter_(d);
        if (!onDesktop)
            log::Info("[Notifications] #" + std::to_string(d.id) + " " + d.notification.title + ": " +
                      d.notification.text);
        // Moves the entry out, so it must come after the last use of d.
        tray_.push_back(std::move(d));
    }
    // Tests the due list, not the tray, because dropped entries shortened the schedule too.
    if (!due.empty()) Changed();
}

void SimulatedNotifications::SetDumpPath(std::string path) {
    // Written at once, so the file exists before anything is sent; an empty path turns the dump
    // off.
    dumpPath_ = std::move(path);
    Changed();
}

// Lists pending entries in send order; shown ones are left out.
std::string SimulatedNotifications::DumpJson() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ScheduledNotification& s : schedule_) {
        nlohmann::ordered_json e;
        e["id"] = s.id;
        e["channel"] = s.channel;
        e["title"] = s.notification.title;
        e["text"] = s.notification.text;
        e["fireTime"] = Notifications::FormatLocal(s.notification.fireTime);
        e["sentAt"] = Notifications::FormatLocal(s.sentAt);
        e["showInForeground"] = s.notification.showInForeground;
        e["picture"] = s.notification.bigPicture ? s.notification.bigPicture->picture : std::string();
        list.push_back(std::move(e));
    }
    nlohmann::ordered_json root;
    root["schedule"] = std::move(list);
    return root.dump(2);
}

// Writes beside the target and renames over it, so a reader does not meet a half-written file. The
// inner block closes the stream first, which flushes the text before the rename.
void SimulatedNotifications::Changed() {
    if (dumpPath_.empty()) return;
    const std::string tmp = dumpPath_ + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            log::Warning("[Notifications] cannot write " + tmp);
            return;
        }
        out << DumpJson() << '\n';
    }
    if (std::rename(tmp.c_str(), dumpPath_.c_str()) != 0)
        log::Warning("[Notifications] cannot replace " + dumpPath_);
}

// ---- access ----------------------------------------------------------------------------------------

NotificationService& Notifications::Service() {
    NotificationState& s = S();
    if (!s.service) {
        auto sim = std::make_unique<SimulatedNotifications>();
        sim->SetPresenter(s.desktop);
        s.service = std::move(sim);
    }
    return *s.service;
}

SimulatedNotifications* Notifications::Simulated() {
    // Null when another kind of service is set. With none set, Service creates a simulation first,
    // so this does not return null then.
    return dynamic_cast<SimulatedNotifications*>(&Service());
}

SimulatedNotifications& Notifications::UseSimulation() {
    auto sim = std::make_unique<SimulatedNotifications>();
    // Taken before the move empties the pointer. It stays valid until the service is replaced.
    SimulatedNotifications& ref = *sim;
    ref.SetPresenter(S().desktop);
    S().service = std::move(sim);
    return ref;
}

void Notifications::SetService(std::unique_ptr<NotificationService> service) {
    // Null is allowed: the next access then creates a fresh simulation.
    S().service = std::move(service);
}

void Notifications::SetDesktopPresenter(SimulatedNotifications::Presenter presenter) {
    S().desktop = std::move(presenter);
    // Hands it to the current simulation as well, which took its copy when it was made.
    if (SimulatedNotifications* sim = Simulated()) sim->SetPresenter(S().desktop);
}

void Notifications::Install() {
    // Done on each call, ahead of the early return, so a simulation swapped in since the last
    // Install gets its dump path too.
    if (SimulatedNotifications* sim = Simulated()) sim->SetDumpPath(paths::DataDir() + "/notifications.json");
    NotificationState& s = S();
    // Prevents a second system, which would run Advance twice a frame.
    if (s.sentinel) return;
    s.sentinel = Ref<Object>(Object::CreateTemplate("[Notifications]"));
    Engine::AddSystem(Phase::EndOfFrame, [] {
        // Looks the simulation up each frame, so a replaced service is followed and one of another
        // kind is left alone. A paused engine counts as being in the background, which lets
        // entries show that would otherwise be dropped.
        if (SimulatedNotifications* sim = Simulated()) sim->Advance(WallClock::Now(), !Engine::isPaused());
    });
}

}  // namespace eng
