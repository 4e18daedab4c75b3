// The daily quests, the weekly sign-in and the mystic store played in the real game: the quests
// counting what the player does, the quest panel's cells, claims, go buttons, ads and countdown;
// the sign-in's day buttons; the store's purchases, ad buttons and restock; and the score track's
// banner and boxes over their three owners.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "data/config/GameTables.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/RewardRoad.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/util/WallClock.h"
#include "framework/ui/ToastPanel.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIOutlets.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ground/HarbourLinks.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneGo.h"
#include "progression/BoosterDialog.h"
#include "services/ads/AdsKit.h"
#include "support/GameHarness.h"
#include "support/HarnessAds.h"
#include "tasks/MysticStoreDialog.h"
#include "tasks/MysticStoreManager.h"
#include "tasks/QuestManager.h"
#include "tasks/QuestPanel.h"
#include "tasks/RouletteManager.h"
#include "tasks/ScoreMilestoneTrack.h"
#include "tasks/SignInDialog.h"
#include "tasks/SignInManager.h"

namespace {

using Type = GameData::E_Activity;
using QType = GameData::E_QuestType;
using State = GameManagerEnums::E_RewardState;
using ID = ActionEnums::ActionID;

// A midweek start gives the sign-in tests missed days, a current day and future days at once.
constexpr long long kWednesday = 1799193600 + 10 * 3600;  // 2027-01-06 10:00 UTC

UIManager* UI() { return UIManager::Instance(); }
double Now() { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }
// Returns the fake clock installed at the moment, or null if the source is of another kind.
// Callers use the result unchecked, so it works only while a fake clock is the source.
std::shared_ptr<eng::FakeWallClock> Clock() {
    return std::dynamic_pointer_cast<eng::FakeWallClock>(eng::WallClock::Source());
}
// Looks for an exact match of the whole text among the toast objects found now, so a toast that
// has already gone is missed. Call it soon after the action.
bool ToastOnScreen(const std::string& text) {
    for (ToastTheme* t : eng::Object::FindObjectsOfType<ToastTheme>())
        if (t->infoText && t->infoText->text() == text) return true;
    return false;
}
// Reads the button's own active flag, not its parents', and gives false for an empty reference.
bool Active(const eng::Ref<eng::Button>& b) { return b && b->gameObject()->activeSelf(); }

// Starts the real game with videos that are watched to the end, so a click on an ad button leads
// to its completion after a wait. The interstitial outlet is replaced by a counter for the length
// of the test.
class QuestsPlay : public ::testing::Test {
  protected:
    // The clock is passed to the harness at construction, so a derived fixture can choose the day
    // on which the game starts.
    explicit QuestsPlay(long long clock = GameHarness::kStartClock) : h(clock) {}
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        h.configureAds = harnessads::RewardedWatched();
        ASSERT_TRUE(h.StartToSettledHarbour());
        quests = QuestManager::Instance();
        ASSERT_NE(quests, nullptr);
        interstitials = 0;
        // The outlet is static and outlives the fixture. Its old value is kept here, because the
        // counter put in its place captures this and must not remain after TearDown.
        showInterstitial = UIOutlets::ShowInterstitial;
        UIOutlets::ShowInterstitial = [this] { ++interstitials; };
    }
    void TearDown() override {
        UIOutlets::ShowInterstitial = showInterstitial;
        // Drops a draw function that a test may have set, so the next test does not inherit a
        // fixed draw.
        MilestoneRewardBox::interstitialDraw = nullptr;
    }
    // Returns a reference into the live list, so tests can also write through it, as the lowered
    // coin goal does. Look the quest up again after a refresh or restart instead of keeping the
    // reference. A missing type throws, which fails the test with a clear message.
    QuestManager::C_UserQuestState& Quest(QType type) {
        for (auto& s : quests->userQuestList.userQuestState)
            if (GameTables::Main().gameData().GetC_Quest(s.questId)->quest_type() == type) return s;
        throw std::runtime_error("no quest of the type");
    }
    // The position in the quest list, which is also the number a cell keeps in currentListId and
    // an ad completion carries as its argument. Gives -1 when no quest has the type.
    int IndexOf(QType type) {
        const auto& states = quests->userQuestList.userQuestState;
        for (size_t i = 0; i < states.size(); ++i)
            if (GameTables::Main().gameData().GetC_Quest(states[i].questId)->quest_type() == type)
                return static_cast<int>(i);
        return -1;
    }
    // Opens the panel and lets it run for 0.2 s so its cells are filled. The result is null when
    // the panel did not become active, so callers assert on it first.
    QuestPanel* OpenQuests() {
        UI()->ShowQuestDialog();
        game::drive::Wait(0.2);
        return UI()->GetActiveDialogByType<QuestPanel>(Type::Quest);
    }
    // Finds the cell bound to a list index. There can be fewer cells than quests, so null may
    // simply mean that the row lies outside the view.
    QuestItem* CellOf(QuestPanel* panel, int index) {
        for (QuestItem* c : panel->Cells())
            if (c->currentListId == index) return c;
        return nullptr;
    }
    double Spools() { return GoodsManager::Instance()->GetUserGoodsById(12)->count.ToDouble(); }

