// The shipped language table must hold every key the game's code passes, with a real text in
// each of the eight languages, so a label never shows a bare key to a player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/util/Localization.h"

namespace fs = std::filesystem;

namespace {
// Takes the assets folder to sit directly under the root. The macro must not end in a slash, since
// parent_path() of "x/assets/" is "x/assets".
fs::path RepoRoot() { return fs::path(HARBOUR_ASSETS_DIR).parent_path(); }

// A file that cannot be opened gives an empty string, not an error. Binary mode keeps line endings
// as stored, so callers that split lines must handle '\r' themselves.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The source with its comments blanked out (string and character literals kept), so a comment
// that shows a call form is not read as a key.
std::string StripComments(const std::string& src) {
    // Characters are replaced one for one, so the index i fits both strings and line breaks stay
    // where they were. The order of the branches matters: raw strings must be recognised before
    // ordinary quotes, and digit separators before character literals.
    std::string out = src;
    size_t i = 0;
    const size_t n = src.size();
    while (i < n) {
        if (src.compare(i, 2, "//") == 0) {
            while (i < n && src[i] != '\n') out[i++] = ' ';
        } else if (src.compare(i, 2, "/*") == 0) {
            size_t end = src.find("*/", i + 2);
            end = end == std::string::npos ? n : end + 2;
            for (; i < end; ++i)
                if (out[i] != '\n') out[i] = ' ';
        } else if (src[i] == 'R' && i + 1 < n && src[i + 1] == '"' &&
                   (i == 0 || !std::isalnum(static_cast<unsigned char>(src[i - 1])))) {
            const size_t open = src.find('(', i + 2);
            if (open == std::string::npos) break;
            // A raw string ends at its own delimiter, not at the next quote: for R"re( the text
            // between quote and parenthesis is re, so the closing mark is )re". Quotes and slashes
            // before that are skipped as content.
            const std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
            const size_t end = src.find(close, open);
            i = end == std::string::npos ? n : end + close.size();
        } else if (src[i] == '\'' && i > 0 && std::isdigit(static_cast<unsigned char>(src[i - 1]))) {
            ++i;  // a digit separator (1'000), not a character literal
        } else if (src[i] == '"' || src[i] == '\'') {
            // A backslash skips two characters, so an escaped quote does not end the literal. This
            // can carry i past n, which is harmless because the loops test i < n before reading.
            const char q = src[i++];
            while (i < n && src[i] != q) i += src[i] == '\\' ? 2 : 1;
            ++i;
        } else {
            ++i;
        }
    }
    return out;
}

std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (s[i] != '\\' || i + 1 == s.size()) {
            out.push_back(s[i]);
            continue;
        }
        const char c = s[++i];
        out.push_back(c == 'n' ? '\n' : c == 't' ? '\t' : c);
    }
    return out;
}

