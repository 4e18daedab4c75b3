/*
 * Turns the command line into an Options value and checks the paths it names. Nothing here prints
 * or exits: a failure comes back as an empty optional or false, with a sentence in `error` for the
 * caller to show. ParseOptions looks only at the words themselves, while CheckDataDir and
 * ReadScriptFile go to the disk and are called separately. CheckDataDir may also create the
 * folder.
 */
#include "app/cli/Options.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
// Succeeds only if the whole text is one number: "12x", an empty string, "+5", a leading space and
// a value too large for long long all fail. After "12x" `out` already holds 12, so callers must go
// by the result and not by `out`.
bool ToLong(const std::string& s, long long& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}
}  // namespace

// The limits are spelled out by hand here, while ParseOptions takes the frame and clock limits
// from constants; a change to one must be made in the other. The frame limit of 5184000 is 24
// hours at 60 frames a second.
std::string UsageText() {
    return "usage: harbour [options]\n"
           "  --headless            run without a window (offscreen drawing)\n"
           "  --frames N            headless: run N frames of 1/60 s, then quit (0 to 5184000)\n"
           "  --screenshot FILE     headless: write the last frame as a PNG\n"
           "  --data-dir DIR        keep the save, its key and the log in DIR\n"
           "  --clock SECONDS       start the wall clock at SECONDS since 1970 (UTC), in the years\n"
           "                        2000 to 2200 (946684800 to 7289654399)\n"
           "  --script FILE         replay the steps in FILE (-: read them from standard input, each\n"
           "                        run as soon as its line is read)\n"
           "  --seed N              headless: seed the game's random draws with N (0 to\n"
           "                        9223372036854775807), so a run plays the same again\n"
           "  --ads fill|failure|none  the simulated ad service: ads load, loads fail, or answer nothing\n"
           "  --check-data          validate the configuration tables and exit\n"
           "  --notification-test-menu  show the notification test panel\n"
           "  --renderer KIND       window: draw with the software or accelerated renderer\n"
           "  --redraw changed|full window: draw again only what changed (the default) or whole frames\n"
           "  --fps                 show the frame time and rate in the top-left corner\n"
           "  --help                this text\n";
}