    GameHarness h;
    QuestManager* quests = nullptr;
    int interstitials = 0;
    std::function<void()> showInterstitial;
};

// Drives the counters through the systems that feed them where that is practical, then restarts to
// prove that the progress was saved.
TEST_F(QuestsPlay, AFirstStartBuildsTheQuestsAndThePlayersPlayAdvancesThem) {
    EXPECT_EQ(quests->userQuestList.userQuestState.size(), 8u);
    EXPECT_EQ(quests->userQuestList.userDailyRewardRecord.size(), 5u);
    // The quests store the time of their last refresh, so on a first start it lies close to now.
    // The mystic store differs: its stored time is the next restock, a day ahead.
    EXPECT_LT(std::fabs(QuestManager::GetQuestItemRefreshTime() - Now()), 10.0);

    // A merge by drag: two level-1 ships on the berths.
    GroundManager::Instance()->ButtonBuyNewAdPlane(1);
    game::drive::Wait(0.3);
    // Gathers the berths holding a ship with id 1. The checks for null come first because a listed
    // berth's ship or its data may be absent.
    std::vector<ParkingPlaceGo*> ones;
    for (ParkingPlaceGo* b : ParkingManager::Instance()->GetNotEmptyPlaceList())
        if (b->GetPlaneGo() && b->GetPlaneGo()->planeObject && b->GetPlaneGo()->planeObject->id == 1)
            ones.push_back(b);
    // The drag below uses the first two entries, so a shorter list must stop the test here.
    ASSERT_GE(ones.size(), 2u);
    // Dragging works in screen points, so the berths' world positions are converted through the
    // main camera first.
    game::drive::Drag(eng::Camera::MainWorldToScreen(ones[0]->HoldPosition()),
                      eng::Camera::MainWorldToScreen(ones[1]->HoldPosition()), 0.3);
    game::drive::Wait(0.8);
    UI()->CloseAllDialog();
    // Two ships went into the merge, but it counts as one.
    EXPECT_EQ(Quest(QType::MergeShip).value, 1);

    // Fish into the depot, coins and rubies into the wallet.
    GameSaveAndLoadManager::Instance()->CheckAndAddDepotFish(User_RewardStuff(1, 99, 12));
    // The quest advances by the number of fish, not by the number of deliveries: one credit of 12
    // adds 12.
    EXPECT_EQ(Quest(QType::CollectFish).value, 12);
    // Coin and ruby quests keep their progress in alpha_value, a big number, while the others here
    // use the integer value. The coin progress is read first because starting the game may already
    // have credited some; the check then looks at the increase of 700.
    const double coins = Quest(QType::CollectCoin).alpha_value.ToDouble();
    RewardRoad::CreditCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(700));
    RewardRoad::CreditCurrency(CfgGameData::E_Currency::Ruby, eng::BigNumber(60));
    EXPECT_DOUBLE_EQ(Quest(QType::CollectCoin).alpha_value.ToDouble(), coins + 700);
    // No starting progress was read for rubies, so the check is a lower bound.
    EXPECT_GE(Quest(QType::CollectRuby).alpha_value.ToDouble(), 60);

    // The booster bought with rubies, a paid spin, a customer order and the octopus.
    UI()->ShowBoosterDialog();
    game::drive::Wait(0.2);
    UI()->GetActiveDialogByType<BoosterDialog>(Type::Booster)->BuySpeedX2();
    UI()->CloseAllDialog();
    EXPECT_EQ(Quest(QType::Booster).value, 1);
    RouletteManager::Instance()->GetRewards(0, nullptr);
    EXPECT_EQ(Quest(QType::PlayRoulette).value, 1);
    // Orders and octopus kills are reported straight to the quest manager; no customer is served
    // and no octopus is fought in this test.
    quests->AddCompleteOrdersCount();
    quests->AddOctopusKillCount();
    EXPECT_EQ(Quest(QType::CompleteOrders).value, 1);
    EXPECT_EQ(Quest(QType::KillOctopus).value, 1);
    // One kill already meets this quest's goal, so its reward is ready to claim.
    EXPECT_EQ(Quest(QType::KillOctopus).rewardState, State::Enable);

    // A restart finds every change written.
    ASSERT_TRUE(h.Restart(5));
    // The restart builds the game again, so the manager pointer taken in SetUp is replaced before
    // the quests are read.
    quests = QuestManager::Instance();
    EXPECT_EQ(Quest(QType::MergeShip).value, 1);
    EXPECT_EQ(Quest(QType::CollectFish).value, 12);
    EXPECT_EQ(Quest(QType::Booster).value, 1);
    EXPECT_EQ(Quest(QType::KillOctopus).rewardState, State::Enable);
}

