// The feature buttons: level and closed features, the new mark, the open-all button and the
// open-feature event, red dots, the last-day clock, and the countdown listener of a button
// through refreshes, level-ups and hiding.
#include "tests/data/ActivityFixture.h"

using namespace activitytest;

namespace {

using Buttons = ActivityTest;

// The handler is built afresh from the button and its UpdateTime method, so the count relies on
// handlers matching by target and method, not on a kept handle. It looks only under the key name
// of the button's own dialog type.
size_t CountdownsOf(ActivityManager* calendar, FuncOpenUI* button) {
    return calendar->CountTimeUpdate(statekeys::ActivityKeyName(button->dialogType),
                                     ActivityTimeHandler::Of(button, &FuncOpenUI::UpdateTime));
}

}  // namespace

// Walks one button through hidden, new, seen and hidden again, driven by the player level and a
// press.
TEST_F(Buttons, ALevelFeatureOpensAtItsLevelAsNewAndAPressMakesItSeenForGood) {
    StartManagers();
    EXPECT_EQ(State(E::Quest), FuncOpenManager::kHidden);
    EXPECT_FALSE(Shown(E::Quest));
    EXPECT_EQ(State(E::WorkShop), FuncOpenManager::kNew);
    EXPECT_TRUE(Shown(E::WorkShop));

    // The check is called by hand after each level change, so the expectations do not depend on
    // the level setter refreshing the buttons itself.
    player->SetPlayerLevel(3);
    buttonManager->CheckAllFuncBtnByUpdate();
    const ButtonParts& quest = buttons[E::Quest];
    EXPECT_TRUE(Shown(E::Quest));
    EXPECT_EQ(State(E::Quest), FuncOpenManager::kNew);
    EXPECT_TRUE(quest.newMark->activeSelf());
    EXPECT_TRUE(eng::Tweens::IsTweening(quest.newMark->transform())) << "the mark punches";

    Press(E::Quest);
    EXPECT_EQ(State(E::Quest), FuncOpenManager::kSeen);
    EXPECT_FALSE(quest.newMark->activeSelf());
    EXPECT_FALSE(eng::Tweens::IsTweening(quest.newMark->transform()));
    // The level condition still holds here, so a repeated check must keep the seen state rather
    // than announce the button as new again.
    buttonManager->CheckAllFuncBtnByUpdate();
    EXPECT_EQ(State(E::Quest), FuncOpenManager::kSeen);
    EXPECT_FALSE(quest.newMark->activeSelf());

    // A level that is no longer met hides the button again.
    player->SetPlayerLevel(2);
    // Losing the level overrides even the seen state: level 3 opened the button and level 2 takes
    // it away.
    buttonManager->CheckAllFuncBtnByUpdate();
    EXPECT_EQ(State(E::Quest), FuncOpenManager::kHidden);
    EXPECT_FALSE(Shown(E::Quest));
}

TEST_F(Buttons, OpenAllShowsEveryButtonAsNewExceptClosedAndUnreachedOnes) {
    StartManagers();
    // WorkShop already starts as new, so it is pressed to seen first; otherwise the expectation
    // after the open-all click would hold without the click doing anything.
    Press(E::WorkShop);
    ASSERT_EQ(State(E::WorkShop), FuncOpenManager::kSeen);
    openAll->Click();
    EXPECT_EQ(State(E::WorkShop), FuncOpenManager::kNew) << "seen becomes new again";
    EXPECT_EQ(State(E::MysticStore), FuncOpenManager::kHidden);
    EXPECT_FALSE(Shown(E::MysticStore));
    EXPECT_EQ(State(E::Quest), FuncOpenManager::kHidden) << "level 3 is not reached";
    EXPECT_FALSE(Shown(E::Quest));
    for (E kept : {E::Booster, E::SimpleExchange, E::SeasonPass}) {
        EXPECT_EQ(State(kept), FuncOpenManager::kNew) << Name(kept);
        EXPECT_TRUE(Shown(kept)) << Name(kept);
    }
}

TEST_F(Buttons, TheOpenFeatureEventOpensOnlyTheExchangeAndTheBoosterOnce) {
    StartManagers();
    struct Case {
        E feature;
        int before;
        int after;
    };
    // The cases share one set of managers and run in order: the first Booster post moves it from
    // -1 to 0, and the second starts from that 0 and must leave it there. Quest stays at -1, so
    // its button stays hidden.
    for (const Case& c : {Case{E::Booster, -1, 0}, Case{E::Booster, 0, 0}, Case{E::SimpleExchange, -1, 0},
                          Case{E::Quest, -1, -1}}) {
        ASSERT_EQ(State(c.feature), c.before) << Name(c.feature);
        ActionManagerExtension::PostActionEvent(this, ID::OpenFuncButton, ActionArgs{c.feature});
        EXPECT_EQ(State(c.feature), c.after) << Name(c.feature);
        EXPECT_EQ(Shown(c.feature), c.after != -1) << Name(c.feature);
    }
}

