/*
 * Moves record texts between the encrypted store and the JSON parser, and sets aside what cannot
 * be used. A text goes from ReadText to ParseStored; if it proves unusable, KeepDamaged copies it
 * to a backup key, which has to happen before WriteText puts a fresh record over the same key.
 * Values that fail to decrypt get there as hex from SealedText. The backups and their list live in
 * the same store as the records.
 */
#include "data/state/RecordStore.h"

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <variant>

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "engine/util/BigNumber.h"
#include "engine/util/WallClock.h"
#include "framework/util/Utility.h"

namespace staterecord {

double Now() { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }

std::optional<StoredText> ReadText(const std::string& key) {
    auto value = eng::Stores::Secure().Get(key);
    if (!value) return std::nullopt;
    StoredText out;
    // Flags are handled apart from numbers because std::to_string(true) would give "1". With
    // isText false, ReadWith treats the value as damaged but still has a text to back up.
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

std::optional<eng::KeyValueStore::RawRow> UnreadableRow(const std::string& key) {
    return eng::Stores::Secure().UnreadableRow(key);
}

std::string SealedText(const eng::KeyValueStore::RawRow& raw) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(raw.bytes.size() * 2);
    // Unsigned bytes keep c >> 4 within 0..15; a negative char would index before the table. The
    // high half comes first, so 0x4f becomes "4f".
    for (unsigned char c : raw.bytes) {
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
    }
    return out;
}

namespace {

// Notes in `clamped` the first large number that the type can only hold clamped.
void CheckRange(const eng::json::Json& j, const std::string& path, std::string* clamped) {
    // The coefficient's kind is not tested here, because CheckNumbers has already refused one that
    // is not a finite number.
    if (!clamped || !clamped->empty()) return;
    auto c = j.find("coefficient");
    auto m = j.find("magnitude");
    if (c == j.end() || m == j.end() || !m->is_number()) return;
    const double coefficient = c->get<double>();
    const double magnitude = m->get<double>();
    constexpr auto kMax = eng::BigNumber::kMaxMagnitude;
    // Near the limit the coefficient decides: magnitude kMax - 400 is noted with coefficient 1000
    // but not with 999.
    if (magnitude > static_cast<double>(kMax) ||
        (magnitude >= static_cast<double>(kMax) - 400 && std::fabs(coefficient) >= 1000))
        *clamped = path + ": an amount beyond the largest the game holds was read as that largest";
}

// Walks the tree depth first and stops at the first bad number. The root path is empty, so an
// error in the third entry of `list` reads ".list[2].coefficient: ...".
bool CheckNumbers(const eng::json::Json& j, const std::string& path, std::string& error,
                  std::string* clamped) {
    if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i)
            if (!CheckNumbers(j[i], path + "[" + std::to_string(i) + "]", error, clamped)) return false;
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
        // A whole number may be written as a float: 12.0 passes, 12.5 does not. The 9e18 bound
        // keeps such floats inside the int64 range; the next test does the same for unsigned
        // integers.
        const bool whole =
            m->is_number_integer() ||
            (m->is_number_float() && std::isfinite(m->get<double>()) &&
             std::trunc(m->get<double>()) == m->get<double>() && std::fabs(m->get<double>()) < 9e18);
        if (!whole || (m->is_number_unsigned() && m->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))) {
            error = path + ".magnitude: expected a whole number";
            return false;
        }
    }
    CheckRange(j, path, clamped);
    for (const auto& [k, v] : j.items())
        if (!CheckNumbers(v, path + "." + k, error, clamped)) return false;
    return true;
}

// Local time as "yyyymmdd-hhmmss".
std::string Stamp(double localSeconds) {
    const auto p = eng::WallClock::LocalParts(static_cast<int64_t>(std::floor(localSeconds)));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04" PRId64 "%02d%02d-%02d%02d%02d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
    return buf;
}

}  // namespace

