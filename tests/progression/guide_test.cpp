// The tutorial played from a new start on the fake clock: each step's talk, hand and event as the
// harbour's purchase, merge, launch and return move it on; one look at a time; an open dialog
// holding a step; the skip and its gift; the hands' placement; a restart in the middle.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/Driver.h"
#include "data/state/PlayerManager.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/input/ClickTargets.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneGo.h"
#include "progression/CheckGuideTarget.h"
#include "progression/GuideManager.h"
#include "progression/LevelUpBonus.h"
#include "tests/progression/TalkFixture.h"

namespace {

using namespace talkfixture;

// Plays the tutorial through the running game: helpers tap, drop ships and let fake time pass,
// while the checks read the talk shown, the hands visible and the events recorded. The helpers
// rely on berth 0 holding a ship from the start and berth 1 taking the first purchase.
class Tutorial : public TalkTest {
  protected:
    void SetUp() override {
        // Set before the base SetUp, which starts the game, so that the start-up already sees it.
        tutorial = true;
        TalkTest::SetUp();
    }
    static GuideManager* Guide() { return GuideManager::Instance(); }
    // Shown() and the group are tested first, so this can be asked at any moment, with no dialog
    // open or no group set.
    static bool Talking(G group) {
        return Shown() && Dialog()->talkGroup && Dialog()->talkGroup->type() == group;
    }
    // Which of the four hands show: buy, merge, launch, recall.
    static std::vector<bool> Hands() {
        // The order of the result is fixed, since the tests compare whole vectors: {false, true,
        // false, false} means the merge hand alone. A marker that does not exist counts as hidden.
        std::vector<bool> out;
        for (auto* m : {&Guide()->buyGuide, &Guide()->mergeGuide, &Guide()->RunGuide, &Guide()->returnGuide})
            out.push_back(m->get() && m->get()->activeSelf());
        return out;
    }
    // The counts begin again at zero after h.Restart(), so a check made after a restart sees the
    // new run's events alone.
    int Logged(const char* event) const { return h.analytics->Count(event); }
    static ParkingPlaceGo* Berth(int id) { return ParkingManager::Instance()->GetParkingPlaceGoById(id); }
    static PlaneGo* ShipAt(int berth) { return Berth(berth)->GetPlaneGo(); }
    static void BuyWithCoins() {
        // Far more coins than a ship needs here, so a failed purchase cannot be blamed on the
        // balance. The button is then tapped on the screen, and one frame lets the tap take
        // effect.
        CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(1e9));
        eng::Vec2 at;
        ASSERT_TRUE(game::drive::ScreenPointOf("buyBtn", at));
        game::drive::Tap(at);
        game::drive::Frames(1);
    }
    // Where the ship lies at Drop() decides what happens: on another ship's berth it merges, on
    // the ground's centre it sails, on its own berth it comes back.
    static void Drop(PlaneGo* ship, eng::Vec3 at) {
        ship->transform()->SetPosition(at);
        ship->Drop();
        game::drive::Frames(1);
    }
    // The merge of the ships on the first two berths; the new-ship dialog it brings is closed.
    static void MergeFirstTwo() {
        // The ship of berth 1 goes onto berth 0, so the merged ship is found at berth 0. The extra
        // 0.1 s carries the wait past the merge delay.
        Drop(ShipAt(1), Berth(0)->HoldPosition());
        game::drive::Wait(PlaneGo::MergeDelay + 0.1);
        UI()->CloseDialogByType(GameData::E_Activity::MergePlane);
    }
    static void LaunchFirst() { Drop(ShipAt(0), GroundManager::Instance()->transform()->position()); }
    // A ship at sea still belongs to its berth, which is why ShipAt(0) finds it for the recall.
    static void ReturnFirst() { Drop(ShipAt(0), Berth(0)->HoldPosition()); }
    // Waits for the buy talk of the start-up and reads it to its end.
    void PassBuyTalk() {
        // Polls frame by frame, because the exact frame of the first talk depends on the start-up.
        // A failed assertion leaves this helper alone; the calling test goes on.
        for (int i = 0; i < 120 && !Talking(G::GuideBuy); ++i) game::drive::Frames(1);
        ASSERT_TRUE(Talking(G::GuideBuy));
        TapThrough();
    }
    // Puts the four saved steps where a test wants them, without playing up to that point. Nothing
    // is shown until the guide takes its next look.
    static void SetSteps(int buy, int merge, int run, int ret) {
        AccessData::SetGuideStep(G::GuideBuy, buy);
        AccessData::SetGuideStep(G::GuideMerge, merge);
        AccessData::SetGuideStep(G::GuideRunned, run);
        AccessData::SetGuideStep(G::GuideReturned, ret);
    }
};

