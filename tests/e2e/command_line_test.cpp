// Bad command-line input, given to the real program: each gives its message and a non-zero exit
// status, and none runs (nothing is saved in the data folder).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Driver.h"
#include "app/cli/Script.h"
#include "engine/core/Engine.h"
#include "engine/store/Prefs.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A status of -1 means there was no exit status to read: the program could not be started, or it
// was ended by a signal.
struct ProgramRun {
    int status = -1;
    std::string output;
};

// The arguments go through a shell, so quoting in them counts: '' reaches the program as an empty
// argument. Standard error is merged into the output, so messages are found whichever stream they
// use.
ProgramRun Harbour(const std::string& args) {
    ProgramRun r;
    FILE* out = popen((std::string(HARBOUR_BINARY) + " " + args + " 2>&1").c_str(), "r");
    if (!out) return r;
    // Reads to the end of the output before pclose waits for the program. A line longer than 511
    // characters arrives in pieces, which the appending joins again.
    for (char buf[512]; fgets(buf, sizeof buf, out);) r.output += buf;
    const int status = pclose(out);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace

TEST(CommandLineRuns, BadScriptLinesAndBadOptionsStopBeforeTheGameRuns) {
    TempDir dir;
    // Only a path: the test never creates this folder, so a database found in it comes from a run.
    const std::string data = dir.File("data");
    const std::string aFile = dir.File("a_file");
    std::ofstream(aFile) << "x";
    fs::create_directory(dir.File("a_folder"));
    // Writes a script and returns its path. All scripts are written while the table below is
    // built, before the first run, so each needs its own file name; a repeated one would give both
    // cases the later text.
    auto script = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.File(name)) << text;
        return dir.File(name);
    };
    const std::string base = "--headless --data-dir " + data + " ";
    struct Case {
        std::string args;
        std::string message;
    } cases[] = {
        {base + "--script " + script("nan.txt", "wait 1\nwait nan\n"),
         "line 2: wait needs one number of seconds from 0 to 86400, not 'nan'"},
        {base + "--script " + script("inf.txt", "wait inf\n"), "not 'inf'"},
        {base + "--script " + script("huge.txt", "wait 1e9\n"), "not '1e9'"},
        {base + "--script " + script("tap.txt", "tap nan nan\n"),
         "line 1: tap needs points within the view (X from 0 to 1080, Y from 0 to 1920), not 'nan'"},
        {base + "--script " + script("drag.txt", "drag 10 10 20 20 -1\n"),
         "line 1: drag needs its time in seconds from 0 to 86400, not '-1'"},
        {base + "--script " + script("resume.txt", "pause\nresume 1e300\n"),
         "line 2: resume takes at most one"},
        {base + "--script " + script("missing.txt", "wait\n"), "line 1: wait needs one number of seconds"},
        {base + "--script " + dir.File("a_folder"),
         "the script " + dir.File("a_folder") + " is not a file but a folder"},
        {base + "--script " + dir.File("none.txt"), "the script " + dir.File("none.txt") + " does not exist"},
        {base + "--frames nan", "--frames needs a number of frames from 0 to 5184000, not 'nan'"},
        {base + "--frames -1", "not '-1'"},
        {base + "--frames 99999999999", "not '99999999999'"},
        {base + "--clock -5", "--clock needs seconds since 1970 in the years 2000 to 2200"},
        {base + "--clock 9223372036854775807", "not '9223372036854775807'"},
        {base + "--clock", "--clock needs seconds since 1970"},
        {"--headless --data-dir " + aFile, "--data-dir " + aFile + " is not a folder"},
        {"--headless --data-dir /dev/null", "--data-dir /dev/null is not a folder"},
        {"--headless --data-dir " + aFile + "/below", "--data-dir " + aFile + "/below cannot be created"},
        {"--headless --data-dir ''", "--data-dir needs a folder, not an empty name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ProgramRun r = Harbour(c.args);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        // The cases built on the base options share one data folder, so a database left by one run
        // would fail the later cases too. This is why the good run comes last.
        EXPECT_FALSE(fs::exists(data + "/secure.db")) << "the game ran";
    }
    // And a good run of the same shape does run.
    const ProgramRun good = Harbour(base + "--clock 1798966800 --script " +
                                    script("good.txt", "wait 4\nprint save_user_info\nquit\n"));
    EXPECT_EQ(good.status, 0) << good.output;
    // Shows that a real run does leave this file, which gives the absence checks above their
    // meaning.
    EXPECT_TRUE(fs::exists(data + "/secure.db"));
    EXPECT_NE(good.output.find("{\"UserInfoData\":"), std::string::npos) << good.output;
}

// Runs the script inside the test process, so the store can be filled directly with one value of
// each kind.
TEST(CommandLineRuns, PrintShowsEveryStoredValueAsJson) {
    // A fresh engine, as the program has before its first step (an earlier run may have quit).
    eng::Engine::Reset();
    eng::Stores::Close();
    auto& store = eng::Stores::Secure();
    // Not valid JSON, so it must be printed as a quoted string with its quotes and line break
    // escaped, while the record below is printed as it stands.
    store.SetString("broken", "{not \"json\"\n");
    store.SetString("record", "{\"a\":1}");
    store.SetString("word", "en");
    store.SetInt("count", 7);
    store.SetBool("on", true);
    std::string error;
    // The last name was never stored and must print as null.
    auto steps =
        ParseScript("print broken\nprint record\nprint word\nprint count\nprint on\nprint none\n", error);
    ASSERT_TRUE(steps) << error;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(game::drive::RunScript(*steps, error)) << error;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\"{not \\\"json\\\"\\n\"\n{\"a\":1}\n\"en\"\n7\ntrue\nnull\n");
    // The store outlives this test within the process, so its keys are removed.
    for (const char* k : {"broken", "record", "word", "count", "on"}) store.DeleteKey(k);
}

TEST(CommandLineRuns, AHeadlessRunWithoutAClockMovesTheGamesClockWithResumeAndFrames) {
    // The moment of leaving is stored at each pause: after a day away it lies a day later, with or
    // without --clock.
    TempDir dir;
    // Plays one session in its own data folder and returns the time stored by the second pause,
    // the one after the resume.
    auto leftAt = [&](const std::string& name, const std::string& away) {
        const std::string script = dir.File(name + ".txt");
        std::ofstream(script) << "wait 5\npause\nresume " << away
                              << "\nwait 1\npause\nprint time_OfflineEarning\nquit\n";
        const ProgramRun r = Harbour("--headless --data-dir " + dir.File(name) + " --script " + script);
        EXPECT_EQ(r.status, 0) << r.output;
        // The printed value is the one line that is a number alone.
        std::istringstream lines(r.output);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line.find_first_not_of("0123456789.") == std::string::npos)
                return std::stod(line);
        // An ASSERT macro returns nothing, so it cannot be used in a lambda that returns a number.
        ADD_FAILURE() << "nothing printed: " << r.output;
        return 0.0;
    };
    const double stayed = leftAt("stayed", "0");
    const double away = leftAt("away", "86400");
    // The runs follow one another, so the difference also holds the real time between them; 86280
    // to 86520 passes.
    EXPECT_NEAR(away - stayed, 86400, 120);
}
