// The shipped art: every sprite that a table or the code names loads from its atlas, and every SVG
// is a well-formed file of a size, drawn only with what the game's SVG rasteriser understands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "engine/render/Sprite.h"
#include "framework/util/Utility.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Checks art from two sides. The table and code tests take sprite paths out of JSON and hand them
// to LoadSprite, while the file test walks the sprites folder and passes its SVGs to SvgProblems.
// That function has XmlReader build a tree of XmlElement, compares size and border with what the
// engine's ReadImageSize reports, and lets Collect gather ids, paint references and element names.
// Failures pile up in string lists that Join prints at the end, so one run shows them together.
// The ShippedSprites tests share the global sprite root and caches, which the fixture resets
// around them.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    // With exceptions off, a missing or broken file yields a discarded value, for which
    // is_object() is false; callers must test that before they walk the result.
    return json::parse(in, nullptr, /*allow_exceptions=*/false);
}

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 become where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A field of a stored table row that names a sprite: its stored name says icon, sprite, picture or
// style (the background sprite of tech and achievement rows).
bool IsSpriteField(const std::string& field) {
    const std::string f = Lower(field);
    // Three words match anywhere in the lowered name, but "_style" must be the whole name, so a
    // field such as "_StyleId" is not taken for a sprite.
    return f.find("icon") != std::string::npos || f.find("sprite") != std::string::npos ||
           f.find("picture") != std::string::npos || f == "_style";
}

// The atlas a sprite path resolves to, for the failure message: the second word picks it.
std::string AtlasOf(const std::string& path) {
    std::vector<std::string> words;
    std::stringstream in(path);
    for (std::string w; std::getline(in, w, '/');) words.push_back(w);
    // For "ui/fish/cod" the words are ui, fish and cod, and "fish" is looked up; a path without a
    // slash is looked up whole.
    return Utility::AssetRelate::AtlasForFolder(words.size() >= 2 ? words[1] : path);
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    // Each entry starts its own indented line, so the result can follow directly after a message's
    // colon.
    for (const auto& l : lines) out += "\n  " + l;
    return out;
}

// ---- a small XML reader, enough to prove a file well formed and to see its elements ----------------
struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attrs;
    // A vector may be declared here while XmlElement is still incomplete; the tree owns its
    // children by value.
    std::vector<XmlElement> children;
};

// Recursive descent over one string: i_ is the next unread byte and never passes the end. Methods
// that return bool report a fault through Fail and their callers return at once, so the tree is
// whole only when Parse returned true. A reader serves for one Parse, as i_ and error are not
// reset.
class XmlReader {
  public:
    explicit XmlReader(const std::string& text) : s_(text) {}

    // The root element, or an error message in `error`.
    bool Parse(XmlElement& root) {
        // rfind with position 0 is a starts-with test; the three bytes are the UTF-8 byte order
        // mark, which would otherwise stand where '<' is expected.
        if (s_.rfind("\xEF\xBB\xBF", 0) == 0) i_ = 3;
        SkipMisc();
        if (!Element(root)) return false;
        SkipMisc();
        // One root element is allowed, so a second one, or stray text after the first, stops here.
        if (i_ != s_.size()) return Fail("text after the root element");
        return true;
    }
    std::string error;

