/*
 * Exercises the language table at run time: lookup with its fallbacks, loading, the choice of a
 * starting language, storing and announcing a change, and labels that follow it. The localization
 * state, the stores and the assets path are global, so the fixture resets them before and after
 * each test. A table is a JSON file written into a temporary assets folder and loaded by the first
 * call that needs it. It must therefore be written before that call, or after an unload. Closing
 * and reopening the stores separates saved values from merely set ones.
 */
#include "framework/util/Localization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Paths.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Text.h"
#include "framework/util/LocalizedText.h"
#include "support/TempDir.h"

using namespace eng;

namespace {
// Both texts are searched for in the captured log, so a reworded message has to be changed here
// too.
const char* kMissing =
    "[Localization] Missing data file at Resources/Localization/localization — keys shown verbatim.";
const char* kUnreadable = "[Localization] Failed to parse Localization/localization";

// A table for the fallback cases: three languages, entries that are short, long, empty, doubled.
const char* kTable = R"({
  "languages": [{"code": "en", "name": "English"}, {"code": "fr-FR", "name": "French"}, {"code": "de", "name": "German"}],
  "entries": [
    {"key": "Hello", "values": ["Hello", "Bonjour", "Hallo"]},
    {"key": "OnlyEnglish", "values": ["Only English"]},
    {"key": "NoFrench", "values": ["English text", "", "Deutscher Text"]},
    {"key": "NoText", "values": ["", ""]},
    {"key": "Twice", "values": ["first", "premier", "erste"]},
    {"key": "Twice", "values": ["second", "deuxieme"]},
    {"key": "TooMany", "values": ["a", "b", "c", "d"]},
    {"key": "", "values": ["empty key", "x", "y"]},
    null,
    {"key": "NoValues"},
    {"key": "Lv.{0}", "values": ["Lv.{0}", "Niv.{0}", "St.{0}"]}
  ]
})";

struct Loc : ::testing::Test {
    // The order matters: the stores are closed before they are opened on this test's folder, and
    // the assets path points to the new temporary folder before localization is reset. Until
    // WriteTable runs there is no table, which the missing-file tests rely on.
    void SetUp() override {
        Engine::Reset();
        log::SetEcho(false);
        Stores::Close();
        ASSERT_TRUE(Stores::Open(data.path()));
        paths::SetAssetsDir(assets.path());
        Localization::Unload();
        Localization::ResetStaticsForPlayMode();
    }
    // Closes the stores while their folder still exists: the TempDir members are destroyed with
    // the fixture, after this has run.
    void TearDown() override {
        Localization::Unload();
        Localization::ResetStaticsForPlayMode();
        paths::SetAssetsDir("");
        Stores::Close();
        Engine::Reset();
        log::SetEcho(true);
    }
    void WriteTable(const std::string& text) {
        std::filesystem::create_directories(assets.File("localization"));
        // The temporary stream closes at the end of the statement, so the file is complete when
        // this returns. It replaces an earlier table on disk but does not unload one already read.
        std::ofstream(assets.File("localization/localization.json")) << text;
    }
    // Closes and opens the stores again: only what was saved survives.
    void Reopen() {
        Stores::Close();
        ASSERT_TRUE(Stores::Open(data.path()));
    }
    // data holds the stores and survives Reopen; assets holds the language table.
    TempDir data;
    TempDir assets;
};
}  // namespace