// On failure `out` may already hold the parsed tree, so use it only after a true result. Pass
// `clamped` empty: a string that already has text suppresses the range note.
bool ParseStored(const std::string& text, eng::json::Json& out, std::string& error, std::string* clamped) {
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
    return CheckNumbers(out, "", error, clamped);
}

void NoteAbsent(const std::string& key, std::string_view recordName) {
    eng::log::Info("[Save] nothing readable is stored under \"" + key + "\"; " + std::string(recordName) +
                   " starts afresh");
}

std::string KeepDamaged(const std::string& key, const std::string& text, std::string_view recordName,
                        const std::string& why, bool tell) {
    auto& store = eng::Stores::Secure();
    const std::string latest = key + "_bad";
    const std::string listKey = key + "_bad_list";
    eng::json::Json names = eng::json::Json::array();
    std::string ignored;
    if (eng::json::Json parsed; ParseStored(store.GetString(listKey), parsed, ignored) && parsed.is_array())
        names = parsed;
    std::string name;
    // Reuse needs the same text and a name to point at; the list's last entry is the newest. The
    // log line and the notice below still go out.
    if (store.HasKey(latest) && store.GetString(latest) == text && !names.empty() &&
        names.back().is_string()) {
        // Still the same damage (the game stopped before it could save the fresh record).
        name = names.back().get<std::string>();
    } else {
        const std::string base = key + "_bad_" + Stamp(Now());
        name = base;
        // A second backup within the same second becomes base-2, then base-3, so it does not
        // overwrite the first.
        for (int n = 2; store.HasKey(name); ++n) name = base + "-" + std::to_string(n);
        store.SetString(name, text);
        store.SetString(latest, text);
        store.SetDouble(key + "_bad_time", Now());
        names.push_back(name);
        // The new name is already at the end, so trimming from the front cannot remove it: with
        // five listed, a sixth deletes the first.
        while (names.size() > static_cast<size_t>(kKeptBackups)) {
            if (names.front().is_string()) store.DeleteKey(names.front().get<std::string>());
            names.erase(names.begin());
        }
        store.SetString(listKey, names.dump());
    }
    const std::string file = store.path().empty() ? std::string("the save") : store.path();
    const std::string what = std::string(recordName) + " under \"" + key + "\"";
    eng::log::Error("[Save] " + (tell ? what + " could not be read" : what) +
                    (why.empty() ? "" : " (" + why + ")") + "; what was stored is kept under \"" + name +
                    "\" in " + file + (tell ? " and the record starts afresh" : ""));
    if (tell)
        eng::Stores::AddNotice({eng::StoreNotice::Kind::Damaged,
                                std::string(recordName) + " under \"" + key + "\" could not be read",
                                file + " (" + name + ")"});
    return name;
}

void WatchDamagedValues() {
    eng::Stores::Secure().SetUnreadableHandler(
        [](std::string_view keyView, const eng::KeyValueStore::RawRow& raw) {
            const std::string key(keyView);
            const std::string text = SealedText(raw);
            auto& store = eng::Stores::Secure();
            // This test stops the notice from repeating at later starts, since KeepDamaged would
            // add one even for unchanged text. ReadWith also uses SealedText, so copies made by
            // either road compare equal.
            if (store.GetString(key + "_bad") == text) {
                // Kept and told at an earlier start; it still reads as unset.
                eng::log::Warning("[Save] the stored value under \"" + key +
                                  "\" still does not decrypt; its copy is kept under \"" + key + "_bad\"");
                return;
            }
            KeepDamaged(key, text, "the stored value", "the stored value does not decrypt");
        });
}

void WriteText(const std::string& key, const std::string& text) {
    // The probe runs before the store is touched, so if it throws, the previous text stays under
    // the key.
    if (WriteProbe) WriteProbe(key);
    eng::Stores::Secure().SetString(key, text);
}

}  // namespace staterecord