// The steps build on one another: the points of the first claim are added to by the second, and
// the refresh must then keep that total. Moving a step changes what the later checks see.
TEST_F(QuestsPlay, TheQuestPanelShowsClaimsGoesAndTakesItsAds) {
    // A coin quest whose goal is 1000 receiving 1500 in one credit.
    Quest(QType::CollectCoin).alpha_max_value = eng::BigNumber(1000);
    // The credit overshoots the lowered goal on purpose: 1500 against 1000 must be stored as 1000,
    // read "1,000/1,000" and fill the slider to exactly 1.
    quests->AddCollectCoinCount(1500);
    ASSERT_EQ(Quest(QType::CollectCoin).rewardState, State::Enable);
    QuestPanel* panel = OpenQuests();
    ASSERT_NE(panel, nullptr);
    ASSERT_GE(panel->Cells().size(), 6u);
    QuestItem* coin = CellOf(panel, IndexOf(QType::CollectCoin));
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->sliderCount->text(), "1,000/1,000");
    EXPECT_FLOAT_EQ(coin->questSlider->value(), 1.0f);
    EXPECT_EQ(Quest(QType::CollectCoin).alpha_value, eng::BigNumber(1000)) << "the shown cap is kept";
    EXPECT_TRUE(Active(coin->getRewardBtn));
    EXPECT_FALSE(Active(coin->gotoBtn));
    // The quests were refreshed when the game started a moment ago, so the daily countdown has
    // lost only some seconds and reads just under 24 hours.
    EXPECT_TRUE(panel->resetText->text().find("23h59m") != std::string::npos) << panel->resetText->text();

    // The claim: points, the box they reach, the cups flying to TargetGo.
    ASSERT_EQ(HarbourLinks::FindTarget("TargetGo"), panel->TargetGo->transform());
    // The points come from the table, so retuning the reward does not break the checks on the
    // total.
    const int points = GameTables::Main().gameData().GetC_Quest(Quest(QType::CollectCoin).questId)->rewards();
    ASSERT_TRUE(coin->getRewardBtn->Click());
    EXPECT_EQ(quests->userQuestList.TotalDailyScore, points);
    EXPECT_TRUE(coin->completeDuiHao->gameObject()->activeSelf());
    EXPECT_FALSE(Active(coin->getRewardBtn));
    // Long enough for the cups to reach the target and short enough that the punch they set off is
    // still running.
    game::drive::Wait(0.8);
    EXPECT_TRUE(eng::Tweens::IsTweening(panel->TargetGo->transform())) << "the cups landed and punch it";
    // A reference to the first box's live record, read again after the next claim. Whether the box
    // opens is worked out from its need: 10 points against a need of 20 would leave it Disable.
    const auto& box0 = quests->userQuestList.userDailyRewardRecord[0];
    EXPECT_EQ(box0.rewardState, points >= box0.needDailyScore ? State::Enable : State::Disable);

    // An ad completion for index 3 changes only cell 3.
    std::vector<std::string> before;
    for (QuestItem* c : panel->Cells()) before.push_back(c->sliderCount->text());
    ActionManagerExtension::PostActionEvent(nullptr, ID::AdsQuestComplete, ActionArgs{3});
    // The cells are compared by position with the texts saved before the event. The check works
    // both ways: the cell bound to index 3 must change its text, and the other cells must keep
    // theirs.
    const auto cells = panel->Cells();
    for (size_t i = 0; i < cells.size() && i < before.size(); ++i)
        EXPECT_EQ(cells[i]->sliderCount->text() != before[i], cells[i]->currentListId == 3) << i;
    // The ad completes the quest without paying it. The player still has to claim, which is what
    // the next step does.
    EXPECT_EQ(quests->userQuestList.userQuestState[3].rewardState, State::Enable);
    // Its claim brings the points to the first box, which lights up on the banner.
    QuestItem* third = CellOf(panel, 3);
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(third->getRewardBtn->Click());
    const int total = quests->userQuestList.TotalDailyScore;
    EXPECT_GT(total, points);
    // The rewards and the need are table values, so two claims may not reach the first box. Its
    // lit and jumping state is checked just when the total is high enough.
    if (total >= box0.needDailyScore) {
        EXPECT_EQ(box0.rewardState, State::Enable);
        EXPECT_TRUE(panel->questRewardBanner->rewardList[0]->rewardOut->activeSelf());
        EXPECT_TRUE(panel->questRewardBanner->rewardList[0]->IsJumping());
    }

    // Go on an octopus quest while the octopus is away: a toast, and the panel stays.
    // (Its row lies below the view: the first cell is bound to it, as a scroll would.)
    QuestItem* octopus = panel->Cells()[0];
    octopus->ScrollCellIndex(IndexOf(QType::KillOctopus));
    // The toast is expected only while the octopus is away, so this state is confirmed before the
    // click.
    ASSERT_FALSE(GroundManager::Instance()->IsMonsterAvailable());
    ASSERT_TRUE(octopus->gotoBtn->Click());
    game::drive::Wait(0.2);
    EXPECT_TRUE(ToastOnScreen(Localization::Get("The Giant Octopus has left.")));
    EXPECT_TRUE(panel->gameObject()->activeSelf());

    // The refresh ad zeroes every quest and refills the list with go buttons.
    ASSERT_TRUE(panel->refreshBtn->Click());
    // Covers the video and its completion, which carries out the refresh.
    game::drive::Wait(2.0);
    // Both progress fields are checked on each quest, because a quest counts in one or the other
    // and a refresh that cleared only one would leave some progress behind.
    for (const auto& s : quests->userQuestList.userQuestState) {
        EXPECT_EQ(s.rewardState, State::Disable);
        EXPECT_EQ(s.value, 0);
        EXPECT_TRUE(s.alpha_value.IsZero());
    }
    // The first cell was bound by hand to the octopus quest above; the refill has to give it a
    // working go button like the rest.
    for (QuestItem* c : panel->Cells()) EXPECT_TRUE(Active(c->gotoBtn));
    EXPECT_EQ(quests->userQuestList.TotalDailyScore, total) << "points stay";

    // Go opens the quest's dialog (the merge quest: the ship shop) and closes the panel.
    panel->RefreshQuestComplete({});
    QuestItem* merge = CellOf(panel, IndexOf(QType::MergeShip));
    ASSERT_NE(merge, nullptr);
    ASSERT_TRUE(merge->gotoBtn->Click());
    game::drive::Wait(0.2);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    // DialogOf can return a dialog that is not showing, so its active flag is checked separately.
    auto* shop = UI()->DialogOf(Type::PlaneShop);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->gameObject()->activeSelf());

    // An ad completion after the panel closed is lost.
    UI()->CloseAllDialog();
    // With the panel closed nothing applies the completion to the quest, so the stored progress
    // must be the same afterwards.
    const int value = quests->userQuestList.userQuestState[0].value;
    ActionManagerExtension::PostActionEvent(nullptr, ID::AdsQuestComplete, ActionArgs{0});
    EXPECT_EQ(quests->userQuestList.userQuestState[0].value, value);
}

