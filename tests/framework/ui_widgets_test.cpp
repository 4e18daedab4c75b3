// The reward icon cell, the recycling list feeder and its snapping view, the slider animation, the
// wallet counter and the two icon-beside-text layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UiTestKit.h"
#include "data/StateFixture.h"
#include "data/config/GameTables.h"
#include "data/state/CurrencyManager.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/ui/CurrencyUpdateUI.h"
#include "framework/ui/LoopScrollVIewEx.h"
#include "framework/ui/RecyclingListFeeder.h"
#include "framework/ui/RewardGoodsGo.h"
#include "framework/ui/SliderAnimation.h"
#include "framework/ui/TextIconLayout.h"
#include "framework/ui/UIStyle.h"

using namespace uikit;
using eng::Object;

namespace {

// ---- reward icon cell ------------------------------------------------------------------------------

class RewardCell : public ShellTest {
  protected:
    // The four reward rows cover one branch each: earn time without a parameter, earn time with
    // one, a fish, and goods that have no row of their own. The tables must be installed before
    // InitData, which looks up its goods there.
    void SetUp() override {
        ShellTest::SetUp();
        statefixture::TableJson t;
        // The 150 is the earning per second that the earn-time rows are multiplied by.
        for (int lv = 1; lv <= 2; ++lv)
            t.Add<C_Player>({{"_Id", lv}, {"_Level", lv}, {"_Exp", 100.0}, {"_Offline_earning", "150"}});
        t.Add<C_Goods>({{"_Id", 1}, {"_Type", 2}, {"_Icon", "Sprites/Icons/icon_coin"}});
        t.Add<C_Goods>({{"_Id", 99}, {"_Type", 1}, {"_Icon", "Sprites/Icons/icon_coin"}});
        t.Add<C_Rewards>({{"_Id", 1}, {"_Reward_type", 1}, {"_Goods_id", 1}, {"_Count", "2"}, {"_Param", 0}});
        t.Add<C_Rewards>(
            {{"_Id", 2}, {"_Reward_type", 1}, {"_Goods_id", 1}, {"_Count", "2"}, {"_Param", 500}});
        // A parameter of 500 is set although this kind ignores it: the expected text is 1,235K,
        // the rounded count alone. Goods 99 does name an icon, so an empty image comes from its
        // type and not from missing data.
        t.Add<C_Rewards>(
            {{"_Id", 3}, {"_Reward_type", 3}, {"_Goods_id", 99}, {"_Count", "1234567"}, {"_Param", 500}});
        // Goods 77 is not in the goods table, so the cell has to manage without an icon while
        // still showing the count.
        t.Add<C_Rewards>(
            {{"_Id", 4}, {"_Reward_type", 3}, {"_Goods_id", 77}, {"_Count", "12"}, {"_Param", 0}});
        t.Install(dir.File("config"));

        canvas = Canvas();
        Object* o = uistyle::Place(canvas, "Cell", {0.5f, 0.5f}, {0, 0}, {160, 160});
        cell = o->AddComponent<RewardGoodsGo>();
        Object* bg = uistyle::Fill(o, "Bg");
        cell->ImageBg = bg->AddComponent<eng::Image>();
        // The rect starts at a size of its own, so that finding the sprite's size on it later
        // shows that InitData set it.
        Object* icon = uistyle::Place(o, "Icon", {0.5f, 0.5f}, {0, 0}, {33, 33});
        cell->ItemImage = icon->AddComponent<eng::Image>();
        Object* count = uistyle::Place(o, "Count", {0.5f, 0}, {0, 20}, {160, 40});
        cell->ItemCount = count->AddComponent<eng::Text>();
        cell->Mark = uistyle::Place(o, "Mark", {1, 1}, {0, 0}, {40, 40});
        // Separate sprites, because the tests tell the backgrounds apart by comparing pointers.
        cell->blueImg = eng::Sprite::CreateBlank("blue", 8, 8);
        cell->purpleImg = eng::Sprite::CreateBlank("purple", 8, 8);
        cell->blackImg = eng::Sprite::CreateBlank("black", 8, 8);
    }
    void TearDown() override {
        // The main tables are global, so they are emptied here and the rows do not leak into later
        // tests.
        GameTables::Main() = GameTables();
        ShellTest::TearDown();
    }
    // The id must be one of the rows added in SetUp, 1 to 4, because the lookup result is
    // dereferenced directly.
    const C_Rewards& Row(int id) { return *GameTables::Main().gameData().GetC_Rewards(id); }
    eng::Object* canvas = nullptr;
    RewardGoodsGo* cell = nullptr;
};

// One cell goes through all the rows, as a reused cell would. Row 3 comes after two rows with an
// icon, so it also shows that the earlier sprite is cleared. Row 1 gives 2 * 150 = 300, row 2
// gives 300 + 500 = 800.
TEST_F(RewardCell, ShowsTheAmountOfEachRewardKind) {
    struct Case {
        int row;
        const char* count;
        bool icon;
    };
    // Earn time: 2 s of 150 coins a second, plus the parameter when positive; other kinds show the
    // count as it is, whatever their parameter.
    for (Case c :
         {Case{1, "300", true}, Case{2, "800", true}, Case{3, "1,235K", false}, Case{4, "12", false}}) {
        cell->InitData(Row(c.row), false, true, true);
        EXPECT_EQ(cell->ItemCount->text(), c.count) << c.row;
        EXPECT_EQ(cell->ItemImage->sprite() != nullptr, c.icon) << c.row;
        EXPECT_EQ(cell->ItemImage->enabled(), c.icon) << "an empty icon draws nothing: " << c.row;
    }
    // The last row leaves its goods id on the cell even though no goods row was found for it.
    EXPECT_EQ(cell->GoodsId(), 77);
}

// Row 1 first brings the image to its sprite's native size. The fish in row 3 has no sprite to
// measure, so the size must stay as it was instead of collapsing or going back to 33 by 33. The
// last flag of InitData shows the count.
TEST_F(RewardCell, AFishKeepsItsIconsSizeAndDrawsNothing) {
    cell->InitData(Row(1), false, false, true);
    const eng::Vec2 native = eng::RectOf(cell->ItemImage.get())->sizeDelta();
    EXPECT_EQ(native, cell->ItemImage->sprite()->size()) << "native size of the goods icon";
    cell->InitData(Row(3), false, false, true);
    EXPECT_EQ(eng::RectOf(cell->ItemImage.get())->sizeDelta(), native);
    EXPECT_TRUE(cell->ItemCount->gameObject()->activeSelf());
}

// A cell that is filled again must not carry over the background, tint or text colour of its last
// use. The size set by UpdateSize is checked only before the second InitData, so nothing is fixed
// here about whether it is reset.
TEST_F(RewardCell, InitDataUndoesACallersStyling) {
    cell->InitData(Row(4), true, true, true);
    cell->UpdateBg(true, {0, 0, 0, 0.25f}, RewardGoodsGo::E_GoodsBg::black);
    cell->UpdateTextColor({1, 0, 0, 1});
    cell->UpdateSize(90);
    EXPECT_EQ(cell->ImageBg->sprite(), cell->blackImg);
    EXPECT_EQ(eng::RectOf(cell)->rect().size(), eng::Vec2(90, 90));
    cell->InitData(Row(4), false, false, false);
    EXPECT_EQ(cell->ImageBg->sprite(), cell->blueImg);
    EXPECT_EQ(cell->ImageBg->color(), eng::Color::White());
    EXPECT_EQ(cell->ItemCount->color(), eng::Color::White());
    EXPECT_FALSE(cell->ImageBg->gameObject()->activeSelf());
    EXPECT_FALSE(cell->Mark->activeSelf());
    EXPECT_FALSE(cell->ItemCount->gameObject()->activeSelf());
    // The background is hidden at this point, and the sprite still has to change, so that showing
    // it later does not bring up an old one.
    cell->UpdateBg(false, {1, 1, 1, 1}, RewardGoodsGo::E_GoodsBg::purple);
    EXPECT_EQ(cell->ImageBg->sprite(), cell->purpleImg) << "set also while hidden";
}

// ---- recycling list feeder and snapping view ----------------------------------------------------------

// A cell that writes down the messages it gets.
struct CellLog {
    // Static, because the cells are clones made by the list and a test has no pointer to them
    // beforehand. Build clears both members, so the numbers start afresh for each list.
    static inline int made = 0;
    static inline std::vector<std::string> events;
};
// Cloneable lets the list copy this component along with the template object. The copies, not the
// template, are what the tests count.
class RecordingCell : public eng::Cloneable<RecordingCell> {
  public:
    // The handlers capture `this`, so they are registered in Awake, where each clone binds its
    // own. Awake also does the counting: five cells give 5, so the template itself does not add to
    // it.
    void Awake() override {
        ++CellLog::made;
        ReceiveMessage("ScrollCellIndex", [this](const std::any& a) {
            // The payload must hold exactly an int; any_cast throws on another type.
            index = std::any_cast<int>(a);
            CellLog::events.push_back(name() + " index " + std::to_string(index));
        });
        // The index is left alone on return, so a pooled cell keeps its old value until the next
        // index message.
        ReceiveMessage("ScrollCellReturn",
                       [this](const std::any&) { CellLog::events.push_back(name() + " return"); });
    }
    // Stays -1 until the first index message, so a value of 0 or more shows that the cell was told
    // its place.
    int index = -1;
};

class Lists : public ShellTest {
  protected:
    // Puts the scroll rect, list, feeder and snapping view on one object. The template goes to
    // both the feeder and the list, and a frame runs before the test so that the components are
    // set up when Refill is called.
    void Build(eng::RecyclingList::Direction dir, eng::Vec2 viewSize, eng::Vec2 cellSize) {
        CellLog::made = 0;
        CellLog::events.clear();
        canvas = Canvas();
        view = uistyle::Place(canvas, "View", {0.5f, 0.5f}, {0, 0}, viewSize);
        scroll = view->AddComponent<eng::ScrollRect>();
        Object* content = eng::CreateUIObject("Content", view);
        scroll->SetContent(eng::RectOf(content));
        list = view->AddComponent<eng::RecyclingList>();
        list->direction = dir;
        feeder = view->AddComponent<RecyclingListFeeder>();
        snap = view->AddComponent<LoopScrollVIewEx>();
        Object* item = Object::CreateTemplate("Cell", std::make_unique<eng::RectTransform>());
        eng::RectOf(item)->SetSizeDelta(cellSize);
        item->AddComponent<RecordingCell>();
        feeder->item = item;
        list->cellTemplate = item;
        Frames(1);
    }
    std::vector<RecordingCell*> Live() const {
        std::vector<RecordingCell*> out;
        // Entries without an object are skipped, so the size of the result is the number of cells
        // really there.
        for (const auto& [i, o] : list->liveCells())
            if (o) out.push_back(o->GetComponent<RecordingCell>());
        return out;
    }
    Object* canvas = nullptr;
    Object* view = nullptr;
    eng::ScrollRect* scroll = nullptr;
    eng::RecyclingList* list = nullptr;
    RecyclingListFeeder* feeder = nullptr;
    LoopScrollVIewEx* snap = nullptr;
};

// The view is 1000 high and a cell 100, so five or seven cells all fit and the live count equals
// the total. Refill(0) sends the five to the stack, and Refill(7) takes those five and clones two
// more, which brings the number made to 7.
TEST_F(Lists, RefillMakesCellsFromTheStackFirstThenFromTheTemplate) {
    Build(eng::RecyclingList::Direction::Vertical, {400, 1000}, {400, 100});
    feeder->Refill(5);
    EXPECT_EQ(feeder->totalCount, 5);
    ASSERT_EQ(Live().size(), 5u);
    EXPECT_EQ(CellLog::made, 5);
    for (RecordingCell* c : Live()) EXPECT_GE(c->index, 0);
    feeder->Refill(0);
    EXPECT_TRUE(Live().empty());
    EXPECT_EQ(feeder->pooledCount(), 5);
    // Returned cells hang under the view itself and not under the content. The content object is a
    // child too, so children without a RecordingCell are passed over.
    for (eng::Transform* t : view->transform()->children()) {
        if (t->gameObject()->GetComponent<RecordingCell>()) {
            EXPECT_FALSE(t->gameObject()->activeSelf());
        }
    }
    // Cleared so that the count below covers the second fill alone.
    CellLog::events.clear();
    feeder->Refill(7);
    EXPECT_EQ(Live().size(), 7u);
    EXPECT_EQ(CellLog::made, 7) << "five reused, two new";
    EXPECT_EQ(feeder->pooledCount(), 0);
    // Each cell hears its index once per fill.
    const auto n = std::count_if(CellLog::events.begin(), CellLog::events.end(),
                                 [](const std::string& e) { return e.find(" index ") != std::string::npos; });
    EXPECT_EQ(n, 7);
}

// With room for three cells out of thirty, a jump to 20 has to reuse the cell that showed 0. It is
// followed by name through the log, which keeps the order of the messages.
TEST_F(Lists, AReturnedCellHearsItAndLaterItsNewIndex) {
    Build(eng::RecyclingList::Direction::Vertical, {400, 300}, {400, 100});
    feeder->Refill(30);
    const std::string first = list->CellAt(0)->name();
    CellLog::events.clear();
    snap->LoopScrollTo(20, 0);
    const auto ret = std::find(CellLog::events.begin(), CellLog::events.end(), first + " return");
    ASSERT_NE(ret, CellLog::events.end());
    // The search begins at the return, so an index message sent before it would not count. rfind
    // with position 0 tests for a prefix, and the " index " in it keeps a longer name that starts
    // the same way from matching.
    auto again = std::find_if(ret, CellLog::events.end(),
                              [&](const std::string& e) { return e.rfind(first + " index ", 0) == 0; });
    ASSERT_NE(again, CellLog::events.end());
    EXPECT_NE(*again, first + " index 0");
}

// The index is held within 0 to 9 for ten cells: -5 becomes 0, and 10, one past the end, becomes
// 9. An empty list has no valid index to clamp to, so the old one stays.
TEST_F(Lists, ScrollingClampsToTheListAndAnEmptyListIsLeftAlone) {
    Build(eng::RecyclingList::Direction::Vertical, {400, 300}, {400, 100});
    struct Case {
        int ask, got;
    };
    feeder->Refill(10);
    for (Case c : {Case{-5, 0}, Case{4, 4}, Case{10, 9}, Case{99, 9}}) {
        snap->LoopScrollTo(c.ask, 0);
        EXPECT_EQ(snap->index, c.got) << c.ask;
    }
    // Next goes from 3 to 4, and two steps back give 2. That 2 is what the empty list below must
    // leave untouched.
    snap->index = 3;
    snap->LoopScrollToNext();
    EXPECT_EQ(snap->index, 4);
    snap->LoopScrollToPrevious();
    snap->LoopScrollToPrevious();
    EXPECT_EQ(snap->index, 2);
    feeder->Refill(0);
    snap->LoopScrollTo(5, 0);
    EXPECT_EQ(snap->index, 2);
    snap->StepToVerticalNearestElement(true);  // no cells: nothing to snap to
    snap->StepToHorizontalNearestElement(false);
    EXPECT_EQ(snap->index, 2);
}

TEST_F(Lists, TheProbeSitsAThirdOrFiveThirdsOfHalfACellInsideTheCorner) {
    const eng::Vec2 corner{500, 150};
    EXPECT_NEAR(LoopScrollVIewEx::ProbePoint(corner, 100, true, true).x, 500 - 100.f / 3, 1e-3);
    EXPECT_NEAR(LoopScrollVIewEx::ProbePoint(corner, 100, false, true).x, 500 - 500.f / 3, 1e-3);
    EXPECT_EQ(LoopScrollVIewEx::ProbePoint(corner, 100, true, true).y, 150);
    EXPECT_NEAR(LoopScrollVIewEx::ProbePoint(corner, 60, true, false).y, 150 - 20, 1e-3);
    EXPECT_NEAR(LoopScrollVIewEx::ProbePoint(corner, 60, false, false).y, 150 - 100, 1e-3);
}

// Both drags start from the same scroll position and cover the same 100 px, so the different
// results come from the direction alone: leftward uses the probe near the edge, rightward the one
// further in.
TEST_F(Lists, ADragSnapsToTheCellNearestTheProbe) {
    Build(eng::RecyclingList::Direction::Horizontal, {1000, 200}, {300, 200});
    feeder->Refill(12);
    Frames(1);
    // The view shows cells 0 to 3 (0..300, ..., 900..1200): the probe 33 px inside the right
    // edge (x 967) is nearest cell 3 (centre 1050); 167 px inside (833) nearest cell 2 (750).
    eng::PointerEventData d;
    d.position = {700, 960};
    snap->OnBeginDrag(d);
    d.position = {600, 960};
    // The direction comes from comparing this position with the one at the start of the drag. The
    // index is set within this call, before a frame has run.
    snap->OnEndDrag(d);  // leftward
    EXPECT_EQ(snap->index, 3);
    // Back to the start, with a frame for the layout, so that the second drag sees the same cells
    // under the view.
    snap->LoopScrollTo(0, 0);
    Frames(1);
    d.position = {600, 960};
    snap->OnBeginDrag(d);
    d.position = {700, 960};
    snap->OnEndDrag(d);  // rightward
    EXPECT_EQ(snap->index, 2);
    // A child of the content that is no cell of the list: the snap leaves the index alone.
    snap->LoopScrollTo(0, 0);
    Frames(1);
    // With the list's own cells switched off, the stray is the only active child left to be found.
    // It has a cell's width, so the probe is worked out as for a real cell.
    for (eng::Transform* t : scroll->content()->children()) t->gameObject()->SetActive(false);
    Object* stray = eng::CreateUIObject("Stray", scroll->content()->gameObject());
    stray->transform()->SetAsFirstSibling();
    eng::RectOf(stray)->SetSizeDelta({300, 200});
    // Right on the probe: the view's corner (500, 100) less a third of half the stray's width.
    stray->transform()->SetPosition(view->transform()->TransformPoint({500 - 50, 100, 0}));
    snap->index = 0;
    snap->StepToHorizontalNearestElement(true);
    EXPECT_EQ(snap->index, 0);
}

// ---- slider animation ---------------------------------------------------------------------------------

class Sliders : public ShellTest {
  protected:
    // The slider starts at 0; the tests that do not set a value first rely on that.
    void SetUp() override {
        ShellTest::SetUp();
        Object* canvas = Canvas();
        Object* o = uistyle::Place(canvas, "Slider", {0.5f, 0.5f}, {0, 0}, {600, 40});
        slider = o->AddComponent<eng::Slider>();
        anim = o->AddComponent<SliderAnimation>();
        anim->slider = slider;
        Frames(1);
    }
    // The slider's values frame by frame for `seconds`.
    std::vector<float> Watch(double seconds) {
        // A value is taken after each frame, so the one from before the first frame is not
        // included, and a value that is set and replaced within a frame is not seen.
        std::vector<float> v;
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
            Frames(1);
            v.push_back(slider->value());
        }
        return v;
    }
    eng::Slider* slider = nullptr;
    SliderAnimation* anim = nullptr;
};