  private:
    bool Fail(const std::string& what) {
        // Keeps the first message and returns false, so callers can write "return Fail(...)".
        // Chars does not move i_, so its faults carry the byte where the text or value begins, not
        // that of the bad character.
        if (error.empty()) error = what + " at byte " + std::to_string(i_);
        return false;
    }
    // Does not consume anything. At the end of the text compare sees an empty remainder, which
    // matches no literal, so callers need no bounds check of their own.
    bool At(const char* lit) const { return s_.compare(i_, std::char_traits<char>::length(lit), lit) == 0; }
    void Space() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
    }
    // Whitespace, comments and processing instructions between elements.
    void SkipMisc() {
        for (;;) {
            Space();
            if (At("<!--")) {
                // The search starts behind the four opening characters so that their dashes cannot
                // also close the comment: "<!-->" is still open.
                size_t end = s_.find("-->", i_ + 4);
                // An unclosed comment before the root swallows the rest of the text, and Element
                // then fails for want of a '<'.
                i_ = end == std::string::npos ? s_.size() : end + 3;
            } else if (At("<?")) {
                size_t end = s_.find("?>", i_ + 2);
                i_ = end == std::string::npos ? s_.size() : end + 2;
            } else {
                return;
            }
        }
    }
    // Digits, '-' and '.' may follow but not lead: "stop-color" is a name, "2d" is not. A colon is
    // an ordinary character here, so a prefixed name stays in one piece and its prefix is not
    // resolved.
    static bool NameChar(char c, bool first) {
        return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == ':' ||
               (!first && (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.'));
    }
    bool Name(std::string& out) {
        size_t start = i_;
        if (i_ >= s_.size() || !NameChar(s_[i_], true)) return Fail("a name expected");
        while (i_ < s_.size() && NameChar(s_[i_], false)) ++i_;
        out = s_.substr(start, i_ - start);
        return true;
    }
    // Character data up to `stop`: entity references must be known ones, and no bare '<' or '&'.
    bool Chars(std::string_view data) {
        for (size_t k = 0; k < data.size(); ++k) {
            // Element cuts text at the next '<', so this can fire only for attribute values.
            if (data[k] == '<') return Fail("'<' inside text or a value");
            if (data[k] != '&') continue;
            size_t semi = data.find(';', k);
            if (semi == std::string_view::npos) return Fail("an unfinished entity");
            std::string_view ent = data.substr(k + 1, semi - k - 1);
            bool ok = ent == "amp" || ent == "lt" || ent == "gt" || ent == "quot" || ent == "apos";
            // Numeric references: "&#65;" gives "#65" and is read as decimal, "&#x41;" gives
            // "#x41" and is read as hex. The size test comes first so that ent[1] exists.
            if (!ok && ent.size() > 1 && ent[0] == '#') {
                ok = true;
                bool hex = ent[1] == 'x';
                for (size_t j = hex ? 2 : 1; j < ent.size(); ++j)
                    ok = ok && (hex ? std::isxdigit(static_cast<unsigned char>(ent[j]))
                                    : std::isdigit(static_cast<unsigned char>(ent[j])));
                // Without a digit the loop above runs zero times and ok stays true, so "&#;" is
                // refused by the size test before it and "&#x;" by this one.
                ok = ok && ent.size() > (hex ? 2u : 1u);
            }
            if (!ok) return Fail("an unknown entity &" + std::string(ent) + ";");
            // Resumes behind the semicolon, so the reference itself is not scanned again.
            k = semi;
        }
        return true;
    }
    // Reads one element from its '<' to the end of its closing tag, or of "/>", and leaves i_ just
    // behind it. Attribute values are stored as written: references in them are checked but not
    // decoded. Text is checked and then dropped, so the tree holds names, attributes and children.
    bool Element(XmlElement& e) {
        if (!At("<")) return Fail("'<' expected");
        ++i_;
        if (!Name(e.name)) return false;
        for (;;) {
            // Remembered to prove that white space came before an attribute: in a="1"b="2" the
            // position has not moved when b is reached, and the element is refused.
            size_t before = i_;
            Space();
            if (At("/>")) {
                i_ += 2;
                return true;
            }
            if (At(">")) {
                ++i_;
                break;
            }
            if (i_ == before) return Fail("space expected before an attribute");
            std::string attr;
            if (!Name(attr)) return false;
            Space();
            if (!At("=")) return Fail("'=' expected after " + attr);
            ++i_;
            Space();
            if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\'')) return Fail("a quoted value expected");
            // The value ends at the same kind of quote that opened it, so the other kind may stand
            // inside.
            char q = s_[i_++];
            size_t end = s_.find(q, i_);
            if (end == std::string::npos) return Fail("an unclosed value");
            if (!Chars(std::string_view(s_).substr(i_, end - i_))) return false;
            // emplace leaves an existing key alone and returns false in second, which is how a
            // repeated attribute shows.
            if (!e.attrs.emplace(attr, s_.substr(i_, end - i_)).second)
                return Fail("attribute " + attr + " twice");
            i_ = end + 1;
        }
        for (;;) {
            size_t lt = s_.find('<', i_);
            if (lt == std::string::npos) return Fail("<" + e.name + "> is never closed");
            if (!Chars(std::string_view(s_).substr(i_, lt - i_))) return false;
            i_ = lt;
            if (At("<!--")) {
                size_t end = s_.find("-->", i_ + 4);
                if (end == std::string::npos) return Fail("an unclosed comment");
                i_ = end + 3;
            } else if (At("<![CDATA[")) {
                // CDATA is skipped without Chars, since a bare '<' or '&' is legal in it.
                size_t end = s_.find("]]>", i_);
                if (end == std::string::npos) return Fail("an unclosed CDATA section");
                i_ = end + 3;
            } else if (At("</")) {
                i_ += 2;
                std::string closing;
                if (!Name(closing)) return false;
                // Nesting is checked here: in "<g></svg>" the call for g meets the name svg and
                // fails.
                if (closing != e.name) return Fail("</" + closing + "> closes <" + e.name + ">");
                Space();
                if (!At(">")) return Fail("'>' expected");
                ++i_;
                return true;
            } else {
                // The child is added first and filled in place. The reference stays valid because
                // the nested call grows the child's own list, not this one.
                e.children.emplace_back();
                if (!Element(e.children.back())) return false;
            }
        }
    }

    // A reference, not a copy: the string given to the constructor must outlive the reader, so a
    // temporary must not be passed.
    const std::string& s_;
    size_t i_ = 0;
};

