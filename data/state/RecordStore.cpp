#include "data/state/RecordStore.h"

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <variant>

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "framework/util/Utility.h"

namespace staterecord {

double Now() { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }

std::optional<StoredText> ReadText(const std::string& key) {
    auto value = eng::Stores::Secure().Get(key);
    if (!value) return std::nullopt;
    StoredText out;
    std::visit(
        [&out](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>) {
                out.text = v;
            } else if constexpr (std::is_same_v<V, bool>) {
                out.text = v ? "true" : "false";
                out.isText = false;
            } else {
                out.text = std::to_string(v);
                out.isText = false;
            }
        },
        *value);
    return out;
}

namespace {

bool CheckNumbers(const eng::json::Json& j, const std::string& path, std::string& error) {
    if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i)
            if (!CheckNumbers(j[i], path + "[" + std::to_string(i) + "]", error)) return false;
        return true;
    }
    if (!j.is_object()) return true;
    if (auto c = j.find("coefficient"); c != j.end()) {
        if (!c->is_number() || !std::isfinite(c->get<double>())) {
            error = path + ".coefficient: expected a finite number";
            return false;
        }
    }
    if (auto m = j.find("magnitude"); m != j.end()) {
        const bool whole =
            m->is_number_integer() ||
            (m->is_number_float() && std::isfinite(m->get<double>()) &&
             std::trunc(m->get<double>()) == m->get<double>() && std::fabs(m->get<double>()) < 9e18);
        if (!whole || (m->is_number_unsigned() && m->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))) {
            error = path + ".magnitude: expected a whole number";
            return false;
        }
    }
    for (const auto& [k, v] : j.items())
        if (!CheckNumbers(v, path + "." + k, error)) return false;
    return true;
}

}  // namespace

bool ParseStored(const std::string& text, eng::json::Json& out, std::string& error) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        error = "the stored text is empty";
        return false;
    }
    try {
        out = eng::json::Json::parse(text);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return CheckNumbers(out, "", error);
}

void NoteAbsent(const std::string& key, std::string_view recordName) {
    eng::log::Info("[Save] nothing readable is stored under \"" + key + "\"; " + std::string(recordName) +
                   " starts afresh");
}

void KeepDamaged(const std::string& key, const std::string& text, std::string_view recordName) {
    auto& store = eng::Stores::Secure();
    store.SetString(key + "_bad", text);
    store.SetDouble(key + "_bad_time", Now());
    eng::log::Error("[Save] " + std::string(recordName) + " under \"" + key +
                    "\" could not be read; its text is kept under \"" + key +
                    "_bad\" and the record starts afresh");
}

void WriteText(const std::string& key, const std::string& text) {
    if (WriteProbe) WriteProbe(key);
    eng::Stores::Secure().SetString(key, text);
}

}  // namespace staterecord