TEST_F(Tutorial, ANewPlayerIsLedFromTheBuyToTheClosingTalkAndARestartResumesTheStep) {
    // The start-up's look, 0.5 s after the main screen started.
    PassBuyTalk();
    EXPECT_EQ(Logged("guide_1"), 1);
    EXPECT_EQ(Hands(), (std::vector<bool>{true, false, false, false}));

    BuyWithCoins();
    ASSERT_NE(ShipAt(1), nullptr);
    // Two waits bracket the half-second delay: nothing may show at 0.4 s, and the talk must be
    // there at 0.55 s.
    game::drive::Wait(0.4);
    EXPECT_FALSE(Shown());
    game::drive::Wait(0.15);
    EXPECT_TRUE(Talking(G::GuideMerge));
    EXPECT_EQ(Bubble(), Dialog()->talkGuide.get());
    EXPECT_EQ(Logged("guide_2"), 1);
    EXPECT_EQ(Hands(), (std::vector<bool>{false, true, false, false}));
    TapThrough();

    MergeFirstTwo();
    // Two level-1 ships have become one level-2 ship, which the launch hand starts from.
    ASSERT_EQ(ShipAt(0)->planeObject->id, 2);
    game::drive::Wait(0.5);
    EXPECT_TRUE(Talking(G::GuideRunned));
    EXPECT_EQ(Logged("guide_3"), 1);
    EXPECT_EQ(Hands(), (std::vector<bool>{false, false, true, false}));
    TapThrough();
    // The launch hand loops from the level-2 ship's berth to the sea.
    auto* run = Guide()->RunGuide->GetComponent<CheckGuideTarget>();
    ASSERT_TRUE(run->IsLooping());
    const eng::Vec3 berth = Berth(0)->transform()->position();
    ASSERT_TRUE(run->targetGo);
    const eng::Vec3 sea = run->targetGo->transform()->position();
    const eng::Vec3 zone = GroundManager::Instance()->transform()->position();
    EXPECT_LT(std::hypot(sea.x - zone.x, sea.y - zone.y), PlaneGo::LaunchRadius) << "where a drop sails";
    // Samples the hand's distance from the sea over 90 frames. A nearest value close to 0 and a
    // farthest value close to the berth's distance together show that the loop covers the whole
    // way between them.
    float nearest = 1e9f, farthest = 0;
    for (int i = 0; i < 90; ++i) {
        game::drive::Frames(1);
        const eng::Vec3 p = run->handGo->transform()->position();
        const float d = std::hypot(p.x - sea.x, p.y - sea.y);
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
    }
    EXPECT_LT(nearest, 0.1f) << "it reaches the sea";
    EXPECT_NEAR(farthest, std::hypot(berth.x - sea.x, berth.y - sea.y), 0.1f) << "from the berth";

    // A quit here and a restart: the launch step again, 0.5 s after the start, its talk already
    // read.
    ASSERT_TRUE(h.Restart());
    // Waits for the event and not for the talk, because the talk was read before the restart and
    // does not open again.
    for (int i = 0; i < 120 && !Logged("guide_3"); ++i) game::drive::Frames(1);
    EXPECT_EQ(Logged("guide_3"), 1);
    EXPECT_EQ(Logged("guide_1"), 0);
    EXPECT_EQ(Hands(), (std::vector<bool>{false, false, true, false}));
    EXPECT_FALSE(Shown());

    LaunchFirst();
    ASSERT_TRUE(ShipAt(0)->IsAtSea());
    EXPECT_EQ(Hands(), (std::vector<bool>{false, false, false, false}));
    // The recall step waits longer than the others: still nothing at 2.9 s after the launch, and
    // the talk is up by 3.1 s.
    game::drive::Wait(2.9);
    EXPECT_FALSE(Shown());
    game::drive::Wait(0.2);
    EXPECT_TRUE(Talking(G::GuideReturned));
    EXPECT_EQ(Logged("guide_4"), 1);
    EXPECT_EQ(Hands(), (std::vector<bool>{false, false, false, true}));
    TapThrough();

    ReturnFirst();
    // The guide counts as done at the recall itself, half a second before the closing talk opens.
    // A quit in that gap is covered by the QuitAfterRecall ending below.
    EXPECT_TRUE(AccessData::IsGuideDone());
    EXPECT_EQ(Hands(), (std::vector<bool>{false, false, false, false}));
    game::drive::Wait(0.55);
    EXPECT_TRUE(Talking(G::GuideDown));
    EXPECT_EQ(Logged("guide_end"), 1);
    // The closing talk's gift comes at its end.
    const size_t inbox = Inbox().size();
    TapThrough();
    EXPECT_EQ(Inbox().size(), inbox + 1);
    EXPECT_EQ(Logged("tutorial_complete"), 1);
    UI()->CloseAllDialog();
    // Longer than the 3 s recall delay, so a look still pending from any step would have come up
    // by now.
    game::drive::Wait(4);
    EXPECT_EQ(Logged("guide_end"), 1) << "once";
    EXPECT_FALSE(Shown());

    // Done is done: no start-up look.
    ASSERT_TRUE(h.Restart());
    game::drive::Wait(2);
    EXPECT_FALSE(Guide()->IsWaiting());
    EXPECT_FALSE(UI()->IsDialogShowed());
    // Counts cannot be negative, so a sum of 0 means that none of the three was recorded.
    EXPECT_EQ(Logged("guide_end") + Logged("guide_1") + Logged("guide_4"), 0);
}

