/*
 * Reads the text table from a JSON file on first use, settles the language and answers key lookups
 * from one map per language. EnsureLoaded runs Load once; Load parses, fills _codes and _tables
 * and last lets ResolveSavedCode choose among the codes. SetLanguage changes the current code and
 * saves it before it calls the subscribers, so they already read the new texts. After a failed
 * load both containers are empty and a lookup returns its key.
 */
#include "framework/util/Localization.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "engine/store/Prefs.h"

// Erases the first match only, so a handler added twice needs two removals.
void LanguageChangedEvent::Remove(const LanguageHandler& h) {
    auto it = std::find(subscribers_.begin(), subscribers_.end(), h);
    if (it != subscribers_.end()) subscribers_.erase(it);
}

void LanguageChangedEvent::Invoke() const {
    // Iterates over a copy, because a handler may add or remove subscribers while it runs, which
    // would invalidate the iterators. A handler removed during the round is still called in that
    // round.
    const std::vector<LanguageHandler> snapshot = subscribers_;
    for (const LanguageHandler& h : snapshot) h();
}

const std::map<std::string, std::string>& Localization::LegacyNameToCode() {
    static const std::map<std::string, std::string> m = {
        {"English", "en"},
        {"Spanish", "es"},
        {"French (France)", "fr-FR"},
        {"Chinese", "zh"},
        {"Chinese (Traditional)", "zh-TW"},
        {"Japanese", "ja"},
        {"German", "de"},
        {"Russian", "ru"},
    };
    return m;
}

const std::map<std::string, std::string>& Localization::NativeNames() {
    static const std::map<std::string, std::string> m = {
        {"en", "English"},     {"es", "Español"}, {"fr-FR", "Français"}, {"zh", "简体中文"},
        {"zh-TW", "繁體中文"}, {"ja", "日本語"},  {"de", "Deutsch"},     {"ru", "Русский"},
    };
    return m;
}

std::string Localization::ResourceFile() {
    return eng::paths::AssetsDir() + "/localization/localization.json";
}

// A missing language list is accepted as empty. A text of the wrong type makes the JSON library
// throw, which the catch turns into false. The early false returns can leave `out` partly filled,
// so use it only after true.
bool Localization::ParseTable(const std::string& text, LocData& out) {
    out = LocData{};
    try {
        const nlohmann::json doc = nlohmann::json::parse(text);
        if (!doc.is_object()) return false;
        auto entries = doc.find("entries");
        if (entries == doc.end() || !entries->is_array()) return false;
        if (auto langs = doc.find("languages"); langs != doc.end() && !langs->is_null()) {
            if (!langs->is_array()) return false;
            for (const auto& l : *langs) {
                LangMeta m;
                if (l.contains("code") && !l["code"].is_null()) m.code = l["code"].get<std::string>();
                if (l.contains("name") && !l["name"].is_null()) m.name = l["name"].get<std::string>();
                // Pushed even without a code, since the position in this list is the column that
                // the values of each entry refer to.
                out.languages.push_back(std::move(m));
            }
        }
        for (const auto& e : *entries) {
            LocEntry entry;
            if (e.is_null()) {
                out.entries.push_back(std::move(entry));  // an absent entry: skipped by the loader
                continue;
            }
            if (e.contains("key") && !e["key"].is_null()) entry.key = e["key"].get<std::string>();
            if (e.contains("values") && !e["values"].is_null()) {
                if (!e["values"].is_array()) return false;
                // A null text keeps its slot as an empty string; dropping it would shift the later
                // texts to the wrong language.
                for (const auto& v : e["values"])
                    entry.values.push_back(v.is_null() ? std::string() : v.get<std::string>());
            }
            out.entries.push_back(std::move(entry));
        }
    } catch (const std::exception&) {
        out = LocData{};
        return false;
    }
    return true;
}

void Localization::EnsureLoaded() {
    if (_loaded) return;
    // Set first: a table that fails to load is not tried again.
    _loaded = true;
    Load();
}