// From 0.8 the slider rises to 1, drops to 0 and rises to 0.3. The 1 itself is not visible in the
// frames, so the rise is judged by its order and by coming above 0.95.
TEST_F(Sliders, AListWrapsAtFullAndEndsOnItsLastValue) {
    // Starting above 0 keeps the first recorded frame from being the wrap, so the range before
    // `zero` is not empty when its maximum is read.
    slider->SetValue(0.8f);
    anim->SetSliderValue(std::vector<float>{1, 0.3f}, 0.25f);
    std::vector<float> v = Watch(1);
    // An exact comparison works because the wrap sets the value to 0 and does not approach it.
    const auto zero = std::find(v.begin(), v.end(), 0.f);
    ASSERT_NE(zero, v.end()) << "full wraps to empty";
    EXPECT_TRUE(std::is_sorted(v.begin(), zero)) << "rises to full first";
    EXPECT_GT(*std::max_element(v.begin(), zero), 0.95f) << "full is set and emptied in one step";
    EXPECT_FLOAT_EQ(v.back(), 0.3f);
    // After the wrap the values may climb to 0.3 but not past it; the small margin is for float
    // rounding.
    EXPECT_TRUE(std::all_of(zero, v.end(), [](float x) { return x <= 0.3f + 1e-6f; }));
    EXPECT_FALSE(anim->isAnimating());
}

