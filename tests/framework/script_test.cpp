/*
 * Checks the two text front ends of the program: ParseScript turns script text into a list of
 * steps, and ParseOptions turns command-line arguments into an options value. Both give a result
 * that tests false on refusal and put the reason in a string the caller passes, so the tests check
 * the result first and show that string when it is missing. Apart from the last test this is
 * parsing only. The last one builds a small UI scene, plays parsed steps through RunScript, and
 * resets the engine before and after itself.
 */
#include "app/cli/Script.h"

#include <gtest/gtest.h>

#include "app/Driver.h"
#include "app/cli/Options.h"
#include "data/config/GameData.h"
#include "engine/core/Engine.h"
#include "engine/render/Render.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// The script has sixteen lines and gives fifteen steps, because a line holding only a comment
// yields no step. Step indexes below therefore run from 0 to 14 in the order of the remaining
// lines.
TEST(Script, ParsesEveryStepKind) {
    std::string err;
    auto steps = ParseScript(
        "# a playthrough\n"
        "wait 1.5\n"
        "tap 540 960\n"
        "tap @BuyButton   # on a named object\n"
        "drag @Ship1 @Ship2 0.4\n"
        "swipe 100 1200 500 1250 900 1200 over 0.6\n"
        "pause\nresume 43200\nback\nscreenshot out.png\nprint save_user_currency\nquit\n"
        "focus out\nfocus in\nopen PopupRate\nstate\n",
        err);
    ASSERT_TRUE(steps) << err;
    // The lines below index straight into the list, so a wrong count has to end the test here.
    ASSERT_EQ(steps->size(), 15u);
    using K = ScriptStep::Kind;
    EXPECT_EQ((*steps)[0].kind, K::Wait);
    EXPECT_DOUBLE_EQ((*steps)[0].seconds, 1.5);
    // A tap point is either a screen position or an object name. The name is stored without its @,
    // and the comment after it on the same line is cut off.
    EXPECT_EQ((*steps)[1].points[0].screen, (eng::Vec2{540, 960}));
    EXPECT_EQ((*steps)[2].points[0].object, "BuyButton");
    EXPECT_EQ((*steps)[3].kind, K::Drag);
    EXPECT_DOUBLE_EQ((*steps)[3].seconds, 0.4);
    // Six numbers make three X Y points, and the number after "over" becomes the duration, not
    // part of a point.
    EXPECT_EQ((*steps)[4].points.size(), 3u);
    EXPECT_DOUBLE_EQ((*steps)[4].seconds, 0.6);
    EXPECT_DOUBLE_EQ((*steps)[6].seconds, 43200);
    EXPECT_EQ((*steps)[9].text, "save_user_currency");
    EXPECT_EQ((*steps)[9].line, 11);
    EXPECT_EQ((*steps)[11].kind, K::Focus);
    EXPECT_EQ((*steps)[11].text, "out");
    EXPECT_EQ((*steps)[12].text, "in");
    EXPECT_EQ((*steps)[13].kind, K::Open);
    // The dialog name is resolved while parsing and kept as the enum's integer value, so an
    // unknown name is refused before anything runs.
    EXPECT_EQ((*steps)[13].dialogType, static_cast<int>(GameData::E_Activity::PopupRate));
    EXPECT_EQ((*steps)[14].kind, K::State);
    // A script read a line at a time numbers each line as it comes.
    auto later = ParseScript("wait nan\n", err, 7);
    EXPECT_FALSE(later);
    // rfind with position 0 can match only at the start, which makes this a prefix test. The start
    // number 7 passed above replaces the usual 1.
    EXPECT_EQ(err.rfind("line 7: ", 0), 0u) << err;
}