void Localization::Load() {
    auto fallback = [] {
        _codes.clear();
        _tables.clear();
        _currentCode = DefaultCode;
    };
    std::ifstream in(ResourceFile(), std::ios::binary);
    if (!in) {
        eng::log::Warning(
            "[Localization] Missing data file at Resources/Localization/localization — keys shown verbatim.");
        fallback();
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    LocData data;
    if (!ParseTable(text.str(), data)) {
        eng::log::Warning("[Localization] Failed to parse Localization/localization");
        fallback();
        return;
    }
    _codes.clear();
    for (const LangMeta& l : data.languages) _codes.push_back(l.code);
    _tables.clear();
    // Creates a table even for a language without texts, since HasLanguage tests for its presence.
    for (const std::string& c : _codes) _tables[c];
    for (const LocEntry& e : data.entries) {
        if (e.key.empty() || e.values.empty()) continue;
        // Stops at the shorter list: with codes en and es, a third value is ignored, and with a
        // single value es gets no text, so Get falls back to English. A key that occurs twice
        // keeps the later texts.
        for (size_t i = 0; i < e.values.size() && i < _codes.size(); ++i)
            _tables[_codes[i]][e.key] = e.values[i];
    }
    _currentCode = ResolveSavedCode();
}

bool Localization::IsListed(const std::string& code) {
    return std::find(_codes.begin(), _codes.end(), code) != _codes.end();
}

void Localization::DeleteLegacyKey() {
    eng::Prefs& plain = eng::Stores::Plain();
    if (!plain.HasKey(LegacyI2PrefKey)) return;
    plain.DeleteKey(LegacyI2PrefKey);
    plain.Save();
}

// Tries the stored code, then the legacy name translated to a code, then the default, then the
// first language of the table. Needs _codes filled, because IsListed searches it.
std::string Localization::ResolveSavedCode() {
    eng::SecurePrefs& secure = eng::Stores::Secure();
    const std::string saved = secure.GetString(PrefsKey, "");
    if (!saved.empty() && IsListed(saved)) {
        DeleteLegacyKey();
        return saved;
    }
    const std::string legacy = eng::Stores::Plain().GetString(LegacyI2PrefKey, "");
    if (!legacy.empty()) {
        auto it = LegacyNameToCode().find(legacy);
        if (it != LegacyNameToCode().end() && IsListed(it->second)) {
            // A legacy "Spanish" is stored as "es". The code is saved before the legacy key is
            // deleted; in the reverse order an interruption between the two would lose the choice.
            secure.SetString(PrefsKey, it->second);
            secure.Save();
            DeleteLegacyKey();
            return it->second;
        }
        DeleteLegacyKey();
    }
    // The default is not stored, so it is worked out again at the next start.
    if (IsListed(DefaultCode)) return DefaultCode;
    return _codes.empty() ? std::string(DefaultCode) : _codes.front();
}

std::string Localization::Get(const std::string& key) {
    if (key.empty()) return key;
    EnsureLoaded();
    if (auto t = _tables.find(_currentCode); t != _tables.end()) {
        auto it = t->second.find(key);
        // An empty text counts as untranslated and falls through to English.
        if (it != t->second.end() && !it->second.empty()) return it->second;
    }
    if (auto en = _tables.find(DefaultCode); en != _tables.end()) {
        auto it = en->second.find(key);
        if (it != en->second.end()) return it->second.empty() ? key : it->second;
    }
    return key;
}

std::string Localization::CurrentLanguageCode() {
    EnsureLoaded();
    return _currentCode;
}

bool Localization::HasLanguage(const std::string& code) {
    EnsureLoaded();
    if (code.empty()) return false;
    return _tables.count(code) != 0;
}

void Localization::SetLanguage(const std::string& code) {
    if (!HasLanguage(code) || code == _currentCode) return;
    _currentCode = code;
    eng::SecurePrefs& secure = eng::Stores::Secure();
    secure.SetString(PrefsKey, code);
    secure.Save();
    OnLanguageChanged.Invoke();
}

std::string Localization::GetLanguageDisplayName(const std::string& code) {
    auto it = NativeNames().find(code);
    return it == NativeNames().end() ? code : it->second;
}

const std::vector<std::string>& Localization::Codes() {
    EnsureLoaded();
    return _codes;
}

void Localization::ResetStaticsForPlayMode() {
    OnLanguageChanged.Clear();
    // A new run reads the language its own store holds, not the one the last run left.
    if (_loaded && !_codes.empty()) _currentCode = ResolveSavedCode();
}

// Subscribers are kept and not notified, so labels hold their old text until something refreshes
// them.
void Localization::Unload() {
    _loaded = false;
    _codes.clear();
    _tables.clear();
    _currentCode = DefaultCode;
}
