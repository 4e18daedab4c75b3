#pragma once
// The language table and the current language. Keys are the English texts themselves, written as
// literals by the calling code; a text may hold a placeholder such as "{0}" that the caller fills
// after the lookup.
//
// Key literals are written in one recognisable form so a test can check that the table holds
// every one of them: `Localization::Get("...")` where the text is looked up at once, `LocKey("...")`
// where a key is handed on to be looked up later (toasts, labels, tables), and a label's
// `SetKey("...")`. A toast call given a key literal directly
// (`CreateToastInfoPanel("...", true, ...)`, `CreateToastInfoWithFish("...", ...)`) counts too.
//
// The table is loaded once per process on first use; a table that is missing or unreadable is not
// tried again, and the game then shows every key as it stands.
#include <map>
#include <string>
#include <vector>

#include "framework/core/Handler.h"

// Marks a literal as a localisation key that is looked up later. Returns it unchanged.
constexpr const char* LocKey(const char* key) { return key; }

using LanguageHandler = Handler<>;

// A list of subscribers called with no arguments; removing one that is absent does nothing.
class LanguageChangedEvent {
  public:
    void Add(const LanguageHandler& h) { subscribers_.push_back(h); }
    void Remove(const LanguageHandler& h);
    // Calls the subscribers registered when the call starts, in subscription order.
    void Invoke() const;
    void Clear() { subscribers_.clear(); }
    size_t size() const { return subscribers_.size(); }

  private:
    std::vector<LanguageHandler> subscribers_;
};

class Localization {
  public:
    struct LangMeta {
        std::string code;
        std::string name;  // read with the table, not shown: display names are built in
    };
    struct LocEntry {
        std::string key;
        std::vector<std::string> values;  // one text per language, in the table's language order
    };
    struct LocData {
        std::vector<LangMeta> languages;
        std::vector<LocEntry> entries;
    };

    static constexpr const char* ResourcePath = "Localization/localization";
    static constexpr const char* PrefsKey = "language";
    static constexpr const char* LegacyI2PrefKey = "I2 Language";
    static constexpr const char* DefaultCode = "en";

    // Legacy stored language name -> code.
    static const std::map<std::string, std::string>& LegacyNameToCode();
    // Code -> the language's own name, as the language list shows it.
    static const std::map<std::string, std::string>& NativeNames();

    static inline LanguageChangedEvent OnLanguageChanged;

    // The text of `key` in the current language, else its English text, else the key itself. An
    // empty key comes back unchanged without loading the table.
    static std::string Get(const std::string& key);
    // The same for a C string; a null key is absent and gives the empty text, without loading.
    static std::string Get(const char* key) { return key ? Get(std::string(key)) : std::string(); }
    static std::string CurrentLanguageCode();
    static bool HasLanguage(const std::string& code);
    // Switches language, stores the choice and notifies the subscribers; nothing when the code is
    // the current one or the table lacks it.
    static void SetLanguage(const std::string& code);
    // The language's own name, or the code itself when it is not one of the eight.
    static std::string GetLanguageDisplayName(const std::string& code);
    // The table's language codes in table order (loads the table).
    static const std::vector<std::string>& Codes();

    // Run once at process start, before any scene loads.
    static void ResetStaticsForPlayMode();
    // Forgets the loaded table and the current language, so the next use loads again (tests, a
    // rebuilt table).
    static void Unload();

    // Where the table resource lives on disk: <assets>/localization/localization.json.
    static std::string ResourceFile();
    // Reads a table text; false when it cannot be read as a table (no "entries" array, wrong
    // types).
    static bool ParseTable(const std::string& text, LocData& out);

  private:
    static void EnsureLoaded();
    static void Load();
    static std::string ResolveSavedCode();
    static void DeleteLegacyKey();
    static bool IsListed(const std::string& code);

    static inline std::vector<std::string> _codes;
    static inline std::map<std::string, std::map<std::string, std::string>> _tables;
    static inline bool _loaded = false;
    static inline std::string _currentCode = DefaultCode;
};