TEST(Script, BadLinesStopWithTheirNumberAndWhatWasExpected) {
    struct Case {
        const char* text;
        // Only the beginning of the message. A row may stop early, as "wait needs one number"
        // does, and still match the longer text.
        const char* error;
    } cases[] = {
        {"wait\n", "line 1: wait needs one number of seconds"},
        {"\n\ntap 1\n", "line 3: tap needs X Y or @NAME"},
        {"jump 1 2\n", "line 1: unknown step 'jump'"},
        {"drag 1 2\n", "line 1: drag needs two points"},
        {"swipe 1 2 3 x\n", "line 1: swipe needs points"},
        {"wait -1\n", "line 1: wait needs one number"},
        {"print\n", "line 1: print needs one stored key"},
        // Numbers are finite and within their documented ranges.
        {"wait nan\n", "line 1: wait needs one number of seconds from 0 to 86400, not 'nan'"},
        {"wait inf\n", "line 1: wait needs one number of seconds from 0 to 86400, not 'inf'"},
        {"wait 1e9\n", "line 1: wait needs one number of seconds from 0 to 86400, not '1e9'"},
        {"wait 86400.5\n", "line 1: wait needs one number of seconds from 0 to 86400, not '86400.5'"},
        {"tap nan nan\n",
         "line 1: tap needs points within the view (X from 0 to 1080, Y from 0 to 1920), not 'nan'"},
        {"tap 10 -inf\n",
         "line 1: tap needs points within the view (X from 0 to 1080, Y from 0 to 1920), not '-inf'"},
        {"tap 1081 5\n",
         "line 1: tap needs points within the view (X from 0 to 1080, Y from 0 to 1920), not '1081'"},
        {"drag 1 2 3 4 -1\n", "line 1: drag needs its time in seconds from 0 to 86400, not '-1'"},
        {"drag 1 2 3 4 inf\n", "line 1: drag needs its time in seconds from 0 to 86400, not 'inf'"},
        {"drag 1 2 3 1e300\n",
         "line 1: drag needs points within the view (X from 0 to 1080, Y from 0 to 1920), not '1e300'"},
        {"swipe 1 2 3 4 over nan\n",
         "line 1: swipe: 'over' needs one number of seconds from 0 to 86400 at the end, not 'nan'"},
        {"resume nan\n",
         "line 1: resume takes at most one number of seconds from 0 to 86400 away, not 'nan'"},
        {"resume inf\n",
         "line 1: resume takes at most one number of seconds from 0 to 86400 away, not 'inf'"},
        {"resume 1e300\n",
         "line 1: resume takes at most one number of seconds from 0 to 86400 away, not '1e300'"},
        {"resume -5\n", "line 1: resume takes at most one number of seconds from 0 to 86400 away, not '-5'"},
        {"focus\n", "line 1: focus needs in or out"},
        {"focus away\n", "line 1: focus needs in or out"},
        {"focus in now\n", "line 1: focus needs in or out"},
        {"open\n", "line 1: open needs one dialog type name"},
        {"open Nowhere\n", "line 1: open: no dialog type is named 'Nowhere'"},
    };
    for (const Case& c : cases) {
        // A fresh string for each row, so a message left by an earlier row cannot satisfy this
        // one.
        std::string err;
        EXPECT_FALSE(ParseScript(c.text, err)) << c.text;
        EXPECT_EQ(err.rfind(c.error, 0), 0u) << c.text << " gave: " << err;
    }
}