TEST_F(Tutorial, TwoPurchasesInARowShowTheMergeStepOnce) {
    PassBuyTalk();
    BuyWithCoins();
    game::drive::Wait(0.2);
    BuyWithCoins();
    EXPECT_EQ(Hands(), (std::vector<bool>{false, false, false, false}))
        << "the second purchase hides the hands";
    // This is about 0.65 s after the first purchase and 0.45 s after the second. Nothing shows
    // yet, so the second purchase started the delay over and the first one's look was dropped.
    game::drive::Wait(0.45);
    EXPECT_FALSE(Shown());
    game::drive::Wait(0.1);
    EXPECT_TRUE(Talking(G::GuideMerge));
    TapThrough();
    // A second look left waiting would record guide_2 again within this time.
    game::drive::Wait(2);
    EXPECT_EQ(Logged("guide_2"), 1);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Hands(), (std::vector<bool>{false, true, false, false}));
}

TEST_F(Tutorial, AnOpenDialogHoldsTheStepUntilItCloses) {
    // A full dialog, or a talk pop-up of another feature.
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<void()> close;
    };
    const std::vector<Case> cases = {
        {"settings", [] { UI()->ShowSettingDialog(); }, [] { UI()->CloseAllDialog(); }},
        {"a feature's talk", [] { Open(G::Group2); }, [] { TapThrough(); }},
    };
    PassBuyTalk();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one game, so the steps are set back to "bought, not yet merged" each
        // time.
        AccessData::SetGuideStep(G::GuideBuy, 1);
        AccessData::SetGuideStep(G::GuideMerge, 0);
        // The look is due in half a second and the dialog opens before that, so the look comes due
        // while the dialog is in the way.
        Guide()->UpdateAfter(0.5f);
        c.open();
        ASSERT_TRUE(UI()->IsDialogShowed());
        // The count carries over from the previous case, so each case checks for one more and not
        // for a fixed number.
        const int shown = Logged("guide_2");
        game::drive::Wait(3);
        EXPECT_EQ(Logged("guide_2"), shown);
        c.close();
        game::drive::Frames(1);
        // Closing the dialog does not bring the step up at once; it follows after another half
        // second.
        EXPECT_FALSE(Shown());
        game::drive::Wait(0.55);
        EXPECT_EQ(Logged("guide_2"), shown + 1);
        UI()->CloseAllDialog();
    }
    EXPECT_EQ(Logged("guide_2"), 2);
}