TEST_F(Buttons, TheRedDotFollowsTheFeaturesClaimableState) {
    bool claimed = true;
    // Plugged in before the managers start, so the first red-dot state already comes from this
    // answer. Claimed means no dot.
    FuncOpenOutlets::allRewardClaimed[E::SignIn] = [&claimed] { return claimed; };
    StartManagers();
    const ButtonParts& signIn = buttons[E::SignIn];
    EXPECT_FALSE(signIn.redDot->activeSelf());
    claimed = false;
    // The answer has already changed to unclaimed, yet the dot must stay off until a post names
    // this button's own feature.
    ActionManagerExtension::PostActionEvent(this, ID::UpdateButtonMsgImageState, ActionArgs{E::Quest});
    EXPECT_FALSE(signIn.redDot->activeSelf()) << "another feature's post";
    ActionManagerExtension::PostActionEvent(this, ID::UpdateButtonMsgImageState, ActionArgs{E::SignIn});
    EXPECT_TRUE(signIn.redDot->activeSelf());
    claimed = true;
    ActionManagerExtension::PostActionEvent(this, ID::UpdateButtonMsgImageState, ActionArgs{E::SignIn});
    EXPECT_FALSE(signIn.redDot->activeSelf());
    // The plug refers to the local flag, so it has to be gone before the test body ends.
    FuncOpenOutlets::allRewardClaimed.clear();
}

TEST_F(Buttons, AnyTypeWithARedDotPlugIsAskedAndATypeWithoutOneHasNothingToClaim) {
    // A feature joining later (here under a type no feature uses) needs only its plug.
    const E newcomer = static_cast<E>(33);
    EXPECT_TRUE(FuncOpenManager::IsAllActRewardClaimed(newcomer));
    FuncOpenOutlets::allRewardClaimed[newcomer] = [] { return false; };
    EXPECT_FALSE(FuncOpenManager::IsAllActRewardClaimed(newcomer));
    // Here the key exists but holds nothing to call, so finding the key is not enough; the result
    // must match that of a type with no entry.
    FuncOpenOutlets::allRewardClaimed[E::Career] = nullptr;
    EXPECT_TRUE(FuncOpenManager::IsAllActRewardClaimed(E::Career)) << "an empty plug is no answer";
    FuncOpenOutlets::allRewardClaimed.clear();
}

TEST_F(Buttons, TheSeasonPassTitleAndClockShowInTheLastDayOnly) {
    player->SetPlayerLevel(2);
    StartManagers();
    auto* bus = eng::Object::Create("bus")->AddComponent<statefixture::BusListener>();
    // Listening starts before the window opens, since a post made earlier would not be recorded.
    bus->Listen(ID::UpdateExchangeState);
    Seconds(1);  // the window opens: 90000 s
    const ButtonParts& pass = buttons[E::SeasonPass];
    ASSERT_TRUE(Shown(E::SeasonPass));
    // 90000 s is 25 hours, an hour more than the 86400 s of a day, so the clock and title are
    // still off.
    EXPECT_FALSE(pass.clock->activeSelf());
    EXPECT_FALSE(pass.title->gameObject()->activeSelf());
    ASSERT_FALSE(bus->posts.empty()) << "showing the season-pass button refreshes its banner";
    EXPECT_TRUE(bus->posts.back().Is<float>(0));
    // The fallback of -1 differs from the expected 0, so a missing argument cannot pass as a
    // match.
    EXPECT_EQ(bus->posts.back().Get<float>(0, -1.f), 0.f);

    // 1800 s lies well inside the last day, and both parts must appear at once, with no time step
    // in between.
    calendar->SetActivityEndTime(E::SeasonPass, 1800);
    EXPECT_TRUE(pass.clock->activeSelf());
    EXPECT_TRUE(pass.title->gameObject()->activeSelf());
}

TEST_F(Buttons, TheMonsterRefreshesTheGroundMarkerAndNoButton) {
    StartManagers();
    // Start-up entries are dropped so that comparing the whole log proves the refresh made exactly
    // one entry.
    log.clear();
    buttonManager->RefreshBtnGoByType(E::Monster);
    EXPECT_EQ(log, std::vector<std::string>{"sea monster"});
}

TEST_F(Buttons, ACountdownListenerStandsOnceThroughLevelUpsAndLeavesWhenHidden) {
    StartManagers();
    Seconds(1);
    FuncOpenUI* treasure = buttons[E::Treasure].ui;
    ASSERT_TRUE(Shown(E::Treasure));
    for (int level = 2; level <= 6; ++level) {
        player->SetPlayerLevel(level);
        buttonManager->CheckAllFuncBtnByUpdate();
    }
    openAll->Click();
    // Five level checks and an open-all click have each had the chance to register the listener
    // again; a registration that did not replace the old one would push the count above 1.
    EXPECT_EQ(CountdownsOf(calendar, treasure), 1u);
    // One label update per round.
    int updates = 0;
    const auto probe = ActivityTimeHandler::Named(treasure, "probe", [&updates](double) { ++updates; });
    calendar->RegisterTimeUpdate("Treasure", probe);
    Seconds(1);
    EXPECT_EQ(updates, 1);
    // The probe writes to a local counter, so it is removed once the single round has been
    // counted.
    calendar->UnRegisterTimeUpdate("Treasure", probe);

    // Hidden (its window ended and the next is paused): the listener is gone entirely.
    FuncOpenUI* pack = buttons[E::PreciousNormal].ui;
    // A count of 1 beforehand shows that the later 0 means the listener was removed, not that it
    // was never there.
    ASSERT_EQ(CountdownsOf(calendar, pack), 1u);
    Jump(7200);
    Seconds(1);
    EXPECT_FALSE(Shown(E::PreciousNormal));
    EXPECT_EQ(CountdownsOf(calendar, pack), 0u);
    // Shown again after the pause: once more.
    Jump(600);
    Seconds(1);
    EXPECT_TRUE(Shown(E::PreciousNormal));
    EXPECT_EQ(CountdownsOf(calendar, pack), 1u);
}
