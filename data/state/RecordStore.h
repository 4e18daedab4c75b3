#pragma once
// Reading and writing the game's JSON records in the encrypted preferences store.
//
// A stored text that cannot be read is outside input gone wrong (a crash of an old build, a full
// disk, a hand-edited save, a flipped byte). It is never silently dropped: before anything can
// overwrite it, what was stored is kept as a backup and a line naming the record is logged; the
// caller then starts that record afresh, and the player is told once (a Damaged store notice). A
// value that does not decrypt is kept as the hex text of its sealed bytes. An empty text counts as
// unreadable; an absent key is simply a new player.
//
// Backups never replace one another: each is kept under key + "_bad_" + the local time
// ("yyyymmdd-hhmmss", with "-2" ... when that name is taken), the names listed oldest first under
// key + "_bad_list"; beyond kKeptBackups the oldest is deleted. key + "_bad" and key + "_bad_time"
// also hold the latest backup and its time, as earlier builds wrote them.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/store/KeyValueStore.h"
#include "engine/util/Json.h"

namespace staterecord {

// The clock value of now: local seconds since 1970 (moves with zone and daylight-saving changes).
double Now();

enum class ReadResult { Absent, Loaded, Damaged };

// The text stored under `key`; nothing when the key is absent (or its value did not decrypt).
// A stored value of another type comes back as its text form in `text` with `isText` false.
struct StoredText {
    std::string text;
    bool isText = true;
};
std::optional<StoredText> ReadText(const std::string& key);
// The raw row under `key` when it is stored but does not decrypt.
std::optional<eng::KeyValueStore::RawRow> UnreadableRow(const std::string& key);

constexpr int kKeptBackups = 5;

// Keeps `text` as a backup of the record under `key` (see above), logs the record's name, key and
// `why`, and returns the backup's key. With `tell` the player hears of it: the record starts from
// its defaults. The same text as the latest backup is not kept twice.
std::string KeepDamaged(const std::string& key, const std::string& text, std::string_view recordName,
                        const std::string& why = {}, bool tell = true);

// The text kept for a stored value that does not decrypt: the hex of its sealed bytes.
std::string SealedText(const eng::KeyValueStore::RawRow& raw);

// The single values stored as a number or a flag (event windows, refresh times, tutorial steps,
// button states, counters) follow the same rule as the records: the first read of one that does
// not decrypt keeps its sealed bytes as a backup (as above) and tells the player once; the value
// then reads as its default. Installed on the encrypted store at boot.
void WatchDamagedValues();

// Parses a stored text and checks its large numbers: the engine reads a malformed coefficient as
// 0, which for a saved balance or stock would silently lose it, so a coefficient that is not a
// finite number, or a magnitude that is not a whole number, makes the text unreadable here. An
// amount beyond what the large-number type holds is read clamped; `clamped`, when given, then
// names the first such amount so that the text can be kept.
bool ParseStored(const std::string& text, eng::json::Json& out, std::string& error,
                 std::string* clamped = nullptr);

// Logs that a record starts afresh because nothing readable is stored under its key (a new
// player, or a value the encrypted store could not open, which the store reports by hash only).
void NoteAbsent(const std::string& key, std::string_view recordName);

// The shared road of Read and Overlay: `apply(json, error)` takes the parsed text into the record
// and says whether it could.
template <class Apply>
ReadResult ReadWith(const std::string& key, std::string_view recordName, std::string& error, Apply apply) {
    auto stored = ReadText(key);
    if (!stored) {
        if (auto raw = UnreadableRow(key)) {
            error = "the stored value does not decrypt";
            KeepDamaged(key, SealedText(*raw), recordName, error);
            return ReadResult::Damaged;
        }
        NoteAbsent(key, recordName);
        return ReadResult::Absent;
    }
    eng::json::Json j;
    std::string clamped;
    if (!stored->isText) {
        error = "the stored value is not a text";
    } else if (ParseStored(stored->text, j, error, &clamped) && apply(j, error)) {
        if (!clamped.empty()) KeepDamaged(key, stored->text, recordName, clamped, false);
        return ReadResult::Loaded;
    }
    KeepDamaged(key, stored->text, recordName, error);
    return ReadResult::Damaged;
}

// Reads the record stored under `key` into `out` (replacing it) when the text parses. A damaged
// text is kept (KeepDamaged) and `out` is left as it was; `error` then holds the reader's message.
template <class T>
ReadResult Read(const std::string& key, std::string_view recordName, T& out, std::string& error) {
    return ReadWith(key, recordName, error, [&out](const eng::json::Json& j, std::string& err) {
        auto parsed = eng::json::FromJson<T>(j, &err);
        if (!parsed) return false;
        out = std::move(*parsed);
        return true;
    });
}

// As Read, but lays the stored members over `target`: members the text lacks keep their values.
template <class T>
ReadResult Overlay(const std::string& key, std::string_view recordName, T& target, std::string& error) {
    return ReadWith(key, recordName, error, [&target](const eng::json::Json& j, std::string& err) {
        return eng::json::OverlayJson(j, target, &err);
    });
}

// Stores `text` under `key` (in the store's cache; the store commits it with its next save).
void WriteText(const std::string& key, const std::string& text);

template <class T>
void Write(const std::string& key, const T& record) {
    WriteText(key, eng::json::Write(record));
}

// Called with the key before every record write; a test sets it to make a chosen write fail by
// throwing. Empty in the game.
inline std::function<void(const std::string& key)> WriteProbe;

}  // namespace staterecord