// What the game's SVG rasteriser draws; anything else it skips, so the art would go missing.
const std::set<std::string>& DrawnElements() {
    static const std::set<std::string> names = {
        "svg",      "g",       "defs",           "path",           "rect", "circle", "ellipse", "line",
        "polyline", "polygon", "linearGradient", "radialGradient", "stop", "title",  "desc"};
    return names;
}

// Accepts a number above zero, bare or with "px": "10" and "10px" pass, while "10%", "0" and an
// empty text do not. strtod leaves end at the start when it finds no number.
bool PositiveNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    std::string rest(end);
    return end != text.c_str() && (rest.empty() || rest == "px") && out > 0;
}

// Walks the whole tree before anything is judged, so a paint may be used ahead of its definition.
// Foreign names form a set and are reported once per file; references form a list and are reported
// per use.
void Collect(const XmlElement& e, std::set<std::string>& ids, std::vector<std::string>& refs,
             std::set<std::string>& foreign) {
    if (!DrawnElements().count(e.name)) foreign.insert(e.name);
    for (const auto& [k, v] : e.attrs) {
        if (k == "id") ids.insert(v);
        for (size_t at = v.find("url(#"); at != std::string::npos; at = v.find("url(#", at + 1)) {
            size_t close = v.find(')', at);
            // The five characters of "url(#" are cut off: in "url(#a)" at is 0 and close is 6, so
            // one character from position 5 is taken, "a".
            if (close != std::string::npos) refs.push_back(v.substr(at + 5, close - at - 5));
        }
    }
    for (const auto& c : e.children) Collect(c, ids, refs, foreign);
}

