/*
 * Drives ToastManager, ToastPanel and pooled toast views frame by frame and checks what a player
 * would see. The fixture builds a pool of views, a panel and a manager; a request made on the
 * manager waits in the panel's queue until Play steps the engine. After each step Observe samples
 * the views and writes what it finds into seen, which the timing tests then read. The tests that
 * run no frames look at the queue itself or at a single view, so nothing has been taken from the
 * queue when they check it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/platform/Paths.h"
#include "engine/render/Sprite.h"
#include "engine/store/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/PoolManager.h"
#include "framework/core/PoolRegister.h"
#include "framework/ui/ToastManager.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "support/TempDir.h"

using namespace eng;
using Id = PoolEnums::PoolId;
using Kind = ToastPanel::E_rewardType;
using Look = ToastPanel::E_ToastTheme;

namespace {
// What a player saw of one toast: when it showed and went, its text, where it rose.
struct Seen {
    std::string text;
    double appeared = -1;
    // Stays -1 while the view is still showing.
    double gone = -1;
    float firstY = 0;
    // Starts far below any height used here, so the first sample replaces it.
    float topY = -1e9f;
    // The alpha in the last frame the view was active; a hidden view is not sampled.
    float lastAlpha = 1;
    bool iconShown = false;
};

struct Toasts : ::testing::Test {
    void SetUp() override {
        // SkippedToastsStillFreeTheLock calls SetUp a second time in mid-test, so the clean slate
        // has to be made here and not left to TearDown alone.
        Engine::Reset();
        log::SetEcho(false);
        PoolManager::ResetInstance();
        ToastManager::ResetInstance();
        Stores::Close();
        Localization::Unload();
        // With no directory behind the root, only sprites registered in code can be found, so a
        // lookup of any other name fails whatever art is installed.
        Sprites::SetRoot("/nonexistent/harbour-sprite-root");
        Utility::AssetRelate::ClearCaches();
        // Made before the View calls below, which hand it to each template.
        warning = std::make_shared<Sprite>("Sprites/AtlasUI", "warning", "", 8, 8);
        Sprites::Register("Sprites/AtlasIcon",
                          std::make_shared<Sprite>("Sprites/AtlasIcon", "sprat", "", 8, 8));

        Object::Create("pools")->AddComponent<PoolManager>();
        Object* reg = Object::Create("toast views");
        // Kept inactive until poolData is filled, so the register is first enabled with its pools
        // already described.
        reg->SetActive(false);
        auto* r = reg->AddComponent<PoolRegister>();
        r->poolData = {{Id::Toast_line, View("line"), lineViews, false},
                       {Id::Toast_bubble, View("bubble"), 2, false},
                       {Id::Toast_new_fish, View("fish"), 2, false}};
        reg->SetActive(true);
        // Observe finds the toasts among the children of this transform.
        views = reg->transform();

        panel = Object::Create("toast panel")->AddComponent<ToastPanel>();
        toasts = Object::Create("toasts")->AddComponent<ToastManager>();
        toasts->currentToastPanel = panel;
    }
    void TearDown() override {
        Engine::Reset();
        PoolManager::ResetInstance();
        ToastManager::ResetInstance();
        Localization::Unload();
        Utility::AssetRelate::ClearCaches();
        // These settings belong to the process, not the fixture. The assets directory may still
        // name a TempDir that was destroyed when the test body ended.
        Sprites::SetRoot("");
        paths::SetAssetsDir("");
        log::SetEcho(true);
    }
    // A toast view template: a canvas group on the view, the text and the icon as children.
    Object* View(const std::string& name) {
        Object* t = Object::CreateTemplate(name);
        auto* theme = t->AddComponent<ToastTheme>();
        theme->canvasGroup = t->AddComponent<CanvasGroup>();
        Object* label = Object::Create("label", t);
        theme->infoText = label->AddComponent<Text>();
        Object* icon = Object::Create("icon", t);
        theme->iconType = icon->AddComponent<Image>();
        theme->WarningIcon = warning;
        // IconByKind tells Ruby and Gold apart by these two sprite names.
        theme->GemIcon = std::make_shared<Sprite>("Sprites/AtlasUI", "gem", "", 8, 8);
        theme->goldIcon = std::make_shared<Sprite>("Sprites/AtlasUI", "gold", "", 8, 8);
        return t;
    }
    // Runs frames of 20 ms for `seconds`, recording every toast view that shows.
    void Play(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number does not
        // lose one: 0.1 s gives 5 frames, 5 s gives 250.
        const int frames = static_cast<int>(seconds / 0.02 + 0.5);
        for (int i = 0; i < frames; ++i) {
            Engine::Step(0.02);
            Observe();
        }
    }
    // Compares each view's active flag with open. A newly active view gets an entry in seen, a
    // view still active updates it, and one that went inactive is closed, so a reused view counts
    // as a new toast. Sampling happens once per frame, so a view hidden and shown again within one
    // step would pass for a single toast.
    void Observe() {
        const double now = Time::timeAsDouble();
        for (Transform* child : views->children()) {
            Object* v = child->gameObject();
            auto it = open.find(v);
            if (v->activeSelf()) {
                auto* theme = v->GetComponent<ToastTheme>();
                if (it == open.end()) {
                    seen.push_back({theme->infoText->text(), now, -1, child->position().y, -1e9f, 1,
                                    theme->iconType->gameObject()->activeSelf()});
                    // An index is kept and not a pointer, because push_back may move the elements
                    // of seen.
                    it = open.emplace(v, seen.size() - 1).first;
                }
                Seen& s = seen[it->second];
                s.topY = std::max(s.topY, child->position().y);
                s.lastAlpha = theme->canvasGroup->alpha();
            } else if (it != open.end()) {
                seen[it->second].gone = now;
                open.erase(it);
            }
        }
    }
    // The false means the text is shown as it is, not looked up as a localisation key.
    void Line(const std::string& text) { toasts->CreateToastInfoPanel(text, false, Kind::none); }

    // Read by SetUp when it fills the pool, so a test that changes it must run SetUp again.
    int lineViews = 3;
    std::shared_ptr<Sprite> warning;
    Transform* views = nullptr;
    ToastPanel* panel = nullptr;
    ToastManager* toasts = nullptr;
    std::vector<Seen> seen;
    // Views showing at the last sample, each with the index of its entry in seen.
    std::map<Object*, size_t> open;
};
}  // namespace

TEST_F(Toasts, ABatchShowsOnePerSecondEachRisingAndGoneAfterAQuarterMore) {
    Play(0.1);
    const double queuedAt = Time::timeAsDouble();
    Line("one");
    Line("two");
    Line("three");
    Play(5);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_LE(seen[0].appeared - queuedAt, 0.021) << "the first shows at once";
    const char* texts[] = {"one", "two", "three"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(texts[i]);
        const Seen& s = seen[i];
        EXPECT_EQ(s.text, texts[i]);
        // One second apart, plus up to one frame (20 ms here) for the frame the wait ends in.
        if (i > 0) {
            EXPECT_GE(s.appeared - seen[i - 1].appeared, 1.0 - 1e-6);
            EXPECT_LE(s.appeared - seen[i - 1].appeared, 1.0 + 0.021);
        }
        // Both ends are seen at frame boundaries, so the tolerance is two frames of 20 ms and a
        // little slack.
        EXPECT_NEAR(s.gone - s.appeared, 1.25, 0.041);
        // It starts half a unit above its point; a toast that starts before the frame's tweens
        // have run has already risen by one frame when first seen.
        EXPECT_GE(s.firstY, -2 + 0.5 - 1e-4);
        // A line toast's point is y = -2, so the first sighting must lie between -1.5 and -1.
        EXPECT_LT(s.firstY, -2 + 1.5 - 0.5);
        EXPECT_NEAR(s.topY, -2 + 3.5, 0.05) << "leaves upwards";
        EXPECT_LT(s.lastAlpha, 0.5f) << "fading as it leaves";
        EXPECT_FALSE(s.iconShown) << "kind none shows no icon";
    }
    EXPECT_FALSE(panel->lockedForShowing) << "every toast freed the lock once";
    // The pool was made with three line views, so a free list of three means none is still out.
    EXPECT_EQ(PoolManager::Instance()->FreeList(Id::Toast_line)->size(), 3u) << "views back in their pool";
}

// Roughly, "a" shows from 0.02 to 1.27 s and "b" from 1.02 to 2.27 s. "late", queued at 0.5 s,
// must therefore start near 1.27 s, while "b" is still up.
TEST_F(Toasts, AToastQueuedDuringABatchStartsWhenOneOfItsToastsEnds) {
    Line("a");
    Line("b");
    Play(0.5);
    Line("late");
    Play(5);
    ASSERT_EQ(seen.size(), 3u);
    const Seen& a = seen[0];
    const Seen* late = nullptr;
    for (const Seen& s : seen)
        if (s.text == "late") late = &s;
    ASSERT_NE(late, nullptr);
    EXPECT_GE(late->appeared, a.gone - 1e-9) << "waits for the end of a running toast";
    EXPECT_LE(late->appeared, a.gone + 0.041) << "... and then starts its own batch at once";
    EXPECT_FALSE(panel->lockedForShowing);
}

TEST_F(Toasts, SkippedToastsStillFreeTheLock) {
    // One line view only: the second toast of the batch finds none and is skipped; a bad look is
    // logged and skipped. The lock stays balanced, so a later toast still shows.
    Engine::Reset();
    // The keys of open point to views that the reset has just destroyed.
    seen.clear();
    open.clear();
    lineViews = 1;
    SetUp();
    log::Capture cap;
    Line("first");
    Line("no view left");
    // Goes straight to the panel, because the manager's calls take no look and could not pass a
    // bad one.
    panel->ShowToast(Kind::none, static_cast<Look>(7), {0, 0}, "odd look", false);
    Play(4);
    EXPECT_TRUE(cap.Contains("E_ToastTheme Error"));
    EXPECT_FALSE(panel->lockedForShowing);
    Line("later");
    Play(3);
    std::vector<std::string> shown;
    for (const Seen& s : seen) shown.push_back(s.text);
    // Comparing the whole list also proves that neither skipped toast was ever visible.
    EXPECT_EQ(shown, (std::vector<std::string>{"first", "later"}));
}

TEST_F(Toasts, EmptyTextIsNoToastAndKeysAreLookedUp) {
    TempDir assets;
    std::filesystem::create_directories(assets.File("localization"));
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before anything reads it. Values follow the order of the languages, so the second one is
    // German.
    std::ofstream(assets.File("localization/localization.json"))
        << R"({"languages": [{"code": "en"}, {"code": "de"}],
              "entries": [{"key": "Coming soon!", "values": ["Coming soon!", "Demnächst!"]}]})";
    // SetUp unloaded the table, so the directory has to be set before the language for lookups to
    // use this file.
    paths::SetAssetsDir(assets.path());
    Localization::SetLanguage("de");

    toasts->CreateToastInfoPanel("", true, Kind::none);
    toasts->CreateToastInfoBubble("", {1, 1}, false);
    toasts->CreateToastInfoWithFish("", "Sprites/Fish/sprat");
    EXPECT_TRUE(panel->toastDataList.empty());

    toasts->CreateToastInfoPanel("Coming soon!", true, Kind::none);
    toasts->CreateToastInfoPanel("Coming soon!", false, Kind::none);
    // No frame runs in this test, so both requests are still queued. They differ only in the
    // lookup flag, and only the first is translated.
    ASSERT_EQ(panel->toastDataList.size(), 2u);
    EXPECT_EQ(panel->toastDataList[0].desc, "Demnächst!");
    EXPECT_EQ(panel->toastDataList[1].desc, "Coming soon!");
    EXPECT_EQ(panel->toastDataList[0].pos, Vec2(0, -2));
}

TEST_F(Toasts, EachLookItsPointAndIcon) {
    toasts->CreateToastInfoBubble("bubble", {2, 3}, false);
    // Lets the bubble start alone; the fish toast then waits for it to end at about 1.25 s, well
    // within the 2 s that follow.
    Play(0.1);
    toasts->CreateToastInfoWithFish("Sprat", "Sprites/Fish/sprat");
    Play(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_GE(seen[0].firstY, 3.5f - 1e-4f);  // half a unit above its point
    EXPECT_LT(seen[0].firstY, 4.f);
    EXPECT_FALSE(seen[0].iconShown) << "a bubble has no picture: its icon is hidden, not an empty frame";
    // The fish call takes no position, and its toast starts half a unit above y = 0.
    EXPECT_GE(seen[1].firstY, 0.5f - 1e-4f);
    EXPECT_LT(seen[1].firstY, 1.f);
    EXPECT_TRUE(seen[1].iconShown);
}

// Calls InitData on one copied view with no panel involved. The cases share that view, so each
// must undo what the one before left, such as the icon hidden by none and shown again for Warning.
TEST_F(Toasts, IconByKind) {
    Object* view = Object::Instantiate(View("probe"));
    auto* theme = view->GetComponent<ToastTheme>();
    struct Case {
        Kind kind;
        const char* picture;
        bool shown;
        const char* sprite;
    } cases[] = {
        {Kind::none, "", false, ""},
        {Kind::Warning, "", true, "warning"},
        {Kind::Ruby, "", true, "gem"},
        {Kind::Gold, "", true, "gold"},
        {Kind::Fish, "Sprites/Fish/sprat", true, "sprat"},
        {Kind::Goods, "Sprites/Icons/sprat", true, "sprat"},
        {Kind::Message, "", false, ""},
        {Kind::Fish, "Sprites/Fish/missing", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Stands for a view that went back to its pool faded out; InitData has to make it opaque
        // again.
        theme->canvasGroup->SetAlpha(0.2f);
        theme->InitData({"text", c.picture, {0, 0}, c.kind, Look::line});
        EXPECT_EQ(theme->canvasGroup->alpha(), 1.f);
        EXPECT_EQ(theme->infoText->text(), "text");
        EXPECT_EQ(theme->iconType->gameObject()->activeSelf(), c.shown);
        if (c.shown) {
            // Fish and Goods give different folders but get the same registered sprite, so the
            // last part of the path decides. The missing fish hides the icon.
            EXPECT_EQ(theme->iconType->sprite()->name(), c.sprite);
        }
    }
}
