// The window's renderer and how it redraws, on the command line.
#include <gtest/gtest.h>

#include "app/cli/Options.h"

TEST(CommandLine, RendererIsSoftwareOrAccelerated) {
    std::string err;
    for (const char* kind : {"software", "accelerated"}) {
        // The result is tested like a pointer: it is empty when parsing fails, and err then holds
        // the message. On success the word is kept exactly as given.
        auto o = ParseOptions({"--renderer", kind}, err);
        ASSERT_TRUE(o) << err;
        EXPECT_EQ(o->renderer, kind);
    }
    auto none = ParseOptions({}, err);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->renderer, "");  // the best real one
    EXPECT_FALSE(ParseOptions({"--renderer", "gpu"}, err));
    EXPECT_EQ(err, "--renderer needs software or accelerated, not 'gpu'");
    // An option at the end of the line with no value has its own message, without the quoted part.
    EXPECT_FALSE(ParseOptions({"--renderer"}, err));
    EXPECT_EQ(err, "--renderer needs software or accelerated");
}

TEST(CommandLine, RedrawIsChangedByDefaultOrFull) {
    std::string err;
    auto none = ParseOptions({}, err);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->redrawChanged);
    auto full = ParseOptions({"--redraw", "full"}, err);
    ASSERT_TRUE(full) << err;
    EXPECT_FALSE(full->redrawChanged);
    // When an option is repeated the last one wins: full sets the flag to false, then changed sets
    // it back to true.
    auto changed = ParseOptions({"--redraw", "full", "--redraw", "changed"}, err);
    ASSERT_TRUE(changed) << err;
    EXPECT_TRUE(changed->redrawChanged);
    EXPECT_FALSE(ParseOptions({"--redraw", "some"}, err));
    EXPECT_EQ(err, "--redraw needs changed or full, not 'some'");
    EXPECT_FALSE(ParseOptions({"--redraw"}, err));
    EXPECT_EQ(err, "--redraw needs changed or full");
}
