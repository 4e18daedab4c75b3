#pragma once
// The command line of the harbour program.
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/AdsSim.h"

struct Options {
    bool headless = false;
    int frames = -1;                 // headless: frames to run (-1: until the script ends or quits)
    std::string screenshot;          // headless: PNG of the last frame
    std::string dataDir;             // the store, key file and log go here
    std::optional<long long> clock;  // fixed start of the wall clock, seconds since 1970 (UTC)
    std::string script;              // steps to replay
    bool checkData = false;          // validate the configuration tables and exit
    eng::ads::SimFill ads = eng::ads::SimFill::Fill;  // what the simulated ad service answers
    bool help = false;
};

// Parses argv; on a bad argument returns nullopt and fills `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();