// The last argument turns the wrap off, so reaching 1 leaves the slider full where the list above
// would have emptied it.
TEST_F(Sliders, OneValueWithoutWrapStaysFull) {
    anim->SetSliderValue(1, 0.1f, false);
    Watch(0.5);
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
}

// Halfway through one second on the way from 0 to 0.9 the slider is near 0.45, and the wide bounds
// do not depend on the exact frame. The new target lies below that point, so a value above `mid`
// could only come from the old one.
TEST_F(Sliders, ARestartDropsTheTargetInFlightAndGoesOnFromHere) {
    anim->SetSliderValue(0.9f, 1, false);
    Watch(0.5);
    const float mid = slider->value();
    EXPECT_GT(mid, 0.3f);
    EXPECT_LT(mid, 0.6f);
    anim->SetSliderValue(0.2f, 0.25f, false);
    std::vector<float> v = Watch(1);
    EXPECT_LE(*std::max_element(v.begin(), v.end()), mid + 1e-6f) << "never goes on to 0.9";
    EXPECT_FLOAT_EQ(v.back(), 0.2f);
}

// While the object is inactive a value is stored and the slider stands still. The next call after
// it is shown again plays the stored 0.5 first and then its own 0.7, so queued values are kept,
// unlike a target in flight, which a restart drops.
TEST_F(Sliders, ValuesQueuedWhileHiddenPlayLater) {
    anim->gameObject()->SetActive(false);
    anim->SetSliderValue(0.5f, 0.1f, false);
    EXPECT_EQ(anim->valueQueue.size(), 1u);
    EXPECT_FLOAT_EQ(slider->value(), 0.f);
    anim->gameObject()->SetActive(true);
    anim->SetSliderValue(0.7f, 0.1f, false);
    std::vector<float> v = Watch(0.5);
    // Holds only if the slider lands on 0.5 in some frame before it goes on to 0.7, so a target
    // must be reached fully and not skipped or blended into the next.
    EXPECT_NE(std::find_if(v.begin(), v.end(), [](float x) { return std::abs(x - 0.5f) < 1e-6f; }), v.end());
    EXPECT_FLOAT_EQ(v.back(), 0.7f);
    EXPECT_TRUE(anim->valueQueue.empty());
}