// Skips from the merge talk, with three steps still to play, and compares the gift with its table
// rows.
TEST_F(Tutorial, TheSkipFinishesEveryStepAndGivesTheGiftOnce) {
    PassBuyTalk();
    BuyWithCoins();
    game::drive::Wait(0.6);
    ASSERT_TRUE(Talking(G::GuideMerge));
    ASSERT_TRUE(Dialog()->skipBtn);
    ASSERT_TRUE(Dialog()->skipBtn->gameObject()->activeInHierarchy()) << "the guide bubble carries it";
    const size_t inbox = Inbox().size();
    Dialog()->skipBtn->Click();
    game::drive::Frames(1);
    EXPECT_FALSE(Shown());
    // The buy step ends at 2 where the others end at 1, so it cannot be checked in the loop below.
    EXPECT_EQ(AccessData::GetGuideStep(G::GuideBuy), 2);
    for (G step : {G::GuideMerge, G::GuideRunned, G::GuideReturned, G::GuideDown})
        EXPECT_EQ(AccessData::GetGuideStep(step), 1);
    EXPECT_EQ(Hands(), (std::vector<bool>{false, false, false, false}));
    ASSERT_EQ(Inbox().size(), inbox + 1);
    // The gift is line 10502's reward rows.
    auto line = GameTables::Main().talkGameData().GetC_Talk(kTutorialRewardTalkId);
    ASSERT_NE(line, nullptr);
    // The line holds its reward ids as text; the packet must list one entry for each id, in the
    // same order.
    const std::vector<int> ids = ParseTalkRewardIds(line->rewards());
    const auto& packet = *Inbox().back()->rewardStuffList;
    ASSERT_EQ(packet.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        auto row = GameTables::Main().gameData().GetC_Rewards(ids[i]);
        EXPECT_EQ(packet[i]->goodsId, row->goods_id());
        EXPECT_EQ(packet[i]->fishId, 0);
        EXPECT_DOUBLE_EQ(packet[i]->count.ToDouble(), RewardAmountRule::Amount(*row).ToDouble());
    }
    EXPECT_EQ(Inbox().back()->actType, GameData::E_Activity::Monster);
    EXPECT_EQ(Logged("tutorial_complete"), 1);
    EXPECT_EQ(Logged("guide_end"), 1);

    // The closing talk, skipped too: it only closes.
    UI()->CloseAllDialog();
    // Opened by hand, since the skip has already finished the tutorial and this talk would not
    // come up by itself. Its skip button must not give the gift or record the events a second
    // time.
    Open(G::GuideDown);
    ASSERT_TRUE(Talking(G::GuideDown));
    Dialog()->skipBtn->Click();
    game::drive::Frames(1);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Inbox().size(), inbox + 1);
    EXPECT_EQ(AccessData::GetGuideStep(G::GuideBuy), 2);
    EXPECT_EQ(Logged("tutorial_complete"), 1);
    EXPECT_EQ(Logged("guide_end"), 1);
    game::drive::Wait(2);
    EXPECT_FALSE(UI()->IsDialogShowed());
}

TEST_F(Tutorial, AStepWhoseTalkHasNothingToSayStillShowsItsHandAndGoesOn) {
    PassBuyTalk();
    // A bubble type of 0 leaves the talk with nothing to open. The change comes after the buy talk
    // and before the purchase, so it affects the merge step alone.
    UseTables([](Json& talk, Json&) { Group(talk, 13)["_Bubble_type"] = 0; });
    BuyWithCoins();
    game::drive::Wait(0.6);
    EXPECT_FALSE(UI()->IsDialogShowed());
    EXPECT_EQ(Logged("guide_2"), 1);
    EXPECT_EQ(Hands(), (std::vector<bool>{false, true, false, false}));
    // The step moves on by the merge itself and does not need its talk to have been read.
    MergeFirstTwo();
    game::drive::Wait(0.5);
    EXPECT_TRUE(Talking(G::GuideRunned));
    EXPECT_EQ(Logged("guide_3"), 1);
}