// Covers two ways a bind can fail: an index beyond the list, and a quest whose id has no table
// row. Both must log the cause and leave the cell as it was.
TEST_F(QuestsPlay, ACellThatCannotBindLogsWhyAndKeepsWhatItShowed) {
    QuestPanel* panel = OpenQuests();
    ASSERT_NE(panel, nullptr);
    QuestItem* cell = panel->Cells()[0];
    const std::string shown = cell->questDesc->text();
    // Collects the log while it is in scope, so it has to exist before the failing binds.
    eng::log::Capture capture;
    cell->ScrollCellIndex(42);
    EXPECT_TRUE(capture.Contains("[QuestItem] ScrollCellIndex 越界: idx=42 count=8"));
    // A quest state with an id the tables do not contain. Appended to the eight real ones it gets
    // index 8, which is in range, so the bind passes the index check and fails at the table
    // lookup.
    QuestManager::C_UserQuestState gone;
    gone.questId = 77;
    quests->userQuestList.userQuestState.push_back(gone);
    cell->ScrollCellIndex(8);
    EXPECT_TRUE(capture.Contains("[QuestItem] C_Quest 配表找不到 questId=77 (idx=8)"));
    EXPECT_EQ(cell->questDesc->text(), shown);
    // The cell still carries its first index, so a failed bind changes neither the text nor the
    // position that its buttons act on.
    EXPECT_EQ(cell->currentListId, 0);
    // The made-up quest is taken out again before the game runs on, since a lookup of its table
    // row finds nothing.
    quests->userQuestList.userQuestState.pop_back();
}

TEST_F(QuestsPlay, TheCountdownNeverShowsANegativeTimeAndRestartsAfterTheRefresh) {
    QuestPanel* panel = OpenQuests();
    ASSERT_NE(panel, nullptr);
    // A clock set back: the countdown stops at a day.
    Clock()->Advance(-5000);
    // The tick is called by hand so the text changes at once, before a frame lets the manager
    // react to the moved clock.
    panel->QuestRefreshTimeTick(0);
    // With the clock 5000 s behind the stored refresh, the plain sum would be 86400 + 5000 = 91400
    // s, or 01d01h23m20s. The text is held at one full day instead.
    EXPECT_EQ(panel->resetText->text(), Localization::Get("'Refresh after:'") + " 01d00h00m00s");
    // Long past the stored refresh: "--" until the manager's tick refreshes.
    Clock()->Advance(5000 + 3 * 86400);
    // The 5000 s taken away earlier are given back and three days are added. The day allowed since
    // the last refresh is long over, so the time left is negative and the text becomes "--".
    panel->QuestRefreshTimeTick(0);
    EXPECT_EQ(panel->resetText->text(), "--");
    // More than a second of play, in which the manager notices the overdue refresh and sets the
    // stored time to now.
    game::drive::Wait(1.2);
    EXPECT_LT(std::fabs(QuestManager::GetQuestItemRefreshTime() - Now()), 2.0) << "the manager refreshed";
    // The panel may have ticked right at the refresh or a little later, so both a full day and a
    // countdown just below it are accepted.
    const std::string text = panel->resetText->text();
    EXPECT_TRUE(text.find("01d00h00m00s") != std::string::npos || text.find("23h59m") != std::string::npos)
        << text;
}

// Starts the game on a Wednesday, the third day of the sign-in week, so that days 1 and 2 are
// missed, day 3 is open and day 4 onward is still to come.
class SignInPlay : public QuestsPlay {
  protected:
    SignInPlay() : QuestsPlay(kWednesday) {}
    SignInDialog* Open() {
        UI()->ShowSignInDialog();
        game::drive::Wait(0.2);
        return UI()->GetActiveDialogByType<SignInDialog>(Type::SignIn);
    }
    // Days count from 1 here, while dayBtnList counts from 0: Day(3) belongs to dayBtnList[2].
    SignInManager::SignInData* Day(int d) { return SignInManager::Instance()->GetSaveSignInByDay(d); }
};

