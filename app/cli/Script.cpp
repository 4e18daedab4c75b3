/*
 * Turns the text of a playthrough script into a list of typed steps, checking every word before
 * anything runs. ParseScript takes one line at a time, cuts its comment, splits it into words and
 * lets the first word choose the branch that checks the rest and fills a ScriptStep. The helpers
 * above it read numbers and points and word the ranges for error messages. The first bad line ends
 * the parse with a numbered message and no steps. Nothing is kept between calls, so a caller that
 * feeds single lines must pass each line's number itself.
 */
#include "app/cli/Script.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>

#include "data/config/GameData.h"

namespace {
// The whole word must be a number: from_chars stops at the first character it can't use, so "1.5x"
// fails because the end isn't reached. It takes no leading plus sign and ignores the locale, but
// does accept "inf" and "nan".
bool ToDouble(const std::string& s, double& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}

// A number in [lo, hi]: finite, so "nan" and "inf" are refused along with what lies outside.
bool InRange(const std::string& s, double lo, double hi, double& out) {
    // `out` is written before the range is tested, so after a false result it may hold the refused
    // number.
    return ToDouble(s, out) && std::isfinite(out) && out >= lo && out <= hi;
}

std::string Seconds() {
    // The cast to a whole number keeps to_string from printing six decimals: "86400", not
    // "86400.000000".
    return "seconds from 0 to " + std::to_string(static_cast<long long>(kMaxStepSeconds));
}

// Reads a point from words[i..]: "@name" or a pair of numbers within the view. False with `bad`
// set to the word that is out of range, or empty when the point's form is wrong.
bool ReadPoint(const std::vector<std::string>& w, size_t& i, ScriptPoint& p, std::string& bad) {
    bad.clear();
    if (i >= w.size()) return false;
    // A lone "@" names nothing, so it falls through to the number pair and fails there as a wrong
    // form.
    if (w[i].size() > 1 && w[i][0] == '@') {
        p.object = w[i].substr(1);
        ++i;
        return true;
    }
    double x = 0, y = 0;
    // Both words must be numbers before either range is looked at, so "5000 abc" is reported as a
    // malformed point rather than as 5000 being too large. `i` moves only on success.
    if (i + 1 >= w.size() || !ToDouble(w[i], x) || !ToDouble(w[i + 1], y)) return false;
    if (!InRange(w[i], 0, kViewWidth, x)) {
        bad = w[i];
        return false;
    }
    if (!InRange(w[i + 1], 0, kViewHeight, y)) {
        bad = w[i + 1];
        return false;
    }
    p.screen = {static_cast<float>(x), static_cast<float>(y)};
    i += 2;
    return true;
}

std::string PointRange() {
    return "points within the view (X from 0 to " + std::to_string(static_cast<int>(kViewWidth)) +
           ", Y from 0 to " + std::to_string(static_cast<int>(kViewHeight)) + ")";
}

// The dialog type of that name, or -1.
int DialogTypeNamed(const std::string& name) {
    // Tries the values 0 to 255 in turn and returns the first whose name matches exactly, case
    // included; values without a name are skipped.
    for (int v = 0; v < 256; ++v)
        if (auto n = EnumName(static_cast<GameData::E_Activity>(v)); n && *n == name) return v;
    return -1;
}
}  // namespace

