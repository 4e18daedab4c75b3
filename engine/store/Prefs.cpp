#include "engine/store/Prefs.h"

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace eng {

Prefs::Prefs() : KeyValueStore("[Prefs]") {}
Prefs::~Prefs() = default;

bool Prefs::Open(const std::string& path) { return OpenDatabase(path); }

std::string Prefs::RowId(std::string_view key) const { return std::string(key); }

KeyValueStore::Row Prefs::EncodeRow(const std::string&, const Value& value) const {
    Row row;
    row.type = static_cast<int64_t>(value.index()) + 1;
    row.bytes = EncodeValue(value);
    return row;
}

std::optional<KeyValueStore::Value> Prefs::DecodeRow(const std::string& rowId, int64_t type,
                                                     std::string_view bytes) const {
    std::optional<Value> value;
    if (type >= static_cast<int64_t>(ValueType::String) && type <= static_cast<int64_t>(ValueType::Double)) {
        value = DecodeValue(static_cast<ValueType>(type), bytes);
    }
    if (!value)
        log::Warning(tag() + " the stored value of \"" + rowId + "\" cannot be read; it reads as absent");
    return value;
}

namespace {
struct Both {
    Prefs plain;
    SecurePrefs secure;
};
Both& Global() {
    static Both* both = new Both();  // never destroyed: read during shutdown by anything that saves
    return *both;
}
}  // namespace

Prefs& Stores::Plain() { return Global().plain; }
SecurePrefs& Stores::Secure() { return Global().secure; }

bool Stores::Open(const std::string& dir) {
    Close();
    if (!paths::MakeDirs(dir)) {
        log::Error("[Stores] cannot create the data folder " + dir);
        return false;
    }
    bool plain = Plain().Open(dir + "/prefs.db");
    bool secure = Secure().Open(dir + "/secure.db", dir + "/secure.key");
    return plain && secure;
}

bool Stores::SaveAll() {
    bool plain = Plain().Save();
    bool secure = Secure().Save();
    return plain && secure;
}

void Stores::Close() {
    SaveAll();
    Plain().Close();
    Secure().Close();
}

bool Stores::IsOpen() { return Plain().IsOpen() && Secure().IsOpen(); }

}  // namespace eng