TEST_F(Loc, LookupFallsBackToEnglishThenToTheKey) {
    WriteTable(kTable);
    struct Case {
        const char* code;
        const char* key;
        const char* text;
    } cases[] = {
        {"fr-FR", "Hello", "Bonjour"},
        {"de", "Hello", "Hallo"},
        {"fr-FR", "OnlyEnglish", "Only English"},  // fewer values: English for the later languages
        {"de", "OnlyEnglish", "Only English"},
        {"fr-FR", "NoFrench", "English text"},  // empty text: English
        {"de", "NoFrench", "Deutscher Text"},
        {"fr-FR", "NoText", "NoText"},  // English empty too: the key
        {"en", "NoText", "NoText"},
        {"fr-FR", "Unknown key", "Unknown key"},
        {"en", "Twice", "second"},  // the later entry wins where it fills
        {"fr-FR", "Twice", "deuxieme"},
        {"de", "Twice", "erste"},  // ... and only there
        {"de", "TooMany", "c"},    // extra values are ignored
        {"de", "NoValues", "NoValues"},
        {"de", "Lv.{0}", "St.{0}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.key);
        Localization::SetLanguage(c.code);
        // SetLanguage ignores a code it does not know, so this confirms the switch before the text
        // is judged; otherwise a fallback to English could pass for the wrong reason.
        ASSERT_EQ(Localization::CurrentLanguageCode(), c.code);
        EXPECT_EQ(Localization::Get(c.key), c.text);
    }
    // Codes come in the order of the file, not sorted: "fr-FR" stands before "de".
    EXPECT_EQ(Localization::Codes(), (std::vector<std::string>{"en", "fr-FR", "de"}));
    EXPECT_FALSE(Localization::HasLanguage(""));
    EXPECT_FALSE(Localization::HasLanguage("ja"));
}

TEST_F(Loc, AnEmptyKeyDoesNotLoadAndAFailedLoadIsNotRetried) {
    log::Capture cap;
    EXPECT_EQ(Localization::Get(""), "");
    // Building a std::string from a null pointer is undefined, so null has to be caught before any
    // such conversion.
    EXPECT_EQ(Localization::Get(static_cast<const char*>(nullptr)), "") << "an absent key";
    EXPECT_FALSE(cap.Contains(kMissing)) << "an empty key must not load the table";
    // The first key with text triggers the load. It fails and is logged once, and the key itself
    // is returned.
    EXPECT_EQ(Localization::Get("Hello"), "Hello");
    EXPECT_EQ(cap.Count(kMissing), 1);
    WriteTable(kTable);  // arrives too late: the failure stands for this run
    EXPECT_EQ(Localization::Get("Hello"), "Hello");
    EXPECT_FALSE(Localization::HasLanguage("en"));
    EXPECT_EQ(cap.Count(kMissing), 1);
}

// The four texts are broken JSON, a table without entries, entries that are not an array, and a
// root that is not an object. Each must be reported as unreadable and leave lookups returning the
// key.
TEST_F(Loc, AnUnreadableTableRunsWithNoLanguages) {
    for (const char* text :
         {"{ not json", R"({"languages": [{"code": "en"}]})", R"({"entries": 5})", "[1, 2]"}) {
        SCOPED_TRACE(text);
        // A failed load stands until an unload, so without this the second text would not be read
        // at all.
        Localization::Unload();
        WriteTable(text);
        // A new capture per text, so that a message logged for an earlier one cannot satisfy the
        // check.
        log::Capture cap;
        EXPECT_EQ(Localization::Get("Hello"), "Hello");
        EXPECT_TRUE(cap.Contains(kUnreadable));
        EXPECT_EQ(Localization::CurrentLanguageCode(), "en");
        EXPECT_FALSE(Localization::HasLanguage("en"));
        // "en" is the reported current language here although no table lists it. Choosing it must
        // not store anything.
        Localization::SetLanguage("en");
        EXPECT_FALSE(Stores::Secure().HasKey(Localization::PrefsKey));
    }
}

TEST_F(Loc, TheStartingLanguageComesFromTheStoredChoiceTheLegacyKeyOrTheDefault) {
    const char* withEnglish =
        R"({"languages": [{"code": "en"}, {"code": "fr-FR"}, {"code": "de"}], "entries": []})";
    const char* withoutEnglish = R"({"languages": [{"code": "fr-FR"}, {"code": "de"}], "entries": []})";
    const char* noLanguages = R"({"entries": []})";
    struct Case {
        const char* what;
        const char* table;
        const char* stored;  // "" for none
        const char* legacy;
        const char* current;
        const char* storedAfter;  // "" for none
    } cases[] = {
        {"stored choice wins and the legacy key goes", withEnglish, "de", "French (France)", "de", "de"},
        {"legacy name is migrated", withEnglish, "", "French (France)", "fr-FR", "fr-FR"},
        {"legacy name outside the map", withEnglish, "", "Klingon", "en", ""},
        {"legacy code outside the table", withEnglish, "", "Japanese", "en", ""},
        {"stored code the table dropped, legacy used", withEnglish, "it", "German", "de", "de"},
        {"stored code the table dropped, English", withEnglish, "it", "", "en", "it"},
        {"no English: the first listed code", withoutEnglish, "", "", "fr-FR", ""},
        {"no languages at all", noLanguages, "", "", "en", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Unloading makes CurrentLanguageCode below start afresh. The stored values and the table
        // must be in place before that call, as it is the one that chooses the language.
        Localization::Unload();
        Stores::Secure().DeleteAll();
        Stores::Plain().DeleteAll();
        // Tests the first character, so "" leaves the key absent instead of storing an empty
        // string.
        if (*c.stored) Stores::Secure().SetString(Localization::PrefsKey, c.stored);
        if (*c.legacy) Stores::Plain().SetString(Localization::LegacyI2PrefKey, c.legacy);
        Stores::SaveAll();
        WriteTable(c.table);

        EXPECT_EQ(Localization::CurrentLanguageCode(), c.current);
        Reopen();  // what follows must have been saved, not just set
        // The legacy key must be gone in all cases, even where its name led to no usable language.
        EXPECT_FALSE(Stores::Plain().HasKey(Localization::LegacyI2PrefKey));
        // An absent key reads as "", matching the empty expectation. A stored "it" that the table
        // lacks is replaced by "de" when the legacy name is German, but stays "it" when the
        // language merely falls back to English.
        EXPECT_EQ(Stores::Secure().GetString(Localization::PrefsKey, ""), c.storedAfter);
    }
}

TEST_F(Loc, SetLanguageStoresAndNotifiesOnlyOnARealChange) {
    WriteTable(kTable);
    auto* host = Object::Create("host")->AddComponent<Component>();
    std::vector<std::string> calls;
    // Declared before a because a's callback captures it by reference.
    LanguageHandler late = LanguageHandler::Named(host, "late", [&] { calls.push_back("late"); });
    LanguageHandler a = LanguageHandler::Named(host, "a", [&] {
        // Recording the code shows that the new language is already current when handlers run: the
        // entry must read "a:de".
        calls.push_back("a:" + Localization::CurrentLanguageCode());
        Localization::OnLanguageChanged.Add(late);  // counts from the next change
    });
    LanguageHandler b = LanguageHandler::Named(host, "b", [&] { calls.push_back("b"); });
    Localization::OnLanguageChanged.Add(a);
    Localization::OnLanguageChanged.Add(b);
    // Removing a handler that was not added must leave a and b subscribed, as the calls below
    // show.
    Localization::OnLanguageChanged.Remove(LanguageHandler::Named(host, "never added", [] {}));

    Localization::SetLanguage("en");  // already current: nothing
    Localization::SetLanguage("ja");  // not in the table: nothing
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(Stores::Secure().HasKey(Localization::PrefsKey)) << "the default is never stored";

    Localization::SetLanguage("de");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:de", "b"}));
    Reopen();
    EXPECT_EQ(Stores::Secure().GetString(Localization::PrefsKey, ""), "de");

    calls.clear();
    // With a gone, nothing adds late again. It was added during the change to "de", so it now runs
    // once, after b, in the order of subscription.
    Localization::OnLanguageChanged.Remove(a);
    Localization::SetLanguage("fr-FR");
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "late"}));
}

