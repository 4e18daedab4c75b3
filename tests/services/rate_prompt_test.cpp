// The rating kit (configuration asset, counters, the store address) and the rating prompt driven
// by taps, with a recording device standing in for the store.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Analytics.h"
#include "engine/platform/Paths.h"
#include "engine/ui/Button.h"
#include "framework/UiTestKit.h"
#include "services/PopupRateDialog.h"
#include "services/RateKit.h"
#include "support/RecordingDevice.h"

using namespace uikit;

namespace {

// Points the assets folder at a temporary directory and swaps in recording backends for the device
// and analytics, so a test controls the configuration and can read back what was opened or logged.
class RateKitTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        previousAssets_ = eng::paths::AssetsDir();
        eng::paths::SetAssetsDir(assets_.path());
        eng::paths::MakeDirs(assets_.File("resources"));
        // Comes after the folder change, so that a configuration cached earlier is dropped and the
        // next read looks in the temporary folder.
        RateKit::ResetStatics();
        opened = RecordingDevice::Install();
        analytics = eng::AnalyticsRecording::Install();
    }
    // Puts back the process-wide state that SetUp replaced, the base fixture last. The temporary
    // directory is a member and outlives this call, so the assets path no longer points to it when
    // it goes.
    void TearDown() override {
        RateKit::ResetStatics();
        eng::paths::SetAssetsDir(previousAssets_);
        eng::Device::UseNullBackend();
        eng::Analytics::UseDesktopBackend();
        ShellTest::TearDown();
    }
    // Ships a configuration asset with these fields.
    void Ship(const nlohmann::json& fields) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before anything can read it.
        std::ofstream(assets_.File("resources/RateKitConfig.json")) << fields.dump();
        // Drops the cached configuration so the new file is read. It also starts a new run for
        // BeginSession, which the session tests depend on.
        RateKit::ResetStatics();
    }
    // Addresses the device was asked to open, newest last.
    RecordingDevice::Opened opened;
    std::shared_ptr<eng::AnalyticsRecording> analytics;

  private:
    TempDir assets_;
    std::string previousAssets_;
};

TEST_F(RateKitTest, WithoutTheAssetTheDefaultsApplyAndTheWarningIsLoggedOnce) {
    eng::log::Capture cap;
    EXPECT_EQ(RateKit::MinStarsToSend(), 4);
    EXPECT_EQ(RateKit::Config().googlePlayBundleId, RateKit::AppId);
    EXPECT_FALSE(RateKit::Config().useSessionsCount);
    EXPECT_EQ(RateKit::Config().minSessionsCount, 3);
    EXPECT_FALSE(RateKit::Config().usePlayTime);
    EXPECT_FLOAT_EQ(RateKit::Config().minPlayTimeMinutes, 10);
    // Called again only to show that a second read does not log the warning again.
    RateKit::MinStarsToSend();
    EXPECT_EQ(cap.Count("[RateKit] 没找到 Resources/RateKitConfig.asset —— 使用代码默认配置 ✓"), 1)
        << "the configuration is cached for the run";
    EXPECT_EQ(cap.Count("[RateKit]"), 1);
}

TEST_F(RateKitTest, TheAssetIsReadAndAFieldOfTheWrongTypeFallsBackToTheDefaults) {
    Ship({{"minStarsToSend", 2}, {"googlePlayBundleId", "org.example.game"}});
    EXPECT_EQ(RateKit::MinStarsToSend(), 2);
    EXPECT_EQ(RateKit::Config().googlePlayBundleId, "org.example.game");
    Ship({{"minStarsToSend", "many"}});
    // Starting the capture after Ship is early enough, because the asset is read on first use and
    // not when it is written.
    eng::log::Capture cap;
    EXPECT_EQ(RateKit::MinStarsToSend(), 4);
    EXPECT_TRUE(cap.Contains("[RateKit]"));
}