// An empty script, or one of blank lines and comments only, gives an empty list, which is a
// success and differs from nullopt. `error` is written only on failure.
std::optional<std::vector<ScriptStep>> ParseScript(const std::string& text, std::string& error,
                                                   int firstLine) {
    std::vector<ScriptStep> steps;
    // Editors on some systems start a UTF-8 file with a byte-order mark; it is not part of line 1.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // rfind with position 0 can match only at the very start, so this is a prefix test that
    // doesn't search the whole text.
    std::istringstream in(text.rfind(kByteOrderMark, 0) == 0 ? text.substr(kByteOrderMark.size()) : text);
    std::string raw;
    int lineNo = firstLine - 1;
    // Captures `lineNo` by reference, so the message carries the line being read when it is
    // called.
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // This comes before any step is recognised, so a '#' can't be part of an argument, not
        // even of typed text: "type a#b" types "a".
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        // Splitting on white space also drops the carriage return of a Windows line ending.
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        ScriptStep st;
        st.line = lineNo;
        const std::string& cmd = w[0];
        size_t i = 1;
        if (cmd == "wait") {
            st.kind = ScriptStep::Kind::Wait;
            if (w.size() != 2) return fail("wait needs one number of " + Seconds());
            if (!InRange(w[1], 0, kMaxStepSeconds, st.seconds))
                return fail("wait needs one number of " + Seconds() + ", not '" + w[1] + "'");
        } else if (cmd == "tap") {
            st.kind = ScriptStep::Kind::Tap;
            ScriptPoint p;
            std::string bad;
            // Words left after the point are refused too: "tap 10 20 30" reads a good point,
            // leaves `bad` empty and gets the general message.
            if (!ReadPoint(w, i, p, bad) || i != w.size()) {
                if (!bad.empty()) return fail("tap needs " + PointRange() + ", not '" + bad + "'");
                return fail("tap needs X Y or @NAME");
            }
            st.points.push_back(p);
        } else if (cmd == "drag" || cmd == "swipe") {
            st.kind = cmd == "drag" ? ScriptStep::Kind::Drag : ScriptStep::Kind::Swipe;
            // The default duration, replaced below when the line gives its own.
            st.seconds = cmd == "drag" ? 0.5 : 0.3;
            while (i < w.size()) {
                if (w[i] == "over") {
                    // 'over' must be the last word but one. In "swipe 0 0 10 10 over 2" it is word
                    // 5 of 7, and 5 + 2 = 7. The size test comes first, so w[i + 1] is read only
                    // when it exists.
                    if (i + 2 != w.size() || !InRange(w[i + 1], 0, kMaxStepSeconds, st.seconds))
                        return fail(cmd + ": 'over' needs one number of " + Seconds() + " at the end" +
                                    (i + 2 == w.size() ? ", not '" + w[i + 1] + "'" : ""));
                    i = w.size();
                    break;
                }
                ScriptPoint p;
                size_t before = i;
                std::string bad;
                if (!ReadPoint(w, i, p, bad)) {
                    // A lone trailing number after two points is the duration of a drag.
                    double s = 0;
                    // In "drag 0 0 100 200 1.5" two points are read up to word 5, then ReadPoint
                    // fails for want of a second number, and 1.5 becomes the time. A swipe takes
                    // its time only through 'over', as its number of points is open.
                    if (cmd == "drag" && before + 1 == w.size() && st.points.size() == 2 &&
                        ToDouble(w[before], s)) {
                        if (!InRange(w[before], 0, kMaxStepSeconds, st.seconds))
                            return fail("drag needs its time in " + Seconds() + ", not '" + w[before] + "'");
                        i = w.size();
                        break;
                    }
                    if (!bad.empty()) return fail(cmd + " needs " + PointRange() + ", not '" + bad + "'");
                    return fail(cmd + " needs points as X Y pairs or @NAME");
                }
                st.points.push_back(p);
            }
            // Counted after the loop, since a well-formed line can still hold too few or too many
            // points, such as "drag @A" or three pairs.
            if (st.kind == ScriptStep::Kind::Drag && st.points.size() != 2)
                return fail("drag needs two points");
            if (st.kind == ScriptStep::Kind::Swipe && st.points.size() < 2)
                return fail("swipe needs two points or more");
        } else if (cmd == "pause") {
            st.kind = ScriptStep::Kind::Pause;
            if (w.size() != 1) return fail("pause takes nothing");
        } else if (cmd == "resume") {
            st.kind = ScriptStep::Kind::Resume;
            if (w.size() > 2) return fail("resume takes at most one number of " + Seconds() + " away");
            // Without a number `seconds` stays 0, meaning no time away.
            if (w.size() == 2 && !InRange(w[1], 0, kMaxStepSeconds, st.seconds))
                return fail("resume takes at most one number of " + Seconds() + " away, not '" + w[1] + "'");
        } else if (cmd == "focus") {
            st.kind = ScriptStep::Kind::Focus;
            if (w.size() != 2 || (w[1] != "in" && w[1] != "out")) return fail("focus needs in or out");
            st.text = w[1];
        } else if (cmd == "back") {
            st.kind = ScriptStep::Kind::Back;
            if (w.size() != 1) return fail("back takes nothing");
        } else if (cmd == "quit") {
            st.kind = ScriptStep::Kind::Quit;
            if (w.size() != 1) return fail("quit takes nothing");
        } else if (cmd == "screenshot" || cmd == "print") {
            st.kind = cmd == "screenshot" ? ScriptStep::Kind::Screenshot : ScriptStep::Kind::Print;
            if (w.size() != 2)
                return fail(cmd + (cmd == "print" ? " needs one stored key" : " needs one file name"));
            st.text = w[1];
        } else if (cmd == "open") {
            st.kind = ScriptStep::Kind::Open;
            if (w.size() != 2) return fail("open needs one dialog type name");
            st.text = w[1];
            // Resolved while parsing, so in a script file a misspelled dialog name is reported
            // before the first step runs.
            st.dialogType = DialogTypeNamed(w[1]);
            if (st.dialogType < 0) return fail("open: no dialog type is named '" + w[1] + "'");
        } else if (cmd == "type") {
            st.kind = ScriptStep::Kind::Type;
            // The text is the rest of the line as written, inner spaces kept.
            const size_t at = raw.find("type") + 4;
            // For "type  a  b " the search starts at 4, `b` is 6 and `e` is 9, so four characters
            // are kept: "a  b". Blanks around the text are lost.
            const size_t b = raw.find_first_not_of(" \t", at);
            const size_t e = raw.find_last_not_of(" \t\r");
            // The word count matters on its own: with "type" and a carriage return, `b` finds the
            // return character although there is no text.
            if (w.size() < 2 || b == std::string::npos) return fail("type needs the text to type");
            st.text = raw.substr(b, e + 1 - b);
        } else if (cmd == "state") {
            st.kind = ScriptStep::Kind::State;
            if (w.size() != 1) return fail("state takes nothing");
        } else if (cmd == "key") {
            st.kind = ScriptStep::Kind::Key;
            if (w.size() != 2 || (w[1] != "enter" && w[1] != "backspace"))
                return fail("key needs enter or backspace");
            st.text = w[1];
        } else {
            return fail("unknown step '" + cmd +
                        "' (expected wait, tap, drag, swipe, pause, resume, focus, back, quit, screenshot, "
                        "print, state, open, type or key)");
        }
        // Reached only by a step that passed its checks; blank lines have already been skipped,
        // yet they still count in `lineNo`.
        steps.push_back(std::move(st));
    }
    return steps;
}