TEST_F(Tutorial, WithoutALevelTwoShipTheLaunchAndRecallHandsStayUnplacedAndStill) {
    PassBuyTalk();
    // The markers are built anew and the berths emptied, so no hand keeps a place from an earlier
    // ship.
    Guide()->BuildGuides();
    for (int i = 0; i < GameConfig::MaxParkingPlaceCount; ++i)
        ParkingManager::Instance()->ClearParkingPlaceGoById(i);
    // One ship below level 2 and one above: the hands look for exactly level 2, and neither will
    // do.
    GroundManager::Instance()->ButtonBuyNewAdPlane(1);
    GroundManager::Instance()->ButtonBuyNewAdPlane(3);
    struct Case {
        int runned;
        // A pointer to the member and not to the marker, so one loop body serves both hands and
        // reads the marker current at that time.
        eng::Ref<eng::Object> GuideManager::*marker;
    };
    // With buy and merge done, a run step of 0 brings up the launch hand and a run step of 1 the
    // recall hand.
    for (const Case c : {Case{0, &GuideManager::RunGuide}, Case{1, &GuideManager::returnGuide}}) {
        SCOPED_TRACE(c.runned);
        SetSteps(1, 1, c.runned, 0);
        auto* check = (Guide()->*c.marker)->GetComponent<CheckGuideTarget>();
        // Read before the hand is shown, so any placement made by showing it would be noticed
        // below.
        const eng::Vec3 placed = check->handGo->transform()->position();
        Guide()->UpdateAfter(0);
        game::drive::Wait(0.2);
        // Closes the step's talk; the hand has to stay visible without it.
        UI()->CloseAllDialog();
        ASSERT_TRUE((Guide()->*c.marker)->activeSelf());
        game::drive::Wait(1);
        EXPECT_FALSE(check->IsLooping());
        EXPECT_FALSE(eng::Tweens::IsTweening(check->handGo->transform()));
        const eng::Vec3 now = check->handGo->transform()->position();
        EXPECT_FLOAT_EQ(now.x, placed.x);
        EXPECT_FLOAT_EQ(now.y, placed.y);
        // Clears this case's hand before the next one is set up.
        Guide()->HideGuides();
    }
    // With one, the loop runs while the hand shows and is gone once it hides.
    GroundManager::Instance()->ButtonBuyNewAdPlane(2);
    SetSteps(1, 1, 0, 0);
    Guide()->UpdateAfter(0);
    game::drive::Wait(0.2);
    auto* run = Guide()->RunGuide->GetComponent<CheckGuideTarget>();
    EXPECT_TRUE(run->IsLooping());
    // No frame passes between hiding and the checks, so the tween must end within the call itself.
    Guide()->HideGuides();
    EXPECT_FALSE(run->IsLooping());
    EXPECT_FALSE(eng::Tweens::IsTweening(run->handGo->transform()));
}

// Every way the tutorial can end hands out its gift exactly once: a skip at each of its five talks,
// reading the closing talk to its end, and leaving the game just after the recall (the closing
// talk then comes at the next start). After a skip, the player's first taps on the buy button are
// answered: the gift's boxes are placed, then a ship is bought.
enum class Ending {
    SkipAtBuy,
    SkipAtMerge,
    SkipAtLaunch,
    SkipAtRecall,
    SkipAtClose,
    Finish,
    QuitAfterRecall
};