// The call forms that hand a key literal to the table (see Localization.h): the name that opens
// the call, and the pattern of the call from there on.
struct Form {
    // Found by plain text search first, so that the regular expression is tried only at places
    // where a call may start.
    const char* opener;
    std::regex call;
};
const std::vector<Form>& Forms() {
    // Matches the opening parenthesis, optional blanks and a string literal on one line. Group 1
    // is the literal's content with its escapes still in it.
    static const std::string lit = R"re(\(\s*"((?:[^"\\\n]|\\.)*)")re";
    // The endings decide what counts as a key. Where a closing parenthesis is required, a literal
    // joined to other text does not match; the toast panel counts with true as its second
    // argument; the fish toast accepts whatever follows the literal. Both objects are static, so
    // the expressions are compiled once.
    static const std::vector<Form> forms = {
        {"Localization::Get(", std::regex(R"(Localization::Get)" + lit + R"(\s*\))")},
        {"LocKey(", std::regex(R"(LocKey)" + lit + R"(\s*\))")},
        {"SetKey(", std::regex(R"(SetKey)" + lit + R"(\s*\))")},
        {"CreateToastInfoPanel(", std::regex(R"(CreateToastInfoPanel)" + lit + R"(\s*,\s*true\b)")},
        {"CreateToastInfoWithFish(", std::regex(R"(CreateToastInfoWithFish)" + lit)},
    };
    return forms;
}

// The cast matters: passing a negative char to isalnum is undefined, and bytes of non-ASCII text
// can be negative.
bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::set<std::string> ScanSource(const std::string& source) {
    const std::string src = StripComments(source);
    std::set<std::string> keys;
    for (const Form& form : Forms()) {
        const std::string opener = form.opener;
        for (size_t at = src.find(opener); at != std::string::npos; at = src.find(opener, at + 1)) {
            // Skips an opener that is the tail of a longer name, such as LocKey( within MyLocKey(.
            // The opener with :: is exempt from this test.
            if (at > 0 && IdentChar(src[at - 1]) && opener.find("::") == std::string::npos) continue;
            std::smatch m;
            const auto from = src.begin() + static_cast<std::ptrdiff_t>(at);
            // Limits the text the expression may look at, so a call has to fit into 2000
            // characters to be found.
            const auto to = src.begin() + static_cast<std::ptrdiff_t>(std::min(src.size(), at + 2000));
            // match_continuous ties the match to this opener. Without it the search could run on
            // to a later call in the same window.
            if (std::regex_search(from, to, m, form.call, std::regex_constants::match_continuous))
                keys.insert(Unescape(m[1].str()));
        }
    }
    return keys;
}

// Every key literal the code passes, with where it was found.
std::map<std::string, std::string> KeysInCode() {
    std::map<std::string, std::string> keys;
    // The tests folder is not listed, so literals written in tests do not count as keys the game
    // passes.
    for (const char* dir :
         {"framework", "data", "harbour", "services", "progression", "events", "tasks", "app"}) {
        const fs::path root = RepoRoot() / dir;
        if (!fs::exists(root)) continue;
        for (const auto& f : fs::recursive_directory_iterator(root)) {
            const std::string ext = f.path().extension().string();
            if (!f.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            // emplace keeps the first place found for a key; later uses in other files do not
            // replace it.
            for (const std::string& key : ScanSource(ReadFile(f.path())))
                keys.emplace(key, fs::relative(f.path(), RepoRoot()).string());
        }
    }
    return keys;
}

// data keeps the entries as listed, duplicates included, while byKey serves lookups and holds the
// last of any doubled key. The check for duplicates therefore has to walk data.
struct Table {
    Localization::LocData data;
    std::map<std::string, std::vector<std::string>> byKey;
};

Table LoadShippedTable() {
    Table t;
    const std::string text = ReadFile(RepoRoot() / "assets/localization/localization.json");
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. The test goes on after a failed parse.
    EXPECT_TRUE(Localization::ParseTable(text, t.data))
        << "assets/localization/localization.json does not read";
    for (const auto& e : t.data.entries) t.byKey[e.key] = e.values;
    return t;
}

// A key's texts: present, one per language, none empty, placeholders kept.
void ExpectComplete(const Table& t, const std::string& key, const std::string& from) {
    auto it = t.byKey.find(key);
    if (it == t.byKey.end()) {
        ADD_FAILURE() << "the table lacks the key \"" << key << "\" passed in " << from;
        return;
    }
    const auto& values = it->second;
    // A failure here leaves this helper but not the calling test, so the remaining keys are still
    // checked. It also guarantees that i is a valid index into languages below.
    ASSERT_EQ(values.size(), t.data.languages.size()) << "\"" << key << "\" needs one text per language";
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_FALSE(values[i].empty()) << "\"" << key << "\" has no " << t.data.languages[i].code << " text";
        for (const char* ph : {"{0}", "{1}", "{2}"}) {
            // A placeholder is demanded only if the key has it: for "Lv.{0}" each text must
            // contain {0}, while {1} and {2} are not looked for.
            if (key.find(ph) == std::string::npos) continue;
            EXPECT_NE(values[i].find(ph), std::string::npos)
                << "\"" << key << "\" lost " << ph << " in " << t.data.languages[i].code;
        }
    }
}
// Some keys wrap their text in quote marks ("'Earning:'"); the player reads the text inside them.
bool QuotedKey(const std::string& key) {
    // The length test keeps a lone quote mark from counting as both the opening and the closing
    // one.
    return key.size() >= 2 && (key.front() == '\'' || key.front() == '"') && key.back() == key.front();
}
std::string Unquoted(const std::string& key) { return QuotedKey(key) ? key.substr(1, key.size() - 2) : key; }
}  // namespace

TEST(LocalizationTable, ListsTheEightLanguagesAndFillsEveryEntry) {
    const Table t = LoadShippedTable();
    std::set<std::string> codes;
    for (const auto& l : t.data.languages) codes.insert(l.code);
    EXPECT_EQ(codes, (std::set<std::string>{"en", "es", "fr-FR", "zh", "zh-TW", "ja", "de", "ru"}));
    // The set above hides a code listed twice; the size does not.
    EXPECT_EQ(t.data.languages.size(), 8u);
    std::set<std::string> seen;
    for (const auto& e : t.data.entries) {
        EXPECT_FALSE(e.key.empty());
        EXPECT_TRUE(seen.insert(e.key).second) << "\"" << e.key << "\" is listed twice";
        ExpectComplete(t, e.key, "the table");
        // ExpectComplete reports an entry without values but does not stop this loop, so index 0
        // needs its own guard. That index is taken as English, so English has to stay first in the
        // language list.
        if (!e.values.empty()) {
            EXPECT_EQ(e.values[0], Unquoted(e.key))
                << "the English text is the key itself, without its quote marks";
        }
    }
}

TEST(LocalizationTable, HoldsEveryKeyTheCodePasses) {
    // KeysInCode skips folders that do not exist, so with a wrong root it would find no keys and
    // the test would pass without checking anything.
    ASSERT_TRUE(fs::is_directory(RepoRoot() / "framework")) << "the sources are not where the scan looks";
    const Table t = LoadShippedTable();
    const auto keys = KeysInCode();
    for (const auto& [key, from] : keys) ExpectComplete(t, key, from);
}

TEST(LocalizationTable, HoldsEveryKeyOfTheConfigurationTables) {
    const fs::path list = RepoRoot() / "tools/tablegen/text_keys.txt";
    if (!fs::exists(list)) GTEST_SKIP() << "no tools/tablegen/text_keys.txt yet";
    const Table t = LoadShippedTable();
    std::istringstream lines(ReadFile(list));
    for (std::string line; std::getline(lines, line);) {
        // ReadFile keeps '\r', which would otherwise become part of the key and make its lookup
        // fail.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;  // a comment line
        ExpectComplete(t, line, "tools/tablegen/text_keys.txt");
    }
}

TEST(LocalizationTable, TheScannerFindsEachCallForm) {
    // Guards the scanner itself: a form it stopped recognising would let keys go unchecked.
    const std::set<std::string> found = ScanSource(R"src(
        // Localization::Get("in a comment")
        /* LocKey("in a block") */
        auto a = Localization::Get("Plain");
        auto b = LocKey("Handed \"on\"");
        label->SetKey( "Label" );
        ToastManager::Instance()->CreateToastInfoPanel("Toast", true, ToastPanel::E_rewardType::none);
        ToastManager::Instance()->CreateToastInfoPanel("Not a key", false, ToastPanel::E_rewardType::none);
        ToastManager::Instance()->CreateToastInfoWithFish("Fish", icon);
        auto url = "http://example//not a comment"; auto c = LocKey("After");
    )src");
    // Both commented calls and the toast with false must be absent. "After" shows that the //
    // inside the URL literal did not blank the rest of its line, and the "Handed" key shows that
    // escapes are resolved.
    EXPECT_EQ(found, (std::set<std::string>{"Plain", "Handed \"on\"", "Label", "Toast", "Fish", "After"}));
}

TEST(LocalizationTable, NoTextKeepsItsKeysQuoteMarks) {
    const Table t = LoadShippedTable();
    for (const auto& e : t.data.entries) {
        if (!QuotedKey(e.key)) continue;
        const char q = e.key.front();
        // Bounded by both sizes because an entry may have more or fewer texts than there are
        // languages; that mismatch is reported by the completeness test.
        for (size_t i = 0; i < e.values.size() && i < t.data.languages.size(); ++i) {
            const std::string& v = e.values[i];
            // A quote mark at either end is enough to fail. The emptiness test comes first because
            // front() and back() need a character.
            EXPECT_FALSE(!v.empty() && (v.front() == q || v.back() == q))
                << t.data.languages[i].code << " text of \"" << e.key
                << "\" keeps its key's quote marks: " << v;
        }
    }
}
