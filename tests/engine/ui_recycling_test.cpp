#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/ui/RecyclingList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui_helpers.h"

using namespace eng;
using uitest::UIFixture;

namespace {

// A list cell that remembers the indices it was given.
class RowItem : public Cloneable<RowItem>, public IRecyclingCell {
  public:
    void SetIndex(int index) override {
        this->index = index;
        history.push_back(index);
    }
    int index = -1;
    std::vector<int> history;
};

class RecyclingTest : public UIFixture {
  protected:
    // A 600 x 800 view; cells 100 high with 20 between.
    void Build(RecyclingList::Direction dir) {
        Object* canvas = MakeCanvas("Canvas");
        view = MakeImage(canvas, "List", {0, 0}, {600, 800});
        view->AddComponent<RectMask2D>();
        Object* content = CreateUIObject("Content", view);
        auto* scroll = view->AddComponent<ScrollRect>();
        scroll->SetContent(RectOf(content));
        cell = Object::CreateTemplate("Row", std::make_unique<RectTransform>());
        RectOf(cell)->SetSizeDelta({500, 100});
        cell->AddComponent<Image>();
        cell->AddComponent<RowItem>();
        list = view->AddComponent<RecyclingList>();
        list->direction = dir;
        list->cellTemplate = cell;
        list->spacing = 20;
        list->fillCell = [this](Object* c, int i) { filled.emplace_back(c, i); };
    }
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Engine::Step(1.0 / 60);
    }
    std::set<int> LiveIndices() const {
        std::set<int> out;
        for (auto& [i, c] : list->liveCells()) {
            EXPECT_TRUE(c);
            EXPECT_EQ(c->GetComponent<RowItem>()->index, i);
            out.insert(i);
        }
        return out;
    }
    Object* view = nullptr;
    Object* cell = nullptr;
    RecyclingList* list = nullptr;
    std::vector<std::pair<Object*, int>> filled;
};

TEST_F(RecyclingTest, ThousandRowsKeepAFewLiveCellsThatAreReused) {
    Build(RecyclingList::Direction::Vertical);
    list->RefillFromStart(1000);
    // 800 px of view over 120 px steps: rows 0..7 in view, one more below.
    EXPECT_EQ(LiveIndices(), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_NEAR(list->GetComponent<ScrollRect>()->content()->rect().height, 1000 * 120 - 20, 1e-2f);
    int made = list->cellsCreated();
    EXPECT_LE(made, 9);

    // Scrolled far down, the same few cell objects show other rows.
    list->ScrollToCell(500, 0);
    std::set<int> live = LiveIndices();
    EXPECT_EQ(*live.begin(), 499);
    EXPECT_EQ(*live.rbegin(), 507);
    EXPECT_LE(list->cellsCreated(), made + 2);
    Object* shown = list->CellAt(500);
    ASSERT_NE(shown, nullptr);
    EXPECT_NEAR(RectOf(shown)->position().y, RectOf(view)->TransformPoint({0, 400 - 50, 0}).y, 1e-3f);

    // Every fill got the index of the row it shows, and the data source saw the same.
    for (auto& [c, i] : filled) EXPECT_TRUE(c != nullptr && i >= 0 && i < 1000);
    EXPECT_EQ(filled.back().second, list->liveCells().rbegin()->first);

    // The last cells: the list cannot scroll past its end.
    list->ScrollToCell(5000, 0);
    EXPECT_EQ(*LiveIndices().rbegin(), 999);
    EXPECT_NEAR(list->GetComponent<ScrollRect>()->content()->anchoredPosition().y, 1000 * 120 - 20 - 800,
                1e-2f);
}

TEST_F(RecyclingTest, TimedScrollEasesToTheCellAndRefillStartsOver) {
    Build(RecyclingList::Direction::Vertical);
    list->RefillFromStart(50);
    list->ScrollToCell(10, 0.5f);
    Step(3);
    ScrollRect* scroll = list->GetComponent<ScrollRect>();
    float mid = scroll->content()->anchoredPosition().y;
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 1200);
    EXPECT_TRUE(list->isScrolling());
    Step(40);
    EXPECT_FALSE(list->isScrolling());
    EXPECT_NEAR(scroll->content()->anchoredPosition().y, 1200, 1e-2f);
    EXPECT_TRUE(list->CellAt(10) != nullptr);

    list->RefillFromStart(3);
    EXPECT_EQ(LiveIndices(), (std::set<int>{0, 1, 2}));
    EXPECT_NEAR(scroll->content()->anchoredPosition().y, 0, 1e-3f);
    list->RefillFromStart(0);
    EXPECT_EQ(list->liveCellCount(), 0);
    // Scrolling an empty list does nothing.
    list->ScrollToCell(3, 0);
    EXPECT_EQ(list->liveCellCount(), 0);
}