// A store id and whether OpenStore should accept it.
struct StoreIdCase {
    const char* id;
    bool opens;
};
class StoreIds : public RateKitTest, public ::testing::WithParamInterface<StoreIdCase> {};

TEST_P(StoreIds, OnlyLettersDigitsDotsAndUnderscoresOpenTheStore) {
    Ship({{"googlePlayBundleId", GetParam().id}});
    eng::log::Capture cap;
    EXPECT_EQ(RateKit::OpenStore(), GetParam().opens);
    if (GetParam().opens) {
        ASSERT_EQ(opened->size(), 1u);
        EXPECT_EQ(opened->front(), std::string(RateKit::StoreLinkPrefix) + GetParam().id);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(opened->front().rfind("https://", 0), 0u);
        EXPECT_FALSE(cap.Contains("[RateKit]"));
    } else {
        EXPECT_TRUE(opened->empty()) << "nothing opened";
        EXPECT_TRUE(cap.Contains("[RateKit] refused the store id")) << "refused and logged";
        EXPECT_EQ(RateKit::StoreAddress(GetParam().id), "");
    }
}

// "com..harbour" uses only permitted characters and is still refused, so the dots have rules of
// their own. The last id shows that bytes beyond ASCII do not pass as letters. Cases are named by
// index because gtest names cannot hold dots or slashes.
INSTANTIATE_TEST_SUITE_P(Ids, StoreIds,
                         ::testing::Values(StoreIdCase{"com.harbourgames.harbour", true},
                                           StoreIdCase{"Game_2.Build9", true}, StoreIdCase{"", false},
                                           StoreIdCase{"com/harbour", false}, StoreIdCase{"com?x=1", false},
                                           StoreIdCase{"com&x", false}, StoreIdCase{"com harbour", false},
                                           StoreIdCase{"com..harbour", false},
                                           StoreIdCase{"com.hafen\xC3\xA4", false}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(RateKitTest, CountersAreKeptInThePlainStoreAndWrittenAtOnce) {
    EXPECT_EQ(RateKit::GetShownCount(), 0);
    RateKit::MarkShown();
    RateKit::MarkShown();
    RateKit::BeginSession();
    RateKit::BeginSession();  // once a run
    // Only positive minutes count: 0 and -4 leave the total at 2.5 rather than bringing it down to
    // -1.5.
    RateKit::AddPlayMinutes(2.5f);
    RateKit::AddPlayMinutes(0);
    RateKit::AddPlayMinutes(-4);
    RestartStore();  // nothing saved the store in between: each counter wrote itself
    EXPECT_EQ(RateKit::GetShownCount(), 2);
    EXPECT_EQ(eng::Stores::Plain().GetInt(RateKit::KeyShownCount, 0), 2);
    EXPECT_EQ(RateKit::GetSessions(), 1);
    EXPECT_FLOAT_EQ(RateKit::GetPlayMinutes(), 2.5f);
    RateKit::BeginSession();
    EXPECT_EQ(RateKit::GetSessions(), 1) << "still the same run";
    // Clears the mark that this run was counted but not the stored number, so the next
    // BeginSession goes from 1 to 2.
    RateKit::ResetStatics();
    RateKit::BeginSession();
    EXPECT_EQ(RateKit::GetSessions(), 2) << "the reset at start makes a new run";
}

// Each Ship replaces the whole asset, so the third one no longer asks for sessions. A limit is met
// on reaching it: 2 runs of 2, and 4.5 + 0.5 = 5 minutes of 5. NeverShowAgain wins even with the
// play time met.
TEST_F(RateKitTest, CanShowFollowsTheNeverSwitchTheRunsAndThePlayTime) {
    EXPECT_TRUE(RateKit::CanShow());
    Ship({{"useSessionsCount", true}, {"minSessionsCount", 2}});
    RateKit::BeginSession();
    EXPECT_FALSE(RateKit::CanShow());
    Ship({{"useSessionsCount", true}, {"minSessionsCount", 2}});  // a new run
    RateKit::BeginSession();
    EXPECT_TRUE(RateKit::CanShow());
    Ship({{"usePlayTime", true}, {"minPlayTimeMinutes", 5}});
    RateKit::AddPlayMinutes(4.5f);
    EXPECT_FALSE(RateKit::CanShow());
    RateKit::AddPlayMinutes(0.5f);
    EXPECT_TRUE(RateKit::CanShow());
    RateKit::NeverShowAgain();
    EXPECT_FALSE(RateKit::CanShow());
    EXPECT_EQ(eng::Stores::Plain().GetInt(RateKit::KeyNever, 0), 1);
}

// The part between the first underscore and the next one, or the end, must be a whole number.
// "Star_2_lit" gives 2, "Star_3x" fails on the x, and "Star__1" fails because that part is empty.
TEST(RateStarNames, TheIndexIsTheIntegerAfterTheFirstUnderscore) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"Star_3", 3},
        {"_0", 0},
        {"Star_2_lit", 2},
        {"a_12", 12},
        {"Star", std::nullopt},
        {"Star_", std::nullopt},
        {"Star_x", std::nullopt},
        {"Star_3x", std::nullopt},
        {"Star__1", std::nullopt},
    };
    for (const auto& [name, index] : cases) EXPECT_EQ(PopupRateDialog::StarIndexOf(name), index) << name;
}