TEST_F(SignInPlay, TodayIsFreeAMissedDayTakesAnAdAndTheRestIgnoreTaps) {
    SignInDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    SignInManager* signIn = SignInManager::Instance();
    // Three states follow from the start day: a day that has passed is Expired, today is Enable,
    // and tomorrow is NotYet. Of the two buttons checked next, the missed day's carries the ad
    // icon.
    EXPECT_EQ(Day(1)->state, State::Expired);
    EXPECT_EQ(Day(3)->state, State::Enable);
    EXPECT_EQ(Day(4)->state, State::NotYet);
    EXPECT_TRUE(dialog->dayBtnList[0]->AdIcon->activeSelf());
    EXPECT_FALSE(dialog->dayBtnList[2]->AdIcon->activeSelf());
    EXPECT_EQ(dialog->dayBtnList[2]->DayText->text(), "Day 3");
    // "Next Reward:" runs to local midnight (14 h away), the week to Monday 00:00.
    EXPECT_EQ(dialog->nextRewardTime->text().rfind(Localization::Get("'Next Reward:'") + " 13h5", 0), 0u)
        << dialog->nextRewardTime->text();
    // From Wednesday 10:00 to Monday 00:00 is 4 days and 14 hours; the seconds already played
    // bring the text down to 04d13h59m.
    EXPECT_TRUE(dialog->nextRefreshTime->text().find("04d13h59m") != std::string::npos)
        << dialog->nextRefreshTime->text();

    ASSERT_TRUE(dialog->dayBtnList[2]->DayButton->Click());
    EXPECT_EQ(Day(3)->state, State::Claimed);
    EXPECT_EQ(signIn->saveSignInDataObject.totalSignInScore, 1);
    // Taken before the taps that must be ignored, so a video started by either of them would show
    // up as a difference.
    const int shows = h.ads->shows(eng::ads::Format::Rewarded);
    dialog->dayBtnList[2]->DayButton->Click();  // claimed
    dialog->dayBtnList[4]->DayButton->Click();  // not yet
    EXPECT_EQ(h.ads->shows(eng::ads::Format::Rewarded), shows);
    EXPECT_EQ(signIn->saveSignInDataObject.totalSignInScore, 1);

    // Monday was missed: its tap plays the ad, the completion claims it.
    ASSERT_TRUE(dialog->dayBtnList[0]->DayButton->Click());
    // Time for the video to finish; the day is claimed by its completion, not by the tap.
    game::drive::Wait(2.0);
    EXPECT_EQ(h.ads->shows(eng::ads::Format::Rewarded), shows + 1);
    EXPECT_EQ(Day(1)->state, State::Claimed);
    EXPECT_EQ(signIn->saveSignInDataObject.totalSignInScore, 2);
    // Two completions for one expired day pay once and add one point.
    ActionManagerExtension::PostActionEvent(nullptr, ID::AdsSignInDay, ActionArgs{2});
    // The first event claimed day 2, so this one finds it no longer expired. The score goes from 2
    // to 3 and must not reach 4.
    ActionManagerExtension::PostActionEvent(nullptr, ID::AdsSignInDay, ActionArgs{2});
    EXPECT_EQ(signIn->saveSignInDataObject.totalSignInScore, 3);
    // The banner's first box (need 2) opened.
    EXPECT_EQ(signIn->saveSignInDataObject.signInTotalRecord[0].state, State::Enable);
    EXPECT_TRUE(dialog->signInRewardBanner->rewardList[0]->rewardOut->activeSelf());
    // The text shows the score itself, 3, and not the need of the box that opened.
    EXPECT_EQ(dialog->signInRewardBanner->sliderText->text(), "3");
}

class StorePlay : public QuestsPlay {
  protected:
    // Opens the store and closes the talk that appears on top of it, so the tests work with the
    // store alone. The result is null if the store is not the active dialog of its type.
    MysticStoreDialog* Open() {
        UI()->ShowMysticStoreDialog();
        game::drive::Wait(0.2);
        // The store's first talk: the talk stand-in's pop-up, an open dialog that is closed here.
        if (BaseUI* talk = UI()->DialogOf(Type::PopTalk); talk && talk->gameObject()->activeSelf())
            UI()->CloseTalkDialog();
        return UI()->GetActiveDialogByType<MysticStoreDialog>(Type::MysticStore);
    }
    // Finds the first cell whose offer is paid in the given currency. The cell knows only its
    // offer's id, so the currency is looked up in the store table. Call it again after a restock,
    // which can bind the cells to other offers.
    MysticStoreItem* CellOf(MysticStoreDialog* d, GameData::E_Currency currency) {
        MysticStoreManager* m = MysticStoreManager::Instance();
        for (const auto& ref : d->mysticStoreItems)
            if (m->GetCfgMysticStoreById(ref->userStoreId)->currency() == currency) return ref.get();
        return nullptr;
    }
    // What the player holds of a goods.
    double Holding(int gid) {
        auto row = GoodsManager::Instance()->GetCfgGoodsById(gid);
        // Goods are kept in different places, so the balance is read where a purchase puts it.
        // Fishing cans and coins are wallet fields; a currency other than these two falls through
        // to the goods list.
        if (auto c = RewardRoad::CurrencyOf(row->type())) {
            if (*c == CfgGameData::E_Currency::FishingCan)
                return CurrencyManager::saveUserCurrency.FishCan.ToDouble();
            if (*c == CfgGameData::E_Currency::Coin)
                return CurrencyManager::saveUserCurrency.Coins.ToDouble();
        }
        // Ship boxes have their own store, and a box the player does not own has no entry, which
        // counts as 0.
        if (row->type() == GameData::E_GoodsType::PlaneBox) {
            auto box = GameSaveAndLoadManager::Instance()->GetBoxByGoodsId(gid);
            return box ? box->count : 0;
        }
        return GoodsManager::Instance()->GetUserGoodsById(gid)->count.ToDouble();
    }
};