TEST(CommandLine, OptionsAndTheirErrors) {
    std::string err;
    auto o = ParseOptions({"--headless", "--frames", "300", "--data-dir", "/tmp/x", "--clock", "1767225600",
                           "--screenshot", "a.png", "--script", "s.txt"},
                          err);
    ASSERT_TRUE(o) << err;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 300);
    EXPECT_EQ(o->dataDir, "/tmp/x");
    EXPECT_EQ(*o->clock, 1767225600);
    // The flag stays off unless --fps is given, which the next call confirms from the other side.
    EXPECT_FALSE(o->fps);
    auto withFps = ParseOptions({"--fps"}, err);
    ASSERT_TRUE(withFps) << err;
    EXPECT_TRUE(withFps->fps);
    EXPECT_FALSE(ParseOptions({"--frames", "many"}, err));
    EXPECT_EQ(err, "--frames needs a number of frames from 0 to 5184000, not 'many'");
    EXPECT_FALSE(ParseOptions({"--bogus"}, err));
    EXPECT_EQ(err, "unknown option '--bogus'");
    EXPECT_FALSE(ParseOptions({"--data-dir"}, err));
    // The simulated ad service's fill.
    EXPECT_EQ(ParseOptions({}, err)->ads, eng::ads::SimFill::Fill);
    // Each accepted word maps to one fill. With no --ads option at all the result is Fill, the
    // same as for the word "fill".
    for (auto [text, fill] :
         {std::pair{"fill", eng::ads::SimFill::Fill}, std::pair{"failure", eng::ads::SimFill::Failure},
          std::pair{"none", eng::ads::SimFill::None}})
        EXPECT_EQ(ParseOptions({"--ads", text}, err)->ads, fill) << text;
    EXPECT_FALSE(ParseOptions({"--ads", "plenty"}, err));
    EXPECT_EQ(err, "--ads needs fill, failure or none, not 'plenty'");
    EXPECT_FALSE(ParseOptions({"--ads"}, err));
}

TEST(CommandLine, NumbersOutsideTheirRangesAndEmptyNamesAreRefused) {
    // The shared beginnings end with an open quote; each row adds the refused value and the
    // closing quote.
    const std::string frames = "--frames needs a number of frames from 0 to 5184000, not '";
    const std::string clock =
        "--clock needs seconds since 1970 in the years 2000 to 2200 (946684800 to 7289654399), not '";
    struct Case {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--frames", "-1"}, frames + "-1'"},
        {{"--frames", "5184001"}, frames + "5184001'"},
        {{"--frames", "nan"}, frames + "nan'"},
        {{"--frames", "1e9"}, frames + "1e9'"},
        {{"--clock", "-5"}, clock + "-5'"},
        {{"--clock", "946684799"}, clock + "946684799'"},
        {{"--clock", "7289654400"}, clock + "7289654400'"},
        {{"--clock", "9223372036854775807"}, clock + "9223372036854775807'"},
        {{"--clock", "-9223372036854775808"}, clock + "-9223372036854775808'"},
        {{"--clock", "inf"}, clock + "inf'"},
        {{"--data-dir", ""}, "--data-dir needs a folder, not an empty name"},
        {{"--script", ""}, "--script needs a file name, not an empty name"},
        {{"--clock"}, "--clock needs seconds since 1970"},
        // An option where a value belongs: the value was left out.
        {{"--headless", "--screenshot", "--frames", "5"},
         "--screenshot needs a file name, not the option '--frames'"},
        {{"--script", "--headless"}, "--script needs a file name, not the option '--headless'"},
        {{"--data-dir", "--fps"}, "--data-dir needs a folder, not the option '--fps'"},
        {{"--frames", "--clock"}, "--frames needs a number of frames, not the option '--clock'"},
    };
    for (const Case& c : cases) {
        std::string err;
        // Every row has at least one argument, so args[0] exists.
        EXPECT_FALSE(ParseOptions(c.args, err)) << c.args[0];
        // The whole message is compared here, not a prefix. A bare --clock must therefore give the
        // short text without range or quoted value.
        EXPECT_EQ(err, c.error);
    }
    std::string err;
    // Both limits are inclusive: 5184000 frames and clock 946684800 pass, while the rows above
    // refuse 5184001 and 946684799.
    auto edges = ParseOptions({"--frames", "5184000", "--clock", "946684800"}, err);
    ASSERT_TRUE(edges) << err;
    EXPECT_EQ(edges->frames, 5184000);
    ASSERT_TRUE(ParseOptions({"--clock", "7289654399"}, err)) << err;
}