TEST_F(Loc, DisplayNames) {
    struct Case {
        const char* code;
        const char* name;
    } cases[] = {{"en", "English"},     {"es", "Español"}, {"fr-FR", "Français"}, {"zh", "简体中文"},
                 {"zh-TW", "繁體中文"}, {"ja", "日本語"},  {"de", "Deutsch"},     {"ru", "Русский"},
                 {"it", "it"},          {"", ""}};
    // No table is written in this test, so an attempt to load one would log the missing file. An
    // unlisted code such as "it" is returned as its own name.
    log::Capture cap;
    for (const Case& c : cases) EXPECT_EQ(Localization::GetLanguageDisplayName(c.code), c.name);
    EXPECT_FALSE(cap.Contains(kMissing)) << "display names do not load the table";
    // at() throws if the name is absent, so a lost mapping fails here instead of being added as an
    // empty string.
    EXPECT_EQ(Localization::LegacyNameToCode().at("Chinese (Traditional)"), "zh-TW");
}

// ---------------------------------------------------------------- labels
TEST_F(Loc, LabelsFollowTheLanguageWhileEnabled) {
    WriteTable(kTable);
    Object* o = Object::Create("label");
    // Kept inactive while it is put together, so the key is already set when the label is first
    // enabled.
    o->SetActive(false);
    Text* text = o->AddComponent<Text>();
    auto* loc = o->AddComponent<LocalizedText>();
    loc->SetKey("Hello");
    o->SetActive(true);
    EXPECT_EQ(text->text(), "Hello");

    Localization::SetLanguage("fr-FR");
    EXPECT_EQ(text->text(), "Bonjour");

    o->SetActive(false);
    // The label keeps "Bonjour" while inactive, so enabling it must look the key up again and not
    // just resume listening.
    Localization::SetLanguage("de");
    EXPECT_EQ(text->text(), "Bonjour") << "a disabled label is not refreshed";
    o->SetActive(true);
    EXPECT_EQ(text->text(), "Hallo") << "... until it is enabled again";

    loc->SetKey("Twice");
    // A new key on an enabled label shows at once, without waiting for a language change. German
    // is current, hence "erste".
    EXPECT_EQ(text->text(), "erste");

    // An empty key leaves the label to the code that writes it, across language changes too.
    loc->SetKey("");
    text->SetText("Quit?");
    Localization::SetLanguage("en");
    EXPECT_EQ(text->text(), "Quit?");
    EXPECT_EQ(Localization::OnLanguageChanged.size(), 1u) << "subscribed once, however often enabled";
    Destroy(o);
    // The count is read after an engine step that follows Destroy. A handler left behind would be
    // called for a label that no longer exists.
    Engine::Step(0.01);
    EXPECT_EQ(Localization::OnLanguageChanged.size(), 0u);
}
