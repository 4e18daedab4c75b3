#pragma once
// The command line of the harbour program.
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/AdsSim.h"

struct Options {
    bool headless = false;
    int frames = -1;                         // headless: frames to run (-1: until the script ends or quits)
    std::string screenshot;                  // headless: PNG of the last frame
    std::string dataDir;                     // the store, key file and log go here
    std::optional<long long> clock;          // fixed start of the wall clock, seconds since 1970 (UTC)
    std::string script;                      // steps to replay ("-": read from standard input as they come)
    std::optional<unsigned long long> seed;  // fixed seed of the game's random draws
    bool checkData = false;                  // validate the configuration tables and exit
    bool notificationTestMenu = false;       // show the notification kit's test panel for this run
    std::string renderer;                    // window: "software" or "accelerated" (empty: the best real one)
    bool redrawChanged = true;               // window: draw again only what changed (--redraw changed|full)
    eng::ads::SimFill ads = eng::ads::SimFill::Fill;  // what the simulated ad service answers
    bool fps = false;                                 // the frame-rate overlay in the top-left corner
    bool help = false;
};

// The ranges of the numeric options.
constexpr long long kMaxFrames = 5'184'000;      // one day of frames at 60 a second
constexpr long long kFirstClock = 946'684'800;   // 2000-01-01 00:00:00 UTC
constexpr long long kLastClock = 7'289'654'399;  // 2200-12-31 23:59:59 UTC

// Parses argv; on a bad argument returns nullopt and fills `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();
// The data folder must exist as a folder or be creatable as one; false with `error` otherwise.
// (Whether it can be written is found when the stores open.)
bool CheckDataDir(const std::string& dir, std::string& error);
// The script must be a readable file; its text in `text`, or false with `error`.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error);