// ---- wallet counter ---------------------------------------------------------------------------------

TEST_F(ShellTest, CounterFollowsItsCurrencyWhileEnabled) {
    // Puts the wallet into its starting state, from which the 25,000 below follows: 20,000 plus
    // the 5,000 earned.
    CurrencyManager::ResetStaticsForPlayMode();
    Object* canvas = Canvas();
    Object* coins = uistyle::Place(canvas, "Coins", {0.5f, 0.5f}, {0, 0}, {300, 80});
    auto* label = coins->AddComponent<eng::Text>();
    // The object is off while the component is added, because the currency type has to be set
    // before the component is enabled and picks what to listen to.
    coins->SetActive(false);
    coins->AddComponent<CurrencyUpdateUI>()->currencyType = CfgGameData::E_Currency::Coin;
    coins->SetActive(true);
    EXPECT_EQ(label->text(), CurrencyManager::GetCoinString());
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(5000));
    EXPECT_EQ(label->text(), CurrencyManager::GetCoinString());
    EXPECT_EQ(label->text(), "25,000");
    // A disabled counter no longer listens, so the second 5,000 reaches the wallet and not the
    // label.
    coins->SetActive(false);
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(5000));
    EXPECT_EQ(label->text(), "25,000");

    Object* exp = uistyle::Place(canvas, "Exp", {0.5f, 0.5f}, {0, 100}, {300, 80});
    auto* expLabel = exp->AddComponent<eng::Text>();
    expLabel->SetText("as set");
    // The listeners of the four wallet events are added up before the Exp counter is enabled. The
    // same sum afterwards shows that it subscribed to none of them, and its label keeps the text
    // it had.
    const size_t listeners = CurrencyManager::onCoinChanged.size() + CurrencyManager::onRubyChanged.size() +
                             CurrencyManager::onFishCanChanged.size() +
                             CurrencyManager::onOctopusCoinChanged.size();
    exp->SetActive(false);
    exp->AddComponent<CurrencyUpdateUI>()->currencyType = CfgGameData::E_Currency::Exp;
    exp->SetActive(true);
    EXPECT_EQ(expLabel->text(), "as set");
    EXPECT_EQ(CurrencyManager::onCoinChanged.size() + CurrencyManager::onRubyChanged.size() +
                  CurrencyManager::onFishCanChanged.size() + CurrencyManager::onOctopusCoinChanged.size(),
              listeners);
    // The events are static, so they are reset here and do not carry listeners of this test's
    // objects into the next one.
    CurrencyManager::ResetStaticsForPlayMode();
}

