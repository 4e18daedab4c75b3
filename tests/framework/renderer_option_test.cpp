// The window's renderer on the command line.
#include <gtest/gtest.h>

#include "app/cli/Options.h"

TEST(CommandLine, RendererIsSoftwareOrAccelerated) {
    std::string err;
    for (const char* kind : {"software", "accelerated"}) {
        auto o = ParseOptions({"--renderer", kind}, err);
        ASSERT_TRUE(o) << err;
        EXPECT_EQ(o->renderer, kind);
    }
    auto none = ParseOptions({}, err);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->renderer, "");  // the best real one
    EXPECT_FALSE(ParseOptions({"--renderer", "gpu"}, err));
    EXPECT_EQ(err, "--renderer needs software or accelerated, not 'gpu'");
    EXPECT_FALSE(ParseOptions({"--renderer"}, err));
    EXPECT_EQ(err, "--renderer needs software or accelerated");
}
