#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Text.h"
#include "ui_helpers.h"

using namespace eng;
using uitest::UIFixture;

namespace {

class TextTest : public UIFixture {
  protected:
    Text* MakeText(const std::string& s, Vec2 size) {
        // The canvas is made on the first call and shared by later labels, so a test can make
        // several without stacking canvases.
        if (!canvas) canvas = MakeCanvas("Canvas");
        Object* o = CreateUIObject("Label", canvas);
        RectOf(o)->SetSizeDelta(size);
        Text* t = o->AddComponent<Text>();
        t->SetText(s);
        return t;
    }
    Object* canvas = nullptr;
};

// minSize and maxSize bound the search, and expect is the whole font size it should end on.
struct FitCase {
    const char* text;
    Vec2 rect;
    bool wrap;
    int minSize, maxSize;
    int expect;
};

class BestFitTable : public TextTest, public ::testing::WithParamInterface<FitCase> {};

// The null backend measures 0.55 em per Latin letter, 1 em per CJK character, lines 1.2 em apart.
TEST_P(BestFitTable, PicksTheLargestSizeThatFits) {
    const FitCase& c = GetParam();
    Text* t = MakeText(c.text, c.rect);
    t->SetWrap(c.wrap);
    t->SetBestFit(true);
    t->SetBestFitRange(c.minSize, c.maxSize);
    EXPECT_EQ(t->effectiveFontSize(), c.expect) << c.text;
}

// Harbour is 7 * 0.55 = 3.85 em wide, and 200 / 3.85 is 51.9, so 51 is the largest whole size.
// With a minimum of 60 nothing fits and the minimum is used. Harbour Port may wrap into two lines,
// where the height decides: 100 / 2.4 gives 41. Without wrapping its 6.6 em on one line allow only
// 30.
INSTANTIATE_TEST_SUITE_P(Sizes, BestFitTable,
                         ::testing::Values(FitCase{"Harbour", {200, 100}, false, 10, 80, 51},
                                           FitCase{"Harbour", {200, 100}, false, 10, 40, 40},
                                           FitCase{"Harbour", {200, 100}, false, 60, 80, 60},
                                           FitCase{"Harbour Port", {200, 100}, true, 10, 80, 41},
                                           FitCase{"Harbour Port", {200, 100}, false, 10, 80, 30},
                                           FitCase{"港口", {100, 100}, false, 10, 80, 50},
                                           FitCase{"Гавань", {330, 200}, false, 10, 200, 100}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(TextTest, WrapsAtSpacesBreaksCjkAnywhereAndTruncates) {
    Text* t = MakeText("aaa bbb ccc", {80, 200});
    t->SetFontSize(20);
    const TextLayoutResult& l = t->Layout();
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.lines[0].runs[0].text, "aaa bbb");
    // Seven characters of 11 px. The space at the break belongs to neither line: it adds nothing
    // to the width, and the next line starts with a letter.
    EXPECT_NEAR(l.lines[0].width, 77, 1e-3f);
    EXPECT_EQ(l.lines[1].runs[0].text, "ccc");

    Text* cjk = MakeText("港口港口港口", {100, 200});
    cjk->SetFontSize(20);
    EXPECT_EQ(cjk->Layout().lines.size(), 2u);  // five characters to a line

    Text* tall = MakeText("one\ntwo\nthree", {300, 50});
    tall->SetFontSize(20);  // 24 px lines: two fit
    // Three lines need 72 px and the label has 50, so the third is dropped whole. With overflow
    // allowed it is kept.
    EXPECT_EQ(tall->Layout().lines.size(), 2u);
    tall->SetVerticalOverflow(Text::VerticalOverflow::Overflow);
    EXPECT_EQ(tall->Layout().lines.size(), 3u);
}

TEST_F(TextTest, AWordWiderThanTheLineBreaksAfterASlashOrWhereItMust) {
    Text* path = MakeText("kept in /tmp/data/secure.db", {100, 400});  // 11 px letters: nine to a line
    path->SetFontSize(20);
    const TextLayoutResult& l = path->Layout();
    ASSERT_EQ(l.lines.size(), 4u);
    // One more character would fit here, but the long word starts on a line of its own instead of
    // filling up this one.
    EXPECT_EQ(l.lines[0].runs[0].text, "kept in");
    EXPECT_EQ(l.lines[1].runs[0].text, "/tmp/");
    // "/tmp/data/" is ten letters, or 110 px, so the break falls after the earlier slash. The nine
    // letters of "secure.db" take 99 px and just fit.
    EXPECT_EQ(l.lines[2].runs[0].text, "data/");
    EXPECT_EQ(l.lines[3].runs[0].text, "secure.db");
    for (const auto& line : l.lines) EXPECT_LE(line.width, 100.f);

    // A long name with a dot breaks where it must; a plain word of a label stays whole.
    Text* name = MakeText("abcdefghijklmnopqrstuvwxyz.db", {100, 400});
    name->SetFontSize(20);
    const TextLayoutResult& w = name->Layout();
    ASSERT_EQ(w.lines.size(), 4u);
    // The 29 characters are cut into nines, with "db" left for the fourth line.
    EXPECT_EQ(w.lines[0].runs[0].text, "abcdefghi");
    EXPECT_EQ(w.lines[2].runs[0].text, "stuvwxyz.");
    Text* word = MakeText("abcdefghijklmnopqrstuvwxyz", {100, 400});
    word->SetFontSize(20);
    EXPECT_EQ(word->Layout().lines.size(), 1u);
}

TEST_F(TextTest, ColourTagsSplitRunsAndDoNotCount) {
    Text* t = MakeText("Buy <color=#ff0000>50</color> coins", {1000, 100});
    t->SetFontSize(20);
    t->SetColor({1, 1, 1, 0.5f});
    EXPECT_EQ(t->plainText(), "Buy 50 coins");
    // Only the 12 visible characters are measured; the tags take no width.
    EXPECT_NEAR(t->preferredWidth(), 12 * 0.55f * 20, 1e-3f);
    const TextLayoutResult& l = t->Layout();
    ASSERT_EQ(l.lines.size(), 1u);
    ASSERT_EQ(l.lines[0].runs.size(), 3u);
    EXPECT_EQ(l.lines[0].runs[1].text, "50");
    // The tag replaces the colour but the label's alpha of 0.5 stays.
    EXPECT_EQ(l.lines[0].runs[1].color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(l.lines[0].runs[2].color, (Color{1, 1, 1, 0.5f}));
    // The third run starts after "Buy " and "50", six characters or 66 px in.
    EXPECT_NEAR(l.lines[0].runs[2].x, 6 * 0.55f * 20, 1e-3f);

    t->SetRichText(false);
    EXPECT_EQ(t->plainText(), "Buy <color=#ff0000>50</color> coins");
    // A malformed tag stays as text.
    t->SetRichText(true);
    t->SetText("<color=red>x</color>");
    // Only the opening tag is kept as text; the closing tag is still removed.
    EXPECT_EQ(t->plainText(), "<color=red>x");
}

struct AlignCase {
    TextAnchor anchor;
    float left, top;  // expected screen position of the run's top-left corner
};

class AlignTable : public TextTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(AlignTable, RunSitsWhereTheAlignmentPutsIt) {
    // "Port" at 40: 88 wide, 48 high, in a 400 x 100 label centred on the screen.
    Text* t = MakeText("Port", {400, 100});
    t->SetAlignment(GetParam().anchor);
    const DrawList& frame = Render::BuildFrame();
    // The label is the only text in the frame, so run 0 must be its run.
    ASSERT_EQ(frame.texts.size(), 1u);
    const TextRun& run = frame.texts[0];
    EXPECT_NEAR(run.corners[0].x, GetParam().left, 1e-2f);
    EXPECT_NEAR(run.corners[0].y, GetParam().top, 1e-2f);
    EXPECT_NEAR(run.corners[1].x - run.corners[0].x, 88, 1e-2f);
    EXPECT_NEAR(run.fontSize, 40, 1e-3f);
    // The drawn box the label reports is where the run went (the label's centre is the screen's).
    const Rect drawn = t->drawnRect();
    // The drawn box is measured from the label's centre with y up, while screen y grows downwards
    // from the top. The centre is at (540, 960), so the left edge is added to 540 and the top edge
    // is taken from 960.
    EXPECT_NEAR(drawn.xMin() + 540, GetParam().left, 1e-2f);
    EXPECT_NEAR(960 - drawn.yMax(), GetParam().top, 1e-2f);
    EXPECT_NEAR(drawn.width, 88, 1e-2f);
    EXPECT_NEAR(drawn.height, 48, 1e-2f);
}

TEST_F(TextTest, TheDrawnBoxShowsATextThatOverflowsEvenAtItsSmallestSize) {
    Text* t = MakeText("Harbour", {200, 100});
    t->SetAlignment(TextAnchor::MiddleCenter);
    t->SetBestFit(true);
    t->SetBestFitRange(10, 80);
    // The fit picks 51, which is 196.35 wide.
    EXPECT_LE(t->drawnRect().width, 200.01f);
    // At 60 at the least, seven letters are 231 wide: centred, they stick out on both sides.
    t->SetBestFitRange(60, 80);
    const Rect over = t->drawnRect();
    EXPECT_NEAR(over.width, 7 * 0.55f * 60, 1e-2f);
    EXPECT_NEAR(over.center().x, 0, 1e-2f);
    // Half of 231 is 115.5, past the label's edge at 100.
    EXPECT_LT(over.xMin(), -100);
    t->SetText("");
    EXPECT_EQ(t->drawnRect().width, 0);
}

// The label covers x 340 to 740 and y 910 to 1010 on the screen. Centred, the run starts at 540 -
// 44 and 960 - 24; at the lower right, at 740 - 88 and 1010 - 48.
INSTANTIATE_TEST_SUITE_P(Anchors, AlignTable,
                         ::testing::Values(AlignCase{TextAnchor::UpperLeft, 340, 910},
                                           AlignCase{TextAnchor::MiddleCenter, 496, 936},
                                           AlignCase{TextAnchor::LowerRight, 652, 962}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