// ---- icon beside a text -------------------------------------------------------------------------------

TEST_F(ShellTest, IconSitsBesideTheTextOnEitherSide) {
    // The text is 200 wide at x 100 and the icon 50 wide, with a gap of 5: 100 + 25 + 5 - 100
    // gives 30. The icon takes over the text's y of 40.
    Object* canvas = Canvas();
    Object* text = uistyle::Place(canvas, "Text", {0.5f, 0.5f}, {100, 40}, {200, 60});
    Object* icon = uistyle::Place(canvas, "Icon", {0, 0}, {0, 0}, {50, 50});
    auto* layout = eng::Object::Create("Layout")->AddComponent<TextAndIconPositioner>();
    layout->textGo = text;
    layout->imgGo = icon;
    layout->placeImageOnLeft = false;
    Frames(1);
    // Right of the text: half the text, half the icon and the gap, less the text's x.
    EXPECT_EQ(eng::RectOf(icon)->anchoredPosition(), eng::Vec2(100 + 25 + 5 - 100, 40))
        << "right of the text";
    // The icon was placed with its anchors at the corner. They are moved to the centre like the
    // text's, since otherwise the two anchored positions would be measured from different points.
    EXPECT_EQ(eng::RectOf(icon)->anchorMin(), eng::Vec2(0.5f, 0.5f));
    struct Case {
        float textX, textWidth;
        bool left;
        float x;
    };
    // The left side is the right side's result with its sign turned: for x 100 and width 200 that
    // is 30 on the right and -30 on the left. For x -60 and width 120 the right side gives 60 + 25
    // + 5 + 60 = 150.
    for (const Case c : {Case{0, 200, false, 130}, Case{100, 200, false, 30}, Case{100, 400, false, 130},
                         Case{-60, 120, false, 150}, Case{100, 200, true, -30}, Case{0, 400, true, -230}}) {
        SCOPED_TRACE(c.textWidth);
        EXPECT_FLOAT_EQ(TextAndIconPositioner::IconX(c.textX, c.textWidth, 50, 5, c.left), c.x);
    }
    // An unchanged layout is not applied again.
    eng::RectOf(icon)->SetAnchoredPosition({7, 7});
    Frames(1);
    EXPECT_EQ(eng::RectOf(icon)->anchoredPosition(), eng::Vec2(7, 7));
    // A wider text counts as a change, so the position set by hand is overwritten: 150 + 25 + 5 -
    // 100 = 80.
    eng::RectOf(text)->SetSizeDelta({300, 60});
    Frames(1);
    EXPECT_EQ(eng::RectOf(icon)->anchoredPosition(), eng::Vec2(150 + 25 + 5 - 100, 40));

    // A world sprite beside the text.
    Object* sprite = eng::Object::Create("Sprite");
    // A world object has no rect, so half its width comes from the renderer's bounds and the
    // result goes to the local position. The side is left at its default, which is the left, and
    // the text's own x of 100 does not enter the sum.
    auto* renderer = sprite->AddComponent<eng::SpriteRenderer>();
    renderer->SetSprite(eng::Sprite::CreateBlank("s", 100, 100));
    auto* worldLayout = eng::Object::Create("Layout2")->AddComponent<TextAndIconPositioner>();
    worldLayout->textGo = text;
    worldLayout->imgGo = sprite;
    Frames(1);
    EXPECT_NEAR(sprite->transform()->localPosition().x, -(renderer->boundsSize().x / 2 + 150 + 5), 1e-4);
}