// Combines the Tutorial helpers with a parameter, so one test body runs once for each ending.
class TutorialEndings : public Tutorial, public ::testing::WithParamInterface<Ending> {
  protected:
    static G TalkOf(Ending e) {
        switch (e) {
            case Ending::SkipAtBuy:
                return G::GuideBuy;
            case Ending::SkipAtMerge:
                return G::GuideMerge;
            case Ending::SkipAtLaunch:
                return G::GuideRunned;
            case Ending::SkipAtRecall:
                return G::GuideReturned;
            // Reached by SkipAtClose; the two endings without a skip would land here too, but the
            // test does not ask for their talk.
            default:
                return G::GuideDown;
        }
    }
    static bool WaitForTalk(G group) {
        // The limit must outlast the longest delay, the 3 s after a launch. The final check tells
        // the caller whether the talk came or the frames ran out.
        for (int i = 0; i < 400 && !Talking(group); ++i) game::drive::Frames(1);
        return Talking(group);
    }
    // Plays the tutorial up to the talk `stop`, which is left showing.
    void PlayTo(G stop) {
        const G order[] = {G::GuideBuy, G::GuideMerge, G::GuideRunned, G::GuideReturned, G::GuideDown};
        for (G talk : order) {
            // A failure here leaves PlayTo() alone and the calling test goes on, so the talk's
            // number is added to the message.
            ASSERT_TRUE(WaitForTalk(talk)) << static_cast<int>(talk);
            // Returns before the talk is read, so the caller decides whether it is skipped or
            // finished.
            if (talk == stop) return;
            TapThrough();
            // Each talk is followed by the action it asks for, and that action brings the next
            // talk. SkipAtLaunch, for example, buys, merges and stops at the third talk.
            if (talk == G::GuideBuy) BuyWithCoins();
            if (talk == G::GuideMerge) MergeFirstTwo();
            if (talk == G::GuideRunned) LaunchFirst();
            if (talk == G::GuideReturned) ReturnFirst();
        }
    }
    // The gift packets in the inbox: line 10502's goods, in order.
    static int Gifts() {
        // A packet counts as the gift when its goods ids equal the line's ids in the same order,
        // so other inbox entries are passed over. Claiming brings the number back to 0.
        auto line = GameTables::Main().talkGameData().GetC_Talk(kTutorialRewardTalkId);
        std::vector<int> goods;
        for (int id : ParseTalkRewardIds(line->rewards()))
            goods.push_back(GameTables::Main().gameData().GetC_Rewards(id)->goods_id());
        int n = 0;
        for (const auto& entry : Inbox()) {
            std::vector<int> got;
            for (const auto& r : *entry->rewardStuffList) got.push_back(r->goodsId);
            if (got == goods) ++n;
        }
        return n;
    }
    static int FilledBerths() {
        int n = 0;
        // Runs over the largest possible number of berths; one that does not exist yet is passed
        // over.
        for (int i = 0; i < GameConfig::MaxParkingPlaceCount; ++i)
            if (Berth(i) && !Berth(i)->GetIsEmpty()) ++n;
        return n;
    }
};