TEST_F(RecyclingTest, DraggingTheListBringsNewRowsIn) {
    Build(RecyclingList::Direction::Vertical);
    list->RefillFromStart(100);
    Input::InjectPointerDown(ScreenAt({0, -300}));
    Step();
    for (int i = 1; i <= 10; ++i) {
        Input::InjectPointerMove(ScreenAt({0, -300 + 60.f * static_cast<float>(i)}));
        Step();
    }
    Input::InjectPointerUp(ScreenAt({0, 300}));
    Step();
    std::set<int> live = LiveIndices();
    EXPECT_GT(*live.begin(), 0);
    EXPECT_LE(list->cellsCreated(), 12);
}

TEST_F(RecyclingTest, HorizontalListUsesACustomCellSource) {
    Build(RecyclingList::Direction::Horizontal);
    list->cellSize = {100, 100};
    std::vector<Object*> stack;
    int provided = 0, returned = 0;
    list->provideCell = [&](int) {
        ++provided;
        if (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            o->SetActive(true);
            return o;
        }
        return Object::Instantiate(cell);
    };
    list->returnCell = [&](Object* o) {
        ++returned;
        o->SetActive(false);
        stack.push_back(o);
    };
    list->RefillFromStart(40);
    // 600 px wide view, 120 px steps: cells 0..4 in view, one on the edge, one more.
    EXPECT_EQ(LiveIndices(), (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(provided, 7);
    list->ScrollToCell(20, 0);
    EXPECT_EQ(LiveIndices(), (std::set<int>{19, 20, 21, 22, 23, 24, 25, 26}));
    // The old cells went back before the new ones were asked for, so they were reused.
    EXPECT_EQ(returned, 7);
    EXPECT_EQ(provided, 15);
    EXPECT_TRUE(stack.empty());
    Object* c20 = list->CellAt(20);
    ASSERT_NE(c20, nullptr);
    EXPECT_NEAR(RectOf(c20)->position().x, RectOf(view)->TransformPoint({-300 + 50, 0, 0}).x, 1e-3f);
}

}  // namespace

namespace {

TEST_F(RecyclingTest, CellsSideBySideFillLinesCentredAndScrollByLine) {
    Build(RecyclingList::Direction::Vertical);
    list->cellSize = {100, 100};
    list->perLine = 4;
    list->RefillFromStart(10);
    Step();
    ScrollRect* scroll = view->GetComponent<ScrollRect>();
    // Three lines: 3 x 100 + 2 x 20.
    EXPECT_FLOAT_EQ(scroll->content()->sizeDelta().y, 340);
    // A full line of four is 460 wide, centred in 600; the last line's two cells are centred too.
    struct Case {
        int index;
        float left, top;
    };
    for (const Case c :
         {Case{0, 70, 0}, Case{3, 430, 0}, Case{4, 70, 120}, Case{8, 190, 240}, Case{9, 310, 240}}) {
        SCOPED_TRACE(c.index);
        Object* o = list->CellAt(c.index);
        ASSERT_NE(o, nullptr);
        const RectTransform* rt = RectOf(o);
        EXPECT_NEAR(rt->anchoredPosition().x - rt->pivot().x * 100, c.left, 0.01f);
        EXPECT_NEAR(-rt->anchoredPosition().y - (1 - rt->pivot().y) * 100, c.top, 0.01f);
    }
    // A scroll to a cell goes to its line.
    list->ScrollToCell(9, 0);
    EXPECT_FLOAT_EQ(scroll->content()->anchoredPosition().y, 0) << "all three lines fit the view";
}

}  // namespace