// Buys one ruby offer and one octopus coin offer, and for each checks the charge, the goods, the
// points and the refusal of a second purchase.
TEST_F(StorePlay, BuyingChargesTheRightCurrencyCreditsTheAmountAndSellsTheCellOnce) {
    MysticStoreDialog* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(UI()->DialogOf(Type::PopTalk) && UI()->DialogOf(Type::PopTalk)->gameObject()->activeSelf());
    MysticStoreManager* m = MysticStoreManager::Instance();
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, eng::BigNumber(500));
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::OctopusCoin, eng::BigNumber(500));
    // The wallet is a function, not a number, because it is read both before the purchase and
    // after it.
    struct Case {
        GameData::E_Currency currency;
        std::function<double()> wallet;
    };
    for (const Case& c :
         {Case{GameData::E_Currency::Ruby, [] { return CurrencyManager::saveUserCurrency.Ruby.ToDouble(); }},
          Case{GameData::E_Currency::OctopusCoin,
               [] { return CurrencyManager::saveUserCurrency.OctopusCoins.ToDouble(); }}}) {
        MysticStoreItem* cell = CellOf(d, c.currency);
        ASSERT_NE(cell, nullptr);
        auto row = m->GetCfgMysticStoreById(cell->userStoreId);
        // The balance before the purchase, despite the name. With 500 in the wallet and a price of
        // 30, the check below expects 470.
        const double paid = c.wallet();
        const double held = Holding(row->goods()->id());
        const int score = m->saveMysticStore.TotalScore;
        // Each currency has its own button on the cell, and the active check below confirms that
        // the cell shows the one matching its offer.
        eng::Button* buy =
            c.currency == GameData::E_Currency::Ruby ? cell->rubyBtn.get() : cell->coinBtn.get();
        ASSERT_TRUE(buy->gameObject()->activeSelf());
        ASSERT_TRUE(buy->Click());
        EXPECT_DOUBLE_EQ(c.wallet(), paid - row->price());
        // The credited amount is calculated by AmountOf, so the test asks the same function
        // instead of repeating the rule. The small tolerance allows for rounding in doubles.
        EXPECT_NEAR(Holding(row->goods()->id()), held + MysticStoreManager::AmountOf(*row).ToDouble(), 1e-6);
        EXPECT_EQ(m->saveMysticStore.TotalScore, score + row->score());
        EXPECT_TRUE(cell->markImage->activeSelf());
        EXPECT_FALSE(cell->scoreImage->activeSelf());
        EXPECT_FALSE(buy->interactable());
        buy->Click();
        // The handlers are called directly as well, which goes past the disabled button: the item
        // itself has to refuse an offer that is sold.
        cell->OnRubyBtnClick();
        cell->OnCoinBtnClick();
        EXPECT_DOUBLE_EQ(c.wallet(), paid - row->price()) << "a sold cell cannot be bought again";
        // The counter shows the octopus coins left at once, not at the next opening.
        EXPECT_EQ(d->valueList[0]->text(),
                  ToStringWithComma(CurrencyManager::saveUserCurrency.OctopusCoins, false));
    }
    // The points' icons aim at the dialog's target; the octopus coins at its counter.
    EXPECT_EQ(HarbourLinks::FindTarget("targetGo"), d->targetGo->transform());
    // Flying icons find their end point by name, so these names must lead to this dialog's objects
    // while it is open.
    EXPECT_EQ(HarbourLinks::FindTarget("octopusCoinBtn"), d->octopusCoinBtn->transform());
    // The counter's add button only points to the octopus.
    ASSERT_TRUE(d->octopusCoinBtn->Click());
    game::drive::Wait(0.2);
    EXPECT_TRUE(ToastOnScreen(Localization::Get("Defeat the Giant Octopus to earn generous rewards!")));
}

