// The options that let a program play the real game: steps read from standard input as they come,
// the `state` step that answers with what the player sees, and a seed that makes a run repeatable.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/util/Json.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using eng::json::Json;

namespace {

struct ProgramRun {
    int status = -1;
    std::string output;
};

// The program with `input` on its standard input (through a file, so nothing waits on a pipe).
ProgramRun Harbour(const std::string& args, const std::string& input, const TempDir& dir) {
    const std::string in = dir.File("stdin.txt");
    std::ofstream(in) << input;
    ProgramRun r;
    FILE* out = popen((std::string(HARBOUR_BINARY) + " " + args + " < " + in + " 2>&1").c_str(), "r");
    if (!out) return r;
    for (char buf[4096]; fgets(buf, sizeof buf, out);) r.output += buf;
    const int status = pclose(out);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The printed lines that are JSON objects (the state steps' answers), in order.
std::vector<Json> States(const std::string& output) {
    std::vector<Json> out;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] == '{') out.push_back(Json::parse(line, nullptr, false));
    return out;
}

std::string Base(const TempDir& dir, const std::string& name) {
    return "--headless --clock 1798966800 --data-dir " + dir.File(name) + " ";
}

}  // namespace

TEST(Automation, StepsFromStandardInputRunAndStateShowsTheHarbourAsThePlayerSeesIt) {
    TempDir dir;
    const ProgramRun r = Harbour(Base(dir, "d") + "--seed 3 --script -",
                                 "wait 4\nstate\ntap @SkipBtn\nwait 1\nstate\nquit\n", dir);
    ASSERT_EQ(r.status, 0) << r.output;
    const auto states = States(r.output);
    ASSERT_EQ(states.size(), 2u) << r.output;
    // A new player: the first talk stands over the harbour, one ship of level 1 on the first berth.
    const Json& first = states[0];
    ASSERT_FALSE(first.is_discarded());
    EXPECT_EQ(first["level"], 1);
    EXPECT_EQ(first["best"], 1);
    EXPECT_EQ(first["dialogs"], Json::array({"PopTalk"}));
    EXPECT_TRUE(first["controls"].contains("SkipBtn"));
    EXPECT_EQ(first["buy"]["level"], 1);
    EXPECT_GT(first["buy"]["price"].get<double>(), 0);
    EXPECT_GT(first["coins"].get<double>(), first["buy"]["price"].get<double>());
    ASSERT_GE(first["berths"].size(), 4u);
    EXPECT_EQ(first["berths"][0]["ship"], 1);
    EXPECT_EQ(first["berths"][0]["state"], "open");
    for (const Json& b : first["berths"]) {
        const int x = b["at"][0], y = b["at"][1];
        EXPECT_TRUE(x >= 0 && x <= 1080 && y >= 0 && y <= 1920) << b.dump();
    }
    EXPECT_NEAR(static_cast<double>(first["clock"].get<long long>() - 1798966800), 4, 1);
    // The skip pressed through the state's own point names leaves the starter gift to claim.
    EXPECT_EQ(states[1]["dialogs"], Json::array({"PopRewards"}));
    EXPECT_TRUE(states[1]["controls"].contains("ClaimBtn"));
}

TEST(Automation, ABadLineOnStandardInputStopsTheRunAfterTheLinesBeforeIt) {
    TempDir dir;
    struct Case {
        std::string input, message;
    } cases[] = {
        {"wait 1\nstate\nwait nan\nstate\n", "harbour: -: line 3: wait needs one number of seconds"},
        {"state\nstate now\n", "harbour: -: line 2: state takes nothing"},
        {"wait 1\nstate\ntap @NoSuchThing\nstate\n",
         "harbour: -: line 3: no active object named 'NoSuchThing'"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const ProgramRun r = Harbour(Base(dir, "d" + std::to_string(n++)) + "--script -", c.input, dir);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_EQ(States(r.output).size(), 1u) << "the lines before the bad one run, none after it";
    }
}

TEST(Automation, TheSeedReplaysTheSameDrawsAndRefusesWhatIsNotAWholeNumber) {
    TempDir dir;
    // The player id of a new save and the catch on the ground are drawn: the same seed draws the
    // same, another seed not.
    const std::string play =
        "wait 4\ntap @SkipBtn\nwait 1\ntap @ClaimBtn\nwait 1\n"
        "drag 148 1357 540 111 0.3\nwait 40\nprint UniqueUserID\nstate\nquit\n";
    auto run = [&](const std::string& name, const std::string& seed) {
        const ProgramRun r = Harbour(Base(dir, name) + "--seed " + seed + " --script -", play, dir);
        EXPECT_EQ(r.status, 0) << r.output;
        std::string id;
        std::istringstream lines(r.output);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] == '"') id = line;
        const auto states = States(r.output);
        return std::make_pair(id, states.empty() ? Json() : states.back()["drops"]);
    };
    const auto a = run("a", "11"), b = run("b", "11"), c = run("c", "12");
    ASSERT_FALSE(a.first.empty());
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second);
    EXPECT_FALSE(a.second.empty()) << "no catch landed to compare";
    EXPECT_NE(a.first, c.first);

    for (const char* bad : {"-1", "x", "1.5", "99999999999999999999", ""}) {
        SCOPED_TRACE(bad);
        const ProgramRun r = Harbour(Base(dir, "bad") + "--seed '" + bad + "' --frames 1", "", dir);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.output.find("--seed needs a whole number from 0 to 9223372036854775807"),
                  std::string::npos)
            << r.output;
        EXPECT_FALSE(fs::exists(dir.File("bad") + "/secure.db")) << "the game ran";
    }
}