// The offset is a quarter of the character count times the font size plus 100. For "Fish" at size
// 30 that is (4 * 30 + 100) / 4 = 55, negative on the left side.
TEST_F(ShellTest, IconByTextLengthMovesOnlyWhenTheLengthChanges) {
    Object* canvas = Canvas();
    Object* o = uistyle::Place(canvas, "Text", {0.5f, 0.5f}, {0, 12}, {300, 60});
    auto* text = o->AddComponent<eng::Text>();
    text->SetFontSize(30);
    Object* icon = uistyle::Place(canvas, "Icon", {0.5f, 0.5f}, {0, 0}, {40, 40});
    // A position the layout would not produce, so finding it later shows that the icon was not
    // moved.
    icon->transform()->SetLocalPosition({999, 999, 0});
    auto* layout = eng::Object::Create("Layout")->AddComponent<TextWithIcon>();
    layout->text = text;
    layout->icon = icon;
    RunFor(0.2);
    EXPECT_EQ(icon->transform()->localPosition().x, 999) << "an empty text never lays out";
    text->SetText("Fish");
    RunFor(0.2);
    EXPECT_FLOAT_EQ(icon->transform()->localPosition().x, -55);
    EXPECT_FLOAT_EQ(icon->transform()->localPosition().y, o->transform()->localPosition().y);
    // The length goes from 4 to 2 together with the change of side, so the layout has a reason to
    // run again.
    layout->isLeft = false;
    text->SetText("鱼鱼");
    RunFor(0.2);
    // The length is counted in characters and not in bytes: two characters give 40, while their
    // six UTF-8 bytes would give 70.
    EXPECT_FLOAT_EQ(icon->transform()->localPosition().x, (2 * 30 + 100) * 0.25f);
}

}  // namespace