// Every problem of one SVG file, empty when it is sound.
std::vector<std::string> SvgProblems(const fs::path& file) {
    std::vector<std::string> out;
    const std::string text = ReadFile(file);
    XmlElement root;
    XmlReader reader(text);
    // The tree is incomplete after a failed parse, so this problem is returned alone.
    if (!reader.Parse(root)) return {"not well-formed XML: " + reader.error};
    if (root.name != "svg") out.push_back("the root element is <" + root.name + ">");
    // Indexing the map adds an empty entry for a missing attribute, which then fails the test like
    // a wrong value would.
    if (root.attrs["xmlns"] != "http://www.w3.org/2000/svg") out.push_back("no SVG namespace");
    double w = 0, h = 0;
    if (!PositiveNumber(root.attrs["width"], w)) out.push_back("no positive width");
    if (!PositiveNumber(root.attrs["height"], h)) out.push_back("no positive height");
    int rw = 0, rh = 0;
    eng::SpriteBorder border;
    if (!eng::Sprites::ReadImageSize(file.string(), rw, rh, &border))
        out.push_back("the engine cannot read its size");
    else if (std::abs(rw - w) > 0.5 || std::abs(rh - h) > 0.5)
        out.push_back("the engine reads another size");
    // Asked with count, as indexing would create the entry; a sprite without a border is no fault.
    if (root.attrs.count("data-border")) {
        std::istringstream b(root.attrs["data-border"]);
        double l = -1, bo = -1, r = -1, t = -1;
        // The order is left, bottom, right, top. Fewer than four numbers put the stream in a
        // failed state, which the next test catches.
        b >> l >> bo >> r >> t;
        if (!b || l < 0 || bo < 0 || r < 0 || t < 0 || l + r >= w || bo + t >= h)
            out.push_back("a 9-slice border that does not fit: " + root.attrs["data-border"]);
        else if (border.left != static_cast<float>(l) || border.top != static_cast<float>(t))
            out.push_back("the engine reads another 9-slice border");
    }
    std::set<std::string> ids, foreign;
    std::vector<std::string> refs;
    Collect(root, ids, refs, foreign);
    for (const auto& name : foreign) out.push_back("<" + name + "> is not drawn by the game");
    for (const auto& ref : refs)
        if (!ids.count(ref)) out.push_back("url(#" + ref + ") names nothing");
    return out;
}

// Sets global engine state, so what SetUp changes in the log echo is put back in TearDown, and
// caches are dropped on both sides to keep tests from seeing each other's sprites.
struct ShippedSprites : ::testing::Test {
    void SetUp() override {
        eng::log::SetEcho(false);
        eng::Sprites::SetRoot("");  // the game's own art folder
        Utility::AssetRelate::ClearCaches();
    }
    void TearDown() override {
        Utility::AssetRelate::ClearCaches();
        eng::Sprites::ClearCache();
        eng::log::SetEcho(true);
    }
    static fs::path Assets() { return eng::paths::AssetsDir(); }
    // The generator's list of the names the code uses, beside the source tree's assets.
    static fs::path CodeSpriteList() {
        // Built from the source tree's path, not from AssetsDir(), so this test needs the sources
        // at hand.
        return fs::path(HARBOUR_ASSETS_DIR) / ".." / "tools" / "art" / "code_sprites.json";
    }
};

}  // namespace

TEST_F(ShippedSprites, EverySpriteATableNamesLoadsFromItsAtlas) {
    std::vector<std::string> missing;
    int named = 0;
    for (const char* set : {"CfgGameData.json", "GameData.json", "TalkGameData.json"}) {
        const json data = ReadJson(Assets() / "config" / set);
        ASSERT_TRUE(data.is_object()) << set << " does not parse";
        for (const auto& [table, rows] : data.items()) {
            if (!rows.is_array()) continue;
            for (const auto& row : rows) {
                if (!row.is_object()) continue;
                for (const auto& [field, value] : row.items()) {
                    if (!IsSpriteField(field) || !value.is_string() || value.get<std::string>().empty())
                        continue;
                    ++named;
                    const std::string path = value.get<std::string>();
                    // Misses are collected instead of asserted, so one run lists them together.
                    // The row id goes through dump(), which prints numbers and strings alike and
                    // "null" for a row without one.
                    if (!Utility::AssetRelate::LoadSprite(path))
                        missing.push_back(std::string(set) + " " + table + " row " +
                                          row.value("_Id", json()).dump() + " " + field + ": " + path +
                                          " (in " + AtlasOf(path) + ")");
                }
            }
        }
    }
    // Without this count, renamed fields or empty tables would let the test pass with nothing
    // checked.
    EXPECT_GT(named, 0) << "no sprite fields found in the tables";
    EXPECT_TRUE(missing.empty()) << missing.size()
                                 << " sprites named by the tables are missing:" << Join(missing);
}