TEST_F(StorePlay, TheAdButtonsFollowReadinessAndTheRestockAdKeepsPointsAndBoxes) {
    MysticStoreDialog* d = Open();
    ASSERT_NE(d, nullptr);
    // Gives the first rewarded video time to load; until one is ready the ad buttons stay off.
    game::drive::Wait(1.0);
    MysticStoreItem* ad = CellOf(d, GameData::E_Currency::AD);
    ASSERT_NE(ad, nullptr);
    EXPECT_TRUE(ad->adBtn->interactable());
    EXPECT_TRUE(d->refreshBtn->interactable());
    EXPECT_EQ(ad->rubyPriceText->text(), Localization::Get("Free"));

    // The ad offer bought for an ad.
    MysticStoreManager* m = MysticStoreManager::Instance();
    // The offer's id is kept instead of the cell, because the restock below may bind the cell to
    // another offer.
    const int row = ad->userStoreId;
    ASSERT_TRUE(ad->adBtn->Click());
    game::drive::Wait(2.0);
    // Disable is the store's state for a sold offer.
    EXPECT_EQ(m->GetUserMysticStoreByStoreId(row)->state, MysticStoreManager::E_StoreState::Disable);
    EXPECT_FALSE(ad->adBtn->interactable());
    const int score = m->saveMysticStore.TotalScore;
    EXPECT_GT(score, 0);

    // The restock ad: a day on the countdown again, points and boxes kept.
    Clock()->Advance(5000);
    ASSERT_TRUE(d->refreshBtn->Click());
    game::drive::Wait(2.0);
    // The store keeps the time of its next restock. The clock moved 5000 s before the ad, so
    // without a new stamp about 81400 s would remain; a full day shows that the restock restarted
    // it.
    EXPECT_NEAR(MysticStoreManager::GetMysticStoreRefreshTime() - Now(), 86400, 3);
    EXPECT_EQ(m->saveMysticStore.TotalScore, score);
    EXPECT_TRUE(d->refreshTimeText->text().find("23h59m") != std::string::npos) << d->refreshTimeText->text();
    // An ad purchase completing for an offer the restock removed does nothing.
    if (!m->GetUserMysticStoreByStoreId(row)) {
        // Posted only if the restock really dropped the offer. One still in stock could be bought
        // by this event, and its points would be added.
        ActionManagerExtension::PostActionEvent(nullptr, ID::AdsMysticStorePurchas, ActionArgs{row});
        EXPECT_EQ(m->saveMysticStore.TotalScore, score);
    }

    // Without a ready video the ad buttons wait.
    h.ads->script(eng::ads::Format::Rewarded).load = eng::ads::SimLoad::Never;
    // This click still uses the video loaded earlier. The script affects the load that follows it,
    // so after the restock no video is ready and both kinds of ad button go dark.
    ASSERT_TRUE(d->refreshBtn->Click());
    game::drive::Wait(1.0);
    EXPECT_FALSE(d->refreshBtn->interactable());
    EXPECT_FALSE(CellOf(d, GameData::E_Currency::AD)->adBtn->interactable());
}

// A newly loaded video switches ad buttons on again. This checks that the switch also looks at the
// offer's state, and that the restock button, which has no such state, does come back.
TEST_F(StorePlay, ASoldAdOfferStaysSoldWhenTheNextVideoLoads) {
    MysticStoreDialog* d = Open();
    ASSERT_NE(d, nullptr);
    game::drive::Wait(1.0);
    MysticStoreItem* ad = CellOf(d, GameData::E_Currency::AD);
    ASSERT_NE(ad, nullptr);
    ASSERT_TRUE(ad->adBtn->interactable());
    // The video after the one watched loads only when released.
    h.ads->script(eng::ads::Format::Rewarded).load = eng::ads::SimLoad::Held;
    ASSERT_TRUE(ad->adBtn->Click());
    game::drive::Wait(2.0);
    MysticStoreManager* m = MysticStoreManager::Instance();
    ASSERT_EQ(m->GetUserMysticStoreByStoreId(ad->userStoreId)->state,
              MysticStoreManager::E_StoreState::Disable);
    // The next load is being held, so no video is ready. Without this the release below would not
    // be a change from unready to ready.
    ASSERT_FALSE(AdsKit::Instance()->IsRewardedReady());
    h.ads->ReleaseLoads(eng::ads::Format::Rewarded);
    game::drive::Wait(1.0);
    ASSERT_TRUE(AdsKit::Instance()->IsRewardedReady());
    EXPECT_TRUE(d->refreshBtn->interactable()) << "the restock wants only a ready video";
    EXPECT_FALSE(ad->adBtn->interactable()) << "a loaded video lit a sold offer";
    EXPECT_TRUE(ad->markImage->activeSelf());
    const int shows = h.ads->shows(eng::ads::Format::Rewarded);
    // The click goes through the button and the next line goes straight to the handler; neither
    // may start a video for a sold offer.
    ad->adBtn->Click();
    ad->OnAdBtnClick();
    game::drive::Wait(2.0);
    EXPECT_EQ(h.ads->shows(eng::ads::Format::Rewarded), shows) << "a sold offer played a video";
}