// Reads from left to right and stops at the first bad argument. An option given twice keeps its
// last value. Whether options fit together, such as --frames without --headless, is not checked
// here.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves `i` onto it, so the loop's own step then passes it:
        // for "--frames 5" at index 0, `i` becomes 1 and the loop goes on at 2. The pointer refers
        // into `args`; null means `error` is already set.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            // An option in the value's place means the value was left out ("--screenshot --frames 5").
            if (args[i + 1].rfind("--", 0) == 0) {
                // Only a leading "--" is refused. A lone "-" gets through as the script name for
                // standard input, and "-5" reaches the range check, which has a clearer message.
                error = a + " needs " + what + ", not the option '" + args[i + 1] + "'";
                return nullptr;
            }
            return &args[++i];
        };
        // A value that must be one of two words.
        auto either = [&](const char* one, const char* other) -> const std::string* {
            const std::string what = std::string(one) + " or " + other;
            const std::string* v = value(what.c_str());
            // A null from `value` falls through to the return with its own message intact.
            if (v && *v != one && *v != other) {
                error = a + " needs " + what + ", not '" + *v + "'";
                return nullptr;
            }
            return v;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            const std::string* v = value("a number of frames");
            long long n = 0;
            if (!v) return std::nullopt;
            // The range is checked on the long long, before the cast to int, so an oversized count
            // is refused rather than cut down.
            if (!ToLong(*v, n) || n < 0 || n > kMaxFrames) {
                error = "--frames needs a number of frames from 0 to " + std::to_string(kMaxFrames) +
                        ", not '" + *v + "'";
                return std::nullopt;
            }
            o.frames = static_cast<int>(n);
        } else if (a == "--screenshot") {
            const std::string* v = value("a file name");
            if (!v) return std::nullopt;
            o.screenshot = *v;
        } else if (a == "--data-dir") {
            const std::string* v = value("a folder");
            if (!v) return std::nullopt;
            // An empty argument passes `value`, since it does not begin with "--", so it has to be
            // caught here.
            if (v->empty()) {
                error = "--data-dir needs a folder, not an empty name";
                return std::nullopt;
            }
            o.dataDir = *v;
        } else if (a == "--clock") {
            const std::string* v = value("seconds since 1970");
            long long n = 0;
            if (!v) return std::nullopt;
            // Both ends of the range are accepted.
            if (!ToLong(*v, n) || n < kFirstClock || n > kLastClock) {
                error = "--clock needs seconds since 1970 in the years 2000 to 2200 (" +
                        std::to_string(kFirstClock) + " to " + std::to_string(kLastClock) + "), not '" + *v +
                        "'";
                return std::nullopt;
            }
            o.clock = n;
        } else if (a == "--script") {
            const std::string* v = value("a file name");
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--script needs a file name, not an empty name";
                return std::nullopt;
            }
            o.script = *v;
        } else if (a == "--seed") {
            const std::string* v = value("a number");
            long long n = 0;
            if (!v) return std::nullopt;
            // Parsed as a signed number, which is why the largest seed is 9223372036854775807;
            // anything above it already fails in ToLong.
            if (!ToLong(*v, n) || n < 0) {
                error = "--seed needs a whole number from 0 to 9223372036854775807, not '" + *v + "'";
                return std::nullopt;
            }
            o.seed = static_cast<unsigned long long>(n);
        } else if (a == "--renderer") {
            const std::string* v = either("software", "accelerated");
            if (!v) return std::nullopt;
            o.renderer = *v;
        } else if (a == "--redraw") {
            const std::string* v = either("changed", "full");
            if (!v) return std::nullopt;
            // `either` has let only the two words through, so false can only mean "full".
            o.redrawChanged = *v == "changed";
        } else if (a == "--ads") {
            const std::string* v = value("fill, failure or none");
            if (!v) return std::nullopt;
            auto fill = eng::ads::ParseSimFill(*v);
            if (!fill) {
                error = "--ads needs fill, failure or none, not '" + *v + "'";
                return std::nullopt;
            }
            o.ads = *fill;
        } else if (a == "--check-data") {
            o.checkData = true;
        } else if (a == "--notification-test-menu") {
            o.notificationTestMenu = true;
        } else if (a == "--fps") {
            o.fps = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad argument later on the line still gives an error
            // instead of the help.
            o.help = true;
        } else {
            // Stray words without dashes end here too, as there are no positional arguments.
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    return o;
}

// True means the folder exists on return, made here together with its missing parents if need be.
bool CheckDataDir(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The overload with an error code reports a missing path in its result instead of throwing. It
    // follows links, so a link to a folder counts as a folder.
    const auto st = fs::status(dir, ec);
    if (fs::exists(st)) {
        if (fs::is_directory(st)) return true;
        error = "--data-dir " + dir + " is not a folder";
        return false;
    }
    // create_directories also returns false when there was nothing left to make, for instance
    // because another process has just made the folder, so a folder that is there now counts as
    // success.
    if (!fs::create_directories(dir, ec) && !fs::is_directory(dir)) {
        error =
            "--data-dir " + dir + " cannot be created: " + (ec ? ec.message() : std::string("unknown error"));
        return false;
    }
    return true;
}

// `text` is written only on success. A path of "-" gets no special treatment here and is looked up
// like any other name.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto st = fs::status(path, ec);
    if (!fs::exists(st)) {
        error = "the script " + path + " does not exist";
        return false;
    }
    // Folders, pipes and devices are refused before opening; the message names the folder case,
    // the likeliest slip.
    if (!fs::is_regular_file(st)) {
        error = "the script " + path + " is not a file" + (fs::is_directory(st) ? " but a folder" : "");
        return false;
    }
    // Binary mode keeps the line endings as stored, so whoever splits the text into lines meets
    // any carriage returns.
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    if (in) buffer << in.rdbuf();
    // Tests the file stream and not `buffer`: copying an empty file sets the fail bit on `buffer`
    // alone, so an empty script is read successfully as empty text.
    if (!in || in.bad()) {
        error = "cannot read the script " + path + ": " + std::strerror(errno);
        return false;
    }
    text = buffer.str();
    return true;
}