TEST_F(ShippedSprites, EverySpriteTheCodeNamesLoads) {
    const json list = ReadJson(CodeSpriteList());
    ASSERT_TRUE(list.is_object() && list.contains("groups")) << CodeSpriteList() << " does not parse";
    std::vector<std::string> missing;
    int named = 0;
    // Each group must have a "sprites" object that maps a path to a text on its use; the list is
    // const, so indexing cannot add a missing key.
    for (const auto& group : list["groups"])
        for (const auto& [path, use] : group["sprites"].items()) {
            ++named;
            if (!Utility::AssetRelate::LoadSprite(path))
                missing.push_back(path + " (in " + AtlasOf(path) + "; " + use.get<std::string>() + ")");
        }
    EXPECT_GT(named, 0);
    EXPECT_TRUE(missing.empty()) << missing.size()
                                 << " sprites named by the code are missing:" << Join(missing);
}

TEST_F(ShippedSprites, SpriteFilesAreSoundSvgsInTheFourAtlases) {
    const fs::path root = Assets() / "sprites";
    // Asserted first because the directory iterator throws on a folder that does not exist.
    ASSERT_TRUE(fs::is_directory(root)) << root;
    std::set<std::string> atlases;
    // Keeps what follows the first slash, "sprites/ui" becoming "ui". Without a slash find returns
    // npos, npos + 1 wraps to 0, and the whole name stays.
    for (const auto& a : eng::Sprites::AtlasPaths()) atlases.insert(a.substr(a.find('/') + 1));
    std::vector<std::string> problems;
    int svgs = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const fs::path rel = fs::relative(entry.path(), root);
        const std::string ext = Lower(entry.path().extension().string());
        if (ext != ".svg" && ext != ".png") continue;
        // Two path parts are required, folder and file: "ui/a.svg" fits if ui is an atlas, while
        // "a.svg" and "ui/old/a.svg" are reported. A misplaced SVG still has its content checked
        // below.
        if (rel.begin() == rel.end() || !atlases.count(rel.begin()->string()) ||
            std::distance(rel.begin(), rel.end()) != 2)
            problems.push_back(rel.string() + ": not directly in one of the four atlas folders");
        // PNG files are checked for their place alone.
        if (ext != ".svg") continue;
        ++svgs;
        for (const auto& p : SvgProblems(entry.path())) problems.push_back(rel.string() + ": " + p);
    }
    EXPECT_GT(svgs, 0);
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:" << Join(problems);
}

TEST(SvgChecks, CatchTheFaultsThatWouldHideArt) {
    // The checker itself, on files that go wrong in the ways that matter.
    struct Case {
        const char* what;
        const char* text;
        const char* expect;  // part of the first problem, or "" for a sound file
    } cases[] = {
        {"sound",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"8\"><defs><linearGradient id=\"a\">"
         "<stop offset=\"0\" stop-color=\"#fff\"/></linearGradient></defs><rect fill=\"url(#a)\" width=\"4\" "
         "height=\"4\"/><!-- a note --></svg>",
         ""},
        {"unclosed", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"8\"><g></svg>",
         "not well-formed"},
        {"bad entity",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"8\"><desc>a & b</desc></svg>",
         "not well-formed"},
        {"no size", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 8\"></svg>",
         "no positive width"},
        {"text", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"8\"><text>7</text></svg>",
         "<text> is not drawn"},
        {"dangling paint",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"8\"><path fill=\"url(#x)\"/></svg>",
         "url(#x) names nothing"},
        {"border too wide",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"8\" data-border=\"5 1 5 1\"></svg>",
         "9-slice border"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path f = dir.File("case.svg");
        // The stream is a temporary, closed and flushed at the end of this statement, before
        // SvgProblems reads the file. Each case overwrites the one before.
        std::ofstream(f) << c.text;
        const auto problems = SvgProblems(f);
        if (std::string(c.expect).empty()) {
            EXPECT_TRUE(problems.empty()) << Join(problems);
        } else {
            // Must be fatal, since front() on an empty vector is undefined.
            ASSERT_FALSE(problems.empty());
            // Looks at the first problem alone, so the order of checks in SvgProblems matters: the
            // file without a size lacks its height too, but the width must be named first. In the
            // border case 5 + 5 reaches the width of 10 and is refused.
            EXPECT_NE(problems.front().find(c.expect), std::string::npos) << problems.front();
        }
    }
}