// ---- the prompt, tapped ---------------------------------------------------------------------------

class RatePrompt : public RateKitTest {
  protected:
    void SetUp() override {
        RateKitTest::SetUp();
        canvas = Canvas();
        Open();
    }
    // Builds the dialog once and reuses it afterwards, so a second call tests a real reopening.
    // Closing deactivates the object, hence SetActive before ShowDialog; one frame then runs
    // before any tap.
    void Open() {
        if (!dialog) dialog = BuildPopupRateDialog(canvas);
        dialog->gameObject()->SetActive(true);
        dialog->ShowDialog(DialogArgs());
        Frames(1);
    }
    // Stars are counted from 0, so Star(4) is the fifth.
    eng::Object* Star(int i) { return dialog->starsHolder->GetChild(i)->gameObject(); }
    // A star counts as lit when its first child is active. The result is a number only and does
    // not tell which stars are lit.
    int Lit() {
        int n = 0;
        for (int i = 0; i < 5; ++i)
            n += dialog->starsHolder->GetChild(i)->GetChild(0)->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
    bool Shown() { return dialog->gameObject()->activeSelf(); }
    eng::Object* canvas = nullptr;
    PopupRateDialog* dialog = nullptr;
};

TEST_F(RatePrompt, OpensWithNoStarLitAndSendDisabled) {
    EXPECT_EQ(Lit(), 0);
    EXPECT_FALSE(dialog->sendBtn->interactable());
    Tap(dialog->sendBtn->gameObject());
    EXPECT_TRUE(Shown()) << "a disabled Send does nothing";
    // Index 2 is the third star, and tapping it lights it and the two before it.
    Tap(Star(2));
    EXPECT_EQ(Lit(), 3);
    EXPECT_TRUE(dialog->sendBtn->interactable());
    Tap(dialog->notNowBtn->gameObject());
    EXPECT_FALSE(Shown());
    Open();
    EXPECT_EQ(Lit(), 0) << "whatever was stored before";
    EXPECT_FALSE(dialog->sendBtn->interactable());
    // The stored index survives the reopening although no star is lit, so the display is not
    // restored from it.
    EXPECT_DOUBLE_EQ(PopupRateDialog::GetRateStar(), 2);
}

TEST_F(RatePrompt, TheFifthStarThenTheSecondLeavesTwoLitAndLogsBoth) {
    Tap(Star(4));
    EXPECT_EQ(Lit(), 5);
    Tap(Star(1));
    EXPECT_EQ(Lit(), 2);
    EXPECT_DOUBLE_EQ(PopupRateDialog::GetRateStar(), 1);
    // Event names carry the index from 0, and each tap is logged at once, without waiting for
    // Send.
    EXPECT_EQ(analytics->Names(), (std::vector<std::string>{"rate_game_4", "rate_game_1"}));
    EXPECT_EQ(analytics->events[0].Int("done"), 1);
    // Not now keeps the star and leaves prompting open.
    Tap(dialog->notNowBtn->gameObject());
    EXPECT_FALSE(Shown());
    EXPECT_DOUBLE_EQ(PopupRateDialog::GetRateStar(), 1);
    EXPECT_FALSE(PopupRateDialog::GetShowRateLater());
    EXPECT_TRUE(opened->empty());
}

// The minimum is counted in stars from 1, the second field is an index from 0: a minimum of 4 is
// first met by index 3.
struct ThresholdCase {
    int minStarsToSend;
    int firstSendingStar;  // index of the first star whose Send opens the store
};
class RateThreshold : public RatePrompt, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(RateThreshold, SendOpensTheStoreFromTheClampedThreshold) {
    Ship({{"minStarsToSend", GetParam().minStarsToSend}});
    for (int star = 0; star < 5; ++star) {
        // Emptied in each pass so that the size below counts this star's Send alone.
        opened->clear();
        // A Send that opens the store sets this flag, so it is cleared to show that each true
        // comes from the current pass.
        PopupRateDialog::SetShowRateLater(false);
        Open();
        Tap(Star(star));
        Tap(dialog->sendBtn->gameObject());
        EXPECT_FALSE(Shown()) << "Send closes in every case";
        const bool sends = star >= GetParam().firstSendingStar;
        EXPECT_EQ(opened->size(), sends ? 1u : 0u) << "star " << star;
        EXPECT_EQ(PopupRateDialog::GetShowRateLater(), sends) << "star " << star;
    }
    // The last pass taps the fifth star, which sends at each threshold used here, so there is an
    // address to check. The asset names no id, so the default AppId is used.
    ASSERT_FALSE(opened->empty());
    EXPECT_EQ(opened->back(), std::string(RateKit::StoreLinkPrefix) + RateKit::AppId);
}

// Thresholds are held to 1..5 stars: 0 acts as 1, so the first star (index 0) already sends, and 9
// acts as 5, so only index 4 does.
INSTANTIATE_TEST_SUITE_P(Config, RateThreshold,
                         ::testing::Values(ThresholdCase{0, 0}, ThresholdCase{4, 3}, ThresholdCase{9, 4}),
                         [](const auto& info) { return "min" + std::to_string(info.param.minStarsToSend); });

TEST_F(RatePrompt, ReopeningWiresSendOnceAndARefusedIdStillCloses) {
    // Hides the dialog without pressing a button, so Open shows the same one a second time. A
    // handler added at each opening would make one Send open the store twice.
    dialog->gameObject()->SetActive(false);
    Open();
    Tap(Star(4));
    Tap(dialog->sendBtn->gameObject());
    EXPECT_EQ(opened->size(), 1u) << "one handler, not two, after reopening";

    // The space makes the id invalid. The dialog must close all the same, so the user is not left
    // with it when the store cannot be opened.
    Ship({{"googlePlayBundleId", "bad id"}});
    PopupRateDialog::SetShowRateLater(false);
    Open();
    Tap(Star(4));
    eng::log::Capture cap;
    Tap(dialog->sendBtn->gameObject());
    EXPECT_FALSE(Shown());
    // The list was not cleared, so the 1 is still the address from the first Send.
    EXPECT_EQ(opened->size(), 1u) << "nothing more opened";
    EXPECT_TRUE(cap.Contains("[RateKit] refused the store id"));
}

}  // namespace
