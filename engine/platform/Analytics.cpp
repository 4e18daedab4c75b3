/*
 * Sends each named event to one process-wide backend, which starts out as a writer of JSON lines.
 * The LogEvent overloads meet in one place, where nameless events are dropped and the rest reach
 * whatever backend the slot holds at that moment, so a swap affects later events only. Tests put a
 * recording in the slot and query its list.
 */
#include "engine/platform/Analytics.h"

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "engine/util/WallClock.h"

namespace eng {
namespace {

class DesktopAnalytics : public AnalyticsBackend {
  public:
    // The file is opened for each event and closed on return, so a line is handed to the system
    // before the next event comes.
    void Log(const AnalyticsEvent& event) override {
        // Keeps lines logged from two threads from mixing in the file.
        std::lock_guard<std::mutex> lock(mu_);
        const std::string path = Analytics::DesktopFile();
        std::ofstream out(path, std::ios::app | std::ios::binary);
        if (!out) {
            log::Warning("[Analytics] cannot append to " + path);
            return;
        }
        out << Analytics::ToJsonLine(event, static_cast<double>(WallClock::UtcNow())) << '\n';
    }

  private:
    std::mutex mu_;
};

std::shared_ptr<AnalyticsBackend>& Slot() {
    static std::shared_ptr<AnalyticsBackend> b = std::make_shared<DesktopAnalytics>();
    return b;
}

}  // namespace

// A parameter of the right name but holding text is passed over and the search goes on: with only
// {"watch", "1"}, Int("watch") gives the fallback.
int64_t AnalyticsEvent::Int(const std::string& param, int64_t fallback) const {
    for (const AnalyticsParam& p : params)
        if (p.name == param)
            if (const int64_t* v = std::get_if<int64_t>(&p.value)) return *v;
    return fallback;
}

std::string AnalyticsEvent::Text(const std::string& param) const {
    for (const AnalyticsParam& p : params)
        if (p.name == param)
            if (const std::string* v = std::get_if<std::string>(&p.value)) return *v;
    return "";
}

void Analytics::LogEvent(const std::string& name, std::initializer_list<AnalyticsParam> params) {
    LogEvent(AnalyticsEvent{name, std::vector<AnalyticsParam>(params)});
}

void Analytics::LogEvent(const AnalyticsEvent& event) {
    if (event.name.empty()) {
        log::Warning("[Analytics] an event without a name is dropped");
        return;
    }
    // The local copy keeps the backend alive through the call, even if its Log installs another.
    if (std::shared_ptr<AnalyticsBackend> b = Slot()) b->Log(event);
}

void Analytics::SetBackend(std::shared_ptr<AnalyticsBackend> backend) {
    Slot() = backend ? std::move(backend) : std::make_shared<DesktopAnalytics>();
}

void Analytics::UseDesktopBackend() { SetBackend(nullptr); }

std::string Analytics::DesktopFile() { return paths::DataDir() + "/analytics.jsonl"; }

std::string Analytics::ToJsonLine(const AnalyticsEvent& event, double utcSeconds) {
    // The ordered type keeps insertion order; plain nlohmann::json would sort the keys.
    nlohmann::ordered_json line;
    line["time"] = static_cast<int64_t>(utcSeconds);
    line["event"] = event.name;
    // Started as an object so that an event without parameters writes {} and not null.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const AnalyticsParam& p : event.params) {
        if (const int64_t* v = std::get_if<int64_t>(&p.value))
            params[p.name] = *v;
        else
            params[p.name] = std::get<std::string>(p.value);
    }
    line["params"] = std::move(params);
    // Text that is not valid UTF-8 is written with replacement characters rather than dropped.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::shared_ptr<AnalyticsRecording> AnalyticsRecording::Install() {
    auto rec = std::make_shared<AnalyticsRecording>();
    Analytics::SetBackend(rec);
    return rec;
}

std::vector<std::string> AnalyticsRecording::Names() const {
    std::vector<std::string> names;
    for (const AnalyticsEvent& e : events) names.push_back(e.name);
    return names;
}

int AnalyticsRecording::Count(const std::string& name) const {
    int n = 0;
    for (const AnalyticsEvent& e : events) n += e.name == name;
    return n;
}

// Points into the events vector, so the next Log or Clear can invalidate it.
const AnalyticsEvent* AnalyticsRecording::Last(const std::string& name) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

}  // namespace eng
