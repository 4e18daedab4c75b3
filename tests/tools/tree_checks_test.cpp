// The two checks that ./test runs over the tree: no upward include, and every source formatted.
// Each is shown failing on a small planted tree and passing on the real one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Takes the parent of the assets path by text alone, so HARBOUR_ASSETS_DIR must carry no trailing
// slash: "x/assets" gives "x", but "x/assets/" would give "x/assets".
fs::path RepoRoot() { return fs::path(HARBOUR_ASSETS_DIR).parent_path(); }

// Replaces the file if it exists. The stream is a temporary that closes at the end of its
// statement, so the text is written out before a tool is started on the tree.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// The status is what std::system returned, which need not be the script's plain exit code, so the
// tests only compare it with 0.
struct ToolRun {
    int status = -1;
    std::string output;
};

// Runs a tools/ script on a tree and keeps what it printed.
ToolRun RunTool(const std::string& tool, const fs::path& tree, const TempDir& dir) {
    // The output goes beside the planted tree, not into it, so a check never meets its own report.
    // Each run overwrites the last one's.
    const std::string out = dir.File("tool_output.txt");
    const std::string cmd =
        (RepoRoot() / "tools" / tool).string() + " " + tree.string() + " > " + out + " 2>&1";
    ToolRun r;
    r.status = std::system(cmd.c_str());
    std::ifstream in(out);
    r.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
}

}  // namespace

TEST(TreeChecks, AnUpwardIncludeFailsNamingItsFileAndLine) {
    TempDir dir;
    const fs::path tree = dir.File("tree");
    // Downward and sideways includes are fine.
    Write(tree / "framework/ui/Fine.cpp", "#include \"framework/ui/Fine.h\"\n#include \"data/state/X.h\"\n");
    // The layers are finer than the top folders: framework/ui may include data/state, which in
    // turn may include framework/core.
    Write(tree / "data/state/Fine.cpp", "#include \"engine/core/Log.h\"\n#include \"framework/core/Y.h\"\n");
    Write(tree / "harbour/Fine.cpp", "#include \"events/ExchangeManager.h\"\n");
    Write(tree / "tasks/Fine.cpp",
          "#include \"progression/GuideManager.h\"\n#include \"framework/ui/ItemGo.h\"\n");
    Write(tree / "engine/core/Fine.h", "#include \"engine/core/Math.h\"\n");
    // Passing here first ties each failure below to the one file its case adds.
    ToolRun clean = RunTool("check_includes", tree, dir);
    EXPECT_EQ(clean.status, 0) << clean.output;

    struct Case {
        const char* file;
        const char* text;
        const char* reported;
    } cases[] = {
        {"framework/ui/Up.cpp", "#include \"framework/ui/Up.h\"\n\n#include \"services/AdsManager.h\"\n",
         "framework/ui/Up.cpp:3:"},
        {"data/state/Up.h", "#pragma once\n  #  include \"progression/PlayerLevel.h\"\n",
         "data/state/Up.h:2:"},
        {"framework/core/Up.cpp", "#include \"app/Game.h\"\n", "framework/core/Up.cpp:1:"},
        {"engine/core/Up.h", "#pragma once\n#include \"framework/core/Singleton.h\"\n",
         "engine/core/Up.h:2:"},
        // A feature takes another's manager, never its widgets.
        {"tasks/Widget.cpp", "#include \"progression/GuideManager.h\"\n#include \"progression/ItemGo.h\"\n",
         "tasks/Widget.cpp:2:"},
        {"events/Widget.h", "#pragma once\n#include \"progression/DialogParts.h\"\n", "events/Widget.h:2:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Write(tree / c.file, c.text);
        ToolRun r = RunTool("check_includes", tree, dir);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.output.find(c.reported), std::string::npos) << r.output;
        // Left in place, this file would keep the status nonzero and the later cases would prove
        // less.
        fs::remove(tree / c.file);
    }
}

TEST(TreeChecks, TheTreeHasNoUpwardInclude) {
    TempDir dir;
    ToolRun r = RunTool("check_includes", RepoRoot(), dir);
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST(TreeChecks, AFileThatDoesNotMatchTheStyleFailsByName) {
    TempDir dir;
    const fs::path tree = dir.File("tree");
    fs::create_directories(tree);
    // The planted tree lies outside the repository, so it gets its own copy of the style;
    // copy_file needs the folder to exist already.
    fs::copy_file(RepoRoot() / ".clang-format", tree / ".clang-format");
    Write(tree / "framework/Good.cpp", "int Good() { return 1; }\n");
    ToolRun clean = RunTool("check_format", tree, dir);
    EXPECT_EQ(clean.status, 0) << clean.output;
    // Valid C++ that differs from the style in spacing alone.
    Write(tree / "framework/Bad.cpp", "int   Bad( ){return 1;}\n");
    ToolRun r = RunTool("check_format", tree, dir);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("framework/Bad.cpp"), std::string::npos) << r.output;
    // Good.cpp is still in the tree, so this shows that only the offending file is named.
    EXPECT_EQ(r.output.find("Good.cpp"), std::string::npos) << r.output;
}
