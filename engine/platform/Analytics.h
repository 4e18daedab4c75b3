#pragma once
// Analytics: named events with integer parameters and text ones (such as the device identifier).
//
// The desktop backend, used when none is installed, appends each event as one JSON line to
// "analytics.jsonl" in the data folder:
//   {"time":1798966800,"event":"watch_ad","params":{"watch":1}}
// ("time" is the wall clock's UTC seconds; parameters keep the order they were given in). Tests
// install a recording (AnalyticsRecording::Install) and read the events back from it. An event
// without a name is dropped and logged.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace eng {

struct AnalyticsParam {
    std::string name;
    std::variant<int64_t, std::string> value;

    AnalyticsParam(std::string n, int64_t v) : name(std::move(n)), value(v) {}
    AnalyticsParam(std::string n, int v) : name(std::move(n)), value(static_cast<int64_t>(v)) {}
    AnalyticsParam(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    AnalyticsParam(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}

    bool operator==(const AnalyticsParam&) const = default;
};

struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParam> params;

    // The integer parameter of that name, or `fallback` when there is none.
    int64_t Int(const std::string& param, int64_t fallback = -1) const;
    // The text parameter of that name, or "" when there is none.
    std::string Text(const std::string& param) const;
    bool operator==(const AnalyticsEvent&) const = default;
};

class AnalyticsBackend {
  public:
    virtual ~AnalyticsBackend() = default;
    virtual void Log(const AnalyticsEvent& event) = 0;
};

class Analytics {
  public:
    static void LogEvent(const std::string& name, std::initializer_list<AnalyticsParam> params = {});
    static void LogEvent(const AnalyticsEvent& event);

    // Null puts the desktop backend back.
    static void SetBackend(std::shared_ptr<AnalyticsBackend> backend);
    static void UseDesktopBackend();
    // The desktop file: <data folder>/analytics.jsonl.
    static std::string DesktopFile();
    // One event as its desktop JSON line (without the newline).
    static std::string ToJsonLine(const AnalyticsEvent& event, double utcSeconds);
};

// Keeps every event in memory, in order.
class AnalyticsRecording : public AnalyticsBackend {
  public:
    // Installs a fresh recording as the backend and returns it.
    static std::shared_ptr<AnalyticsRecording> Install();

    void Log(const AnalyticsEvent& event) override { events.push_back(event); }
    // The names of the recorded events, in order.
    std::vector<std::string> Names() const;
    // How many recorded events have that name.
    int Count(const std::string& name) const;
    // The last event of that name, or null.
    const AnalyticsEvent* Last(const std::string& name) const;
    void Clear() { events.clear(); }

    std::vector<AnalyticsEvent> events;
};

}  // namespace eng