TEST_P(TutorialEndings, GiveTheGiftExactlyOnce) {
    const Ending ending = GetParam();
    if (ending == Ending::QuitAfterRecall) {
        PlayTo(G::GuideReturned);
        TapThrough();
        ReturnFirst();
        ASSERT_TRUE(AccessData::IsGuideDone());
        // The closing talk is due 0.5 s after the recall, so at 0.3 s the game is left with the
        // guide done but the gift not yet given.
        game::drive::Wait(0.3);
        ASSERT_FALSE(Shown());
        ASSERT_TRUE(h.Restart());
        // Being done must not keep this talk away; what counts is that the gift is still
        // unclaimed.
        ASSERT_TRUE(WaitForTalk(G::GuideDown)) << "the closing talk is still owed";
        EXPECT_EQ(Gifts(), 0);
        TapThrough();
    } else if (ending == Ending::Finish) {
        PlayTo(G::GuideDown);
        TapThrough();
    } else {
        PlayTo(TalkOf(ending));
        // Read one line in, so that a skip of the closing talk comes after its gift line was read.
        if (ending == Ending::SkipAtClose) Dialog()->bgBtn->Click();
        game::drive::Frames(1);
        eng::Vec2 at;
        // Taps the button's place on the screen instead of calling Click(), so the test also fails
        // if the button is covered or out of reach.
        ASSERT_TRUE(game::drive::ScreenPointOf("SkipBtn", at));
        game::drive::Tap(at);
        game::drive::Frames(1);
        EXPECT_FALSE(Shown());
    }
    EXPECT_TRUE(AccessData::IsGuideDone());
    // From here on, every ending must have led to the same state: guide done, one gift, one
    // completion event.
    EXPECT_EQ(Gifts(), 1);
    EXPECT_EQ(Logged("tutorial_complete"), 1);
    EXPECT_TRUE(GuideManager::GiftClaimed());

    // The player takes it from the pop-up and goes on buying.
    eng::Vec2 at;
    ASSERT_TRUE(game::drive::ScreenPointOf("ClaimBtn", at));
    game::drive::Tap(at);
    game::drive::Wait(3);
    EXPECT_EQ(Gifts(), 0) << "claimed";
    EXPECT_FALSE(UI()->IsDialogShowed());
    if (ending != Ending::Finish && ending != Ending::QuitAfterRecall) {
        CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(1e9));
        GameSaveAndLoadManager* saves = GameSaveAndLoadManager::Instance();
        ASSERT_TRUE(saves->GetCurrentBox());
        ASSERT_EQ(saves->GetCurrentBox()->count, 2) << "the gift's boxes wait on the buy button";
        // Taken after the claim and before the tap, so the two new ships can only be the boxes'
        // content.
        const int filled = FilledBerths();
        ASSERT_TRUE(game::drive::ScreenPointOf("buyBtn", at));
        game::drive::Tap(at);
        game::drive::Wait(1);
        EXPECT_EQ(saves->GetCurrentBox()->count, 0) << "the first tap places them";
        EXPECT_EQ(FilledBerths(), filled + 2);
        // The next tap buys, where a berth is left (the merge step has two ships: the boxes fill it).
        if (FilledBerths() < 4) {
            const eng::BigNumber coins = CurrencyManager::saveUserCurrency.Coins;
            game::drive::Tap(at);
            game::drive::Wait(1);
            EXPECT_LT(CurrencyManager::saveUserCurrency.Coins.ToDouble(), coins.ToDouble())
                << "the next buys";
        }
    }

    // Nothing more at the next starts.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(h.Restart());
        game::drive::Wait(2);
        EXPECT_FALSE(Shown());
        EXPECT_EQ(Gifts(), 0);
        EXPECT_EQ(Logged("tutorial_complete"), 0);
    }
}

std::string EndingName(const ::testing::TestParamInfo<Ending>& info) {
    // Indexed by the enum's value. The names become part of the test names, where googletest
    // accepts letters, digits and underscores.
    static const char* const names[] = {"SkipAtBuy",   "SkipAtMerge", "SkipAtLaunch",   "SkipAtRecall",
                                        "SkipAtClose", "Finish",      "QuitAfterRecall"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Tutorial, TutorialEndings,
                         ::testing::Values(Ending::SkipAtBuy, Ending::SkipAtMerge, Ending::SkipAtLaunch,
                                           Ending::SkipAtRecall, Ending::SkipAtClose, Ending::Finish,
                                           Ending::QuitAfterRecall),
                         EndingName);

// The talks of the features the player meets: the customers' at the depot and at their level.
class FeatureTalks : public TalkTest {};

TEST_F(FeatureTalks, TheDepotTellsOfCustomersUntilTheirLevelAndTheirLevelBonusIntroducesThem) {
    eng::Object* depot = eng::Object::Find("Depot");
    ASSERT_NE(depot, nullptr);
    // The depot is an object in the world, so the camera turns its position into the screen point
    // to tap.
    game::drive::Tap(eng::Camera::MainWorldToScreen(depot->transform()->position()));
    game::drive::Frames(1);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Dialog()->talkGroup->type(), G::ConsumerClose);
    TapThrough();

    // The level is set first, so that the customers are already unlocked when the bonus dialog
    // closes.
    PlayerManager::Instance()->SetPlayerLevel(3);
    UI()->ShowLevelBonus(3);
    game::drive::Wait(0.2);
    auto* bonus = UI()->GetActiveDialogByType<LevelUpBonus>(GameData::E_Activity::LevelUpBonus);
    ASSERT_TRUE(bonus && bonus->gameObject()->activeSelf());
    // Closing the bonus is what brings up the introduction; the test does nothing else in between.
    bonus->closeBtn->Click();
    game::drive::Wait(0.2);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Dialog()->talkGroup->type(), G::ConsumerOpen);
    // Besides the talk, an arrow at the depot now points the player there.
    EXPECT_TRUE(depot->GetComponent<ClickDepot>()->autoGoArrow->activeSelf());
}

}  // namespace
