#include "app/cli/Options.h"

#include <charconv>

namespace {
bool ToLong(const std::string& s, long long& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}
}  // namespace

std::string UsageText() {
    return "usage: harbour [options]\n"
           "  --headless            run without a window (offscreen drawing)\n"
           "  --frames N            headless: run N frames of 1/60 s, then quit\n"
           "  --screenshot FILE     headless: write the last frame as a PNG\n"
           "  --data-dir DIR        keep the save, its key and the log in DIR\n"
           "  --clock SECONDS       start the wall clock at SECONDS since 1970 (UTC)\n"
           "  --script FILE         replay the steps in FILE\n"
           "  --ads fill|failure|none  the simulated ad service: ads load, loads fail, or answer nothing\n"
           "  --check-data          validate the configuration tables and exit\n"
           "  --help                this text\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            const std::string* v = value("a number of frames");
            long long n = 0;
            if (!v) return std::nullopt;
            if (!ToLong(*v, n) || n < 0 || n > 100000000) {
                error = "--frames needs a number of frames, not '" + *v + "'";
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
            o.dataDir = *v;
        } else if (a == "--clock") {
            const std::string* v = value("seconds since 1970");
            long long n = 0;
            if (!v) return std::nullopt;
            if (!ToLong(*v, n)) {
                error = "--clock needs seconds since 1970, not '" + *v + "'";
                return std::nullopt;
            }
            o.clock = n;
        } else if (a == "--script") {
            const std::string* v = value("a file name");
            if (!v) return std::nullopt;
            o.script = *v;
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
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    return o;
}
