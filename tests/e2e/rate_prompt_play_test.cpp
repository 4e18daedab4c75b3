// The rating prompt in the real main scene, opened through UIManager::ShowPopupRateDialog as the
// level-up opens it, its stars and buttons tapped as a player taps them, with a recording device in
// place of the store and the shown count read from the store file itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cli/Script.h"
#include "data/state/CurrencyManager.h"
#include "engine/platform/Analytics.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "framework/ui/UIManager.h"
#include "services/PopupRateDialog.h"
#include "services/RateKit.h"
#include "support/GameHarness.h"
#include "support/RecordingDevice.h"

namespace {

class RatePromptInPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        h.configureAds = [](eng::ads::SimAdService& sim, eng::ads::SimConsentService&) {
            sim.banner.load = eng::ads::SimLoad::Ad;
        };
        ASSERT_TRUE(Boot());
    }
    void TearDown() override {
        h.Stop();
        eng::Device::UseNullBackend();
        CurrencyManager::ResetStaticsForPlayMode();
    }
    bool Boot() {
        if (!h.running() && !h.StartToHarbour()) return false;
        opened = RecordingDevice::Install();
        game::drive::Wait(1.5);
        UIManager::Instance()->CloseAllDialog();
        game::drive::Wait(3.5);  // the banner the kit showed at start is gone
        return true;
    }
    bool Restart() {
        CurrencyManager::ResetStaticsForPlayMode();
        h.Stop();
        return Boot();
    }
    PopupRateDialog* Prompt() {
        return UIManager::Instance()->GetActiveDialogByType<PopupRateDialog>(GameData::E_Activity::PopupRate);
    }
    bool Shown() { return Prompt() && Prompt()->gameObject()->activeInHierarchy(); }
    void Press(const std::string& name) {
        eng::Vec2 at;
        ASSERT_TRUE(game::drive::ScreenPointOf(name, at)) << name;
        game::drive::Tap(at);
        game::drive::Wait(0.2);
    }
    void TapStar(int index) { Press("Star_" + std::to_string(index)); }
    int Lit() {
        int n = 0;
        for (int i = 0; i < 5; ++i)
            n += Prompt()->starsHolder->GetChild(i)->GetChild(0)->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
    // "rate_kit_shown_count" as the plain store's file holds it.
    int ShownCountOnDisk() {
        eng::Prefs file;
        if (!file.Open(h.dataDir() + "/prefs.db")) return -1;
        return file.GetInt(RateKit::KeyShownCount, 0);
    }
    GameHarness h;
    RecordingDevice::Opened opened;
};

TEST_F(RatePromptInPlay, AHighRatingOpensTheStoreOnceAndEndsPromptingForGood) {
    UIManager* ui = UIManager::Instance();
    const int bannerShows = h.ads->bannerShows(), bannerHides = h.ads->bannerHides();
    ASSERT_TRUE(ui->ShowPopupRateDialog());
    game::drive::Wait(0.3);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(ShownCountOnDisk(), 1);
    TapStar(3);
    EXPECT_EQ(Lit(), 4);
    Press("SendBtn");
    EXPECT_FALSE(Shown());
    ASSERT_EQ(opened->size(), 1u);
    EXPECT_EQ(opened->front(), std::string(RateKit::StoreLinkPrefix) + RateKit::AppId);
    EXPECT_TRUE(eng::Stores::Secure().GetBool(PopupRateDialog::ChoiceKey, false));
    EXPECT_EQ(h.ads->bannerShows(), bannerShows) << "the banner does not move";
    EXPECT_EQ(h.ads->bannerHides(), bannerHides);

    EXPECT_FALSE(ui->ShowPopupRateDialog());
    EXPECT_FALSE(Shown());
    ASSERT_TRUE(Restart());
    EXPECT_FALSE(UIManager::Instance()->ShowPopupRateDialog()) << "also after a restart";
    EXPECT_FALSE(Shown());
    EXPECT_EQ(ShownCountOnDisk(), 1) << "a refused opening counts nothing";
    EXPECT_TRUE(opened->empty());
}

// A script's "open PopupRate" takes the game's own road: counted, and refused once chosen.
TEST_F(RatePromptInPlay, TheScriptOpensThePromptAsTheGameDoes) {
    std::string err;
    const auto open = ParseScript("open PopupRate\nwait 0.3\n", err);
    ASSERT_TRUE(open) << err;
    ASSERT_TRUE(game::drive::RunScript(*open, err)) << err;
    EXPECT_TRUE(Shown());
    EXPECT_EQ(ShownCountOnDisk(), 1);
    Press("NotNowBtn");
    ASSERT_FALSE(Shown());

    PopupRateDialog::SetShowRateLater(true);  // the player rated from a level-up's prompt
    ASSERT_TRUE(game::drive::RunScript(*open, err)) << err;
    EXPECT_FALSE(Shown());
    EXPECT_EQ(ShownCountOnDisk(), 1);
}

TEST_F(RatePromptInPlay, LowRatingsAndNotNowLeavePromptingOpenAndEachOpeningCountsOnce) {
    UIManager* ui = UIManager::Instance();
    const int bannerShows = h.ads->bannerShows(), bannerHides = h.ads->bannerHides();

    // The third star then Send only closes.
    ASSERT_TRUE(ui->ShowPopupRateDialog());
    game::drive::Wait(0.3);
    TapStar(2);
    Press("SendBtn");
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(opened->empty());
    EXPECT_FALSE(PopupRateDialog::GetShowRateLater());
    EXPECT_EQ(ShownCountOnDisk(), 1);

    // The next opening: no star lit, Send disabled (a tap on it does nothing).
    ASSERT_TRUE(ui->ShowPopupRateDialog());
    game::drive::Wait(0.3);
    EXPECT_EQ(Lit(), 0);
    EXPECT_FALSE(Prompt()->sendBtn->interactable());
    Press("SendBtn");
    EXPECT_TRUE(Shown());
    EXPECT_EQ(ShownCountOnDisk(), 2);

    // The fifth star then the second: two lit, the star stored, both logged in order.
    h.analytics->Clear();
    TapStar(4);
    TapStar(1);
    EXPECT_EQ(Lit(), 2);
    EXPECT_DOUBLE_EQ(eng::Stores::Secure().GetDouble(PopupRateDialog::StarKey, -1), 1);
    EXPECT_EQ(h.analytics->Names(), (std::vector<std::string>{"rate_game_4", "rate_game_1"}));
    EXPECT_EQ(h.analytics->events.back().Int("done"), 1);

    // Not now keeps the star and leaves prompting open, also after a restart.
    Press("NotNowBtn");
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(opened->empty());
    EXPECT_EQ(h.ads->bannerShows(), bannerShows) << "the banner does not move";
    EXPECT_EQ(h.ads->bannerHides(), bannerHides);
    ASSERT_TRUE(Restart());
    EXPECT_DOUBLE_EQ(eng::Stores::Secure().GetDouble(PopupRateDialog::StarKey, -1), 1);
    ASSERT_TRUE(UIManager::Instance()->ShowPopupRateDialog());
    game::drive::Wait(0.3);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Lit(), 0);
    EXPECT_EQ(ShownCountOnDisk(), 3);
}

}  // namespace