// The banner and the boxes, over the three owners.
TEST_F(QuestsPlay, TheTrackWidgetsCapTheirBarTipPunchAndAskForTheFifthInterstitial) {
    // One row per screen that uses the shared banner. The banner is fetched by a function because
    // it can be found only once its dialog is open, and the score is a reference so that the test
    // can set it.
    struct Owner {
        const char* name;
        Type dialog;
        int cap;
        std::function<MilestoneRewardBanner*()> banner;
        std::function<int&()> score;
        std::function<void()> update;
        int level, draw, interstitials;  // the fifth box's case
    };
    // The last three numbers test both limits of the fifth box: level 5 with a draw of 50 gives
    // one interstitial, level 4 with 99 fails on the level, and level 5 with 49 fails on the draw.
    const std::vector<Owner> owners = {
        {"quests", Type::Quest, 100,
         [] { return UI()->GetActiveDialogByType<QuestPanel>(Type::Quest)->questRewardBanner.get(); },
         []() -> int& { return QuestManager::Instance()->userQuestList.TotalDailyScore; },
         [] { QuestManager::Instance()->UpdateDailyReward(); }, 5, 50, 1},
        {"sign-in", Type::SignIn, 100,
         [] { return UI()->GetActiveDialogByType<SignInDialog>(Type::SignIn)->signInRewardBanner.get(); },
         []() -> int& { return SignInManager::Instance()->saveSignInDataObject.totalSignInScore; },
         [] { SignInManager::Instance()->UpdateTotalReward(); }, 4, 99, 0},
        {"mystic store", Type::MysticStore, 250,
         [] {
             return UI()
                 ->GetActiveDialogByType<MysticStoreDialog>(Type::MysticStore)
                 ->mysticStoreRewardBanner.get();
         },
         []() -> int& { return MysticStoreManager::Instance()->saveMysticStore.TotalScore; },
         [] { MysticStoreManager::Instance()->UpdateMysticReward(); }, 5, 49, 0},
    };
    // The owners run in turn in one game, so each round has to put back what it changed: the
    // clock, the interstitial count and the open dialogs.
    for (const Owner& o : owners) {
        SCOPED_TRACE(o.name);
        UI()->ShowDialogByType(o.dialog);
        game::drive::Wait(0.2);
        if (BaseUI* talk = UI()->DialogOf(Type::PopTalk); talk && talk->gameObject()->activeSelf())
            UI()->CloseTalkDialog();
        MilestoneRewardBanner* banner = o.banner();
        ASSERT_NE(banner, nullptr);
        // A box below its need: its amount tip for about 1.5 s of frames, the wall clock stopped.
        MilestoneRewardBox* first = banner->rewardList[0].get();
        // Kept so it can be put back. Once the source is swapped, Clock() would return the stopped
        // one.
        auto clock = Clock();
        // The stopped clock starts at the same second, so the game sees no jump. The tip must then
        // time itself by frames, or it would stay up forever.
        eng::WallClock::SetSource(std::make_shared<eng::FakeWallClock>(clock->UtcSeconds(), 0));
        ASSERT_TRUE(first->rewardBtn->Click());
        EXPECT_TRUE(first->countTextBg->activeSelf());
        // The two waits enclose the tip's length: it is still there after 1.3 s and gone after
        // 1.65 s.
        game::drive::Wait(1.3);
        EXPECT_TRUE(first->countTextBg->activeSelf());
        game::drive::Wait(0.35);
        EXPECT_FALSE(first->countTextBg->activeSelf());
        eng::WallClock::SetSource(clock);

        // Past the cap: the bar and its text stop there, the score does not.
        o.score() = o.cap + 40;
        // The owner first works out which boxes the new score opens, and then InitData redraws the
        // banner from the result. In the other order the banner would still show the old states.
        o.update();
        banner->InitData();
        // With a cap of 100 the score is 140 and the text says "100"; for the store 290 is shown
        // as "250".
        EXPECT_EQ(banner->sliderText->text(), std::to_string(o.cap));
        EXPECT_EQ(o.score(), o.cap + 40);
        // The score is above the cap, so each box is open and unclaimed, which is when it jumps.
        for (const auto& box : banner->rewardList) EXPECT_TRUE(box->IsJumping());

        // The boxes before the fifth ask for nothing; a claimed box only punches.
        MilestoneRewardBox::interstitialDraw = [] { return 99; };
        // The draw is fixed at 99, high enough to pass the draw limit, so the count of 0 is not
        // due to an unlucky draw.
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(banner->rewardList[static_cast<size_t>(i)]->rewardBtn->Click());
        // A second click on the fourth box, which the loop has just claimed. It is accepted and
        // starts a tween.
        ASSERT_TRUE(banner->rewardList[3]->rewardBtn->Click());
        EXPECT_EQ(interstitials, 0);
        EXPECT_TRUE(eng::Tweens::IsTweening(banner->rewardList[3]->transform()));
        // The fifth box: an interstitial from level 5 with a draw of 50 or more.
        PlayerManager::Instance()->SetPlayerLevel(o.level);
        // The number is copied into the function, because the static hook stays set after this
        // pass of the loop ends.
        MilestoneRewardBox::interstitialDraw = [d = o.draw] { return d; };
        ASSERT_TRUE(banner->rewardList[4]->rewardBtn->Click());
        EXPECT_EQ(interstitials, o.interstitials);
        // Cleared for the next owner, whose checks expect the count to start at 0.
        interstitials = 0;
        // That claim restarted the track at 0 with closed boxes.
        EXPECT_EQ(o.score(), 0);
        // Claiming the fifth box closes the whole row again, including the four boxes claimed
        // before it.
        for (const auto& box : banner->rewardList) EXPECT_FALSE(box->rewardOut->activeSelf());
        UI()->CloseAllDialog();
        // Lets the closed dialog settle before the next owner's dialog is opened.
        game::drive::Wait(0.3);
    }
}

}  // namespace
