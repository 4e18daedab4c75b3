/*
 * Follows the chain of scenes from boot to main and on to the harbour, then the later additive
 * loads and the text of the progress display. Loading the first scene is enough to set the chain
 * going; after that the tests only step the engine at 60 frames a second and watch which scenes
 * are loaded. Tests that do not need the boot part start from the main scene. Both loading
 * managers are static instances, so the fixture drops them before each test.
 */
#include <gtest/gtest.h>

#include "app/scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "framework/core/SceneLoading.h"

using namespace eng;

namespace {
struct SceneLoadingTest : ::testing::Test {
    void SetUp() override {
        Engine::Reset();
        log::SetEcho(false);
        LoadingManager::ResetInstance();
        SceneLoadingManager::ResetInstance();
        RegisterScenes();
    }
    void TearDown() override {
        Engine::Reset();
        log::SetEcho(true);
    }
    bool Loaded(const char* name) { return SceneManager::GetSceneByName(name).isLoaded(); }
};
}  // namespace

TEST_F(SceneLoadingTest, BootGoesThroughLoadingThenMainThenHarbourAdditively) {
    log::Capture cap;
    SceneManager::LoadScene("SceneLoading");
    double firstMainAt = -1, groundAt = -1;
    // Up to 5 s of play. Each time is noted at the first step that sees the scene loaded, so it
    // can be late by one step, 1/60 s; -1 means not seen yet.
    for (int i = 0; i < 60 * 5; ++i) {
        Engine::Step(1.0 / 60);
        if (firstMainAt < 0 && Loaded("SceneGameMain")) firstMainAt = Time::timeAsDouble();
        if (groundAt < 0 && Loaded("SceneGround")) groundAt = Time::timeAsDouble();
    }
    ASSERT_GT(firstMainAt, 0);
    ASSERT_GT(groundAt, 0);
    EXPECT_FALSE(Loaded("SceneLoading")) << "the main scene replaces the boot scene";
    EXPECT_TRUE(Loaded("SceneGameMain")) << "the harbour loads beside it";
    // The loading screen stays up for at least one second after its load started, after a fade-in
    // of about 0.2 s.
    EXPECT_GE(firstMainAt, 1.0);
    EXPECT_LT(firstMainAt, 1.5);
    // The first additive load waits out a 0.5 s fade before it starts.
    EXPECT_GE(groundAt - firstMainAt, 0.5);
    LoadingManager* loading = LoadingManager::Instance();
    ASSERT_NE(loading, nullptr) << "the loading screen is persistent";
    EXPECT_FALSE(loading->gameObject()->activeSelf()) << "and hides itself when its run ends";
    EXPECT_TRUE(cap.Contains("[Scene] SceneGameMain loaded"));
    EXPECT_TRUE(cap.Contains("[Scene] SceneGround loaded"));
    // The overlay is gone once the harbour is in.
    EXPECT_EQ(Object::Find("SceneTransitionFade"), nullptr);
    EXPECT_EQ(SceneLoadingManager::Instance()->activeScene.name(), "SceneGround");
}

TEST_F(SceneLoadingTest, SecondRequestForTheActiveSceneDoesNothing) {
    SceneManager::LoadScene("SceneGameMain");
    // 200 steps are about 3.3 s, enough for the main scene to bring in the harbour by itself.
    for (int i = 0; i < 200; ++i) Engine::Step(1.0 / 60);
    ASSERT_TRUE(Loaded("SceneGround"));
    SceneLoadingManager* m = SceneLoadingManager::Instance();
    // A request for the scene that is already active starts nothing and returns null.
    EXPECT_EQ(m->Execute(SceneEnums::SceneID::SceneGround, nullptr, nullptr), nullptr);
    int grounds = 0;
    // Goes through all loaded scenes, since a lookup by name would not reveal a second copy.
    for (int i = 0; i < SceneManager::sceneCount(); ++i)
        if (SceneManager::GetSceneAt(i).name() == "SceneGround") ++grounds;
    EXPECT_EQ(grounds, 1);
}

TEST_F(SceneLoadingTest, LaterAdditiveLoadUnloadsThePreviousSceneFirst) {
    SceneManager::LoadScene("SceneGameMain");
    for (int i = 0; i < 200; ++i) Engine::Step(1.0 / 60);
    log::Capture cap;
    bool done = false;
    SceneLoadingManager::Instance()->Execute(SceneEnums::SceneID::SceneEmpty, nullptr, [&] { done = true; });
    // Stops as soon as the completion callback has run; the limit of 200 steps only keeps a load
    // that never ends from hanging the test.
    for (int i = 0; i < 200 && !done; ++i) Engine::Step(1.0 / 60);
    EXPECT_TRUE(done);
    EXPECT_FALSE(Loaded("SceneGround"));
    EXPECT_TRUE(Loaded("SceneEmpty"));
    EXPECT_TRUE(cap.Contains("Unloading SceneGround progress: "));
    EXPECT_TRUE(cap.Contains("onComplete"));
}

TEST_F(SceneLoadingTest, WithoutALoadingManagerTheSceneLoadsAtOnce) {
    log::Capture cap;
    LoadingManagerExtension::ExecuteLoading(this, SceneEnums::SceneID::SceneEmpty);
    // No step is run after the request, so the fallback has to finish loading within the call.
    EXPECT_TRUE(Loaded("SceneEmpty"));
    EXPECT_TRUE(cap.Contains("[Loading Manager] Loading with default scene load system!"));
}

// Progress is divided by 0.9, so 0.45 gives 50%. At 1.0 the quotient would be about 111%, and the
// text is held at 100%. Nothing is rounded to whole numbers: 0.3 shows its float digits.
TEST(LoadPercent, PlainDecimalOfProgressOverNinetyTenths) {
    EXPECT_EQ(LoadPercentText(0.0f), "0%");
    EXPECT_EQ(LoadPercentText(0.45f), "50%");
    EXPECT_EQ(LoadPercentText(0.9f), "100%");
    EXPECT_EQ(LoadPercentText(1.0f), "100%");
    EXPECT_EQ(LoadPercentText(0.3f), "33.333336%");
}
