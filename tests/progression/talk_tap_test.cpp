// A talk read as a player reads it: a tap anywhere on the screen, the bubble itself included, shows
// the next line.
#include <gtest/gtest.h>

#include <string>

#include "support/Screen.h"
#include "tests/progression/TalkFixture.h"

namespace {

using talkfixture::TalkTest;

class TalkTaps : public TalkTest {
  protected:
    TalkTaps() { tutorial = true; }
};

TEST_F(TalkTaps, ATapOnTheBubbleShowsTheNextLine) {
    // The tutorial's first talk stands over the harbour half a second in.
    for (int i = 0; i < 120 && !Shown(); ++i) game::drive::Frames(1);
    ASSERT_TRUE(Shown());
    const std::string first = Said();
    ASSERT_FALSE(first.empty());
    screen::TapObject(Bubble()->talkText->gameObject());
    game::drive::Frames(1);
    EXPECT_TRUE(!Shown() || Said() != first) << "the bubble swallowed the tap";
}

}  // namespace