TEST(Script, AByteOrderMarkBeforeLineOneIsNotPartOfIt) {
    std::string err;
    // The three escaped bytes are the UTF-8 byte order mark. A hex escape runs on through every
    // following hex digit and ends here only because "w" is not one; a word starting with a to f
    // would need a split string literal.
    auto steps = ParseScript("\xEF\xBB\xBFwait 2\ntap 10 20\n", err);
    ASSERT_TRUE(steps) << err;
    ASSERT_EQ(steps->size(), 2u);
    EXPECT_DOUBLE_EQ((*steps)[0].seconds, 2);
    EXPECT_EQ((*steps)[0].line, 1);
    // Only at the very start: elsewhere it is what it is, an unknown step.
    EXPECT_FALSE(ParseScript("wait 1\n\xEF\xBB\xBFwait 2\n", err));
    EXPECT_EQ(err.rfind("line 2: unknown step", 0), 0u) << err;
}

// The text of a type step is the rest of its line with the comment and the outer spaces removed.
// Spaces between words stay as they are, and "50" stays text.
TEST(Script, TypeAndKeyStepsKeepTheTextAsWritten) {
    std::string err;
    auto steps = ParseScript("type 50\ntype  two  words  # a comment\nkey enter\nkey backspace\n", err);
    ASSERT_TRUE(steps) << err;
    ASSERT_EQ(steps->size(), 4u);
    EXPECT_EQ((*steps)[0].kind, ScriptStep::Kind::Type);
    EXPECT_EQ((*steps)[0].text, "50");
    EXPECT_EQ((*steps)[1].text, "two  words");
    EXPECT_EQ((*steps)[2].kind, ScriptStep::Kind::Key);
    EXPECT_EQ((*steps)[2].text, "enter");
    EXPECT_EQ((*steps)[3].text, "backspace");
    for (auto [text, error] : {std::pair{"type\n", "line 1: type needs the text to type"},
                               std::pair{"type   # nothing\n", "line 1: type needs the text to type"},
                               std::pair{"key\n", "line 1: key needs enter or backspace"},
                               std::pair{"key escape\n", "line 1: key needs enter or backspace"}}) {
        EXPECT_FALSE(ParseScript(text, err)) << text;
        // The string is shared by all rows, so exact equality also shows that each failure
        // replaces the previous message instead of adding to it.
        EXPECT_EQ(err, error);
    }
}

TEST(Script, TypedStepsReachTheTappedFieldAndEnterSubmitsIt) {
    eng::Engine::Reset();
    eng::Render::UseNullBackend();
    eng::Screen::SetSize(1080, 1920);
    eng::Object* canvas = eng::CreateUIObject("Canvas");
    canvas->AddComponent<eng::CanvasScaler>();
    canvas->AddComponent<eng::Canvas>();
    eng::Object* o = eng::CreateUIObject("CountField", canvas);
    eng::RectOf(o)->SetSizeDelta({600, 120});
    // The middle of the view is 540, 960. An anchored Y of 200 puts the field's middle at 960 -
    // 200 = 760 in script coordinates, since the two Y axes run in opposite directions; the tap
    // below aims there.
    eng::RectOf(o)->SetAnchoredPosition({0, 200});
    o->AddComponent<eng::Image>();
    auto* field = o->AddComponent<eng::InputField>();
    std::vector<std::string> ended;
    // The listener refers to a local vector, which has to outlive every edit the scene can still
    // report.
    field->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
    std::string err;
    // The field goes from "4 2" to "4 " on backspace and to "4 7" with the next type step. Enter
    // ends the edit, so the final 9 finds no field to go to.
    auto steps = ParseScript("tap 540 760\ntype 4 2\nkey backspace\ntype 7\nkey enter\ntype 9\n", err);
    ASSERT_TRUE(steps) << err;
    ASSERT_TRUE(game::drive::RunScript(*steps, err)) << err;
    // Exactly one entry: the edit ended once, on enter, and the later typing neither reopened nor
    // ended it again.
    EXPECT_EQ(ended, std::vector<std::string>{"4 7"});
    EXPECT_EQ(field->text(), "4 7");
    eng::Engine::Reset();
}
