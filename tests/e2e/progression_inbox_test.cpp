// The reward inbox in the real game: the pop-up of a handed-out packet grants it once, by the claim
// or by the close button, and a packet left by the background stays in the inbox, where its row
// opens the same pop-up, directly or after a video. Fish and goods are credited at the claim.
#include <gtest/gtest.h>

#include <cmath>

#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "engine/core/Time.h"
#include "engine/platform/AdsSim.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/UiTestKit.h"
#include "framework/ui/ItemGo.h"
#include "framework/ui/PopupDialog.h"
#include "framework/ui/UIManager.h"
#include "progression/MissingRewardDialog.h"
#include "progression/PopRewardDialog.h"
#include "services/ads/AdsKit.h"
#include "support/GameHarness.h"
#include "support/HarnessAds.h"

namespace {

using Type = GameData::E_Activity;
using eng::BigNumber;

constexpr int kRareBox = 301;
constexpr int kFish = 1;

double Rubies() { return CurrencyManager::saveUserCurrency.Ruby.ToDouble(); }
GameSaveAndLoadManager* Saves() { return GameSaveAndLoadManager::Instance(); }
size_t InboxSize() { return Saves()->saveLostRewardData.lostRewardStuffList.size(); }
double FishInDepot() { return Saves()->GetDepotFishCountById(kFish).ToDouble(); }
int RareBoxes() {
    // There may be no entry for this box yet; that counts as zero, so the tests can compare stock
    // before and after a claim either way.
    GiftBoxPtr box = Saves()->GetBoxByGoodsId(kRareBox);
    return box ? box->count : 0;
}
// Accepts null, so the result of a dialog lookup can be passed in directly whether the dialog is
// missing, hidden or open.
bool Shown(const BaseUI* d) { return d && d->gameObject()->activeInHierarchy(); }

// A packet of `rubies` rubies, `boxes` rare gift boxes and `fish` fish.
RewardStuffListPtr Packet(int rubies, int boxes, int fish) {
    // The order is fixed: rubies at 0, boxes at 1, fish at 2. A zero amount still adds its entry,
    // so Packet(1, 0, 0) fills three cells. Only the fish entry puts a fish id in the first
    // argument; the others pass 0 there.
    auto list = std::make_shared<RewardStuffList>();
    list->push_back(std::make_shared<User_RewardStuff>(0, 2, BigNumber(rubies)));
    list->push_back(std::make_shared<User_RewardStuff>(0, kRareBox, BigNumber(boxes)));
    list->push_back(std::make_shared<User_RewardStuff>(kFish, 99, BigNumber(fish)));
    return list;
}

// A handed-out packet becomes an entry in the saved inbox and opens a pop-up that refers to the
// entry by index. Claiming credits the goods and removes the entry, which shifts the later indexes
// down; closing by the background leaves it stored. The tests follow the wallet, box stock, depot
// and inbox size through these steps.
class ProgressionInbox : public ::testing::Test {
  protected:
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        h.configureAds = harnessads::RewardedWatched();
        ASSERT_TRUE(h.StartToSettledHarbour());
        // Start-up may have left entries, and the tests count from an empty inbox. The empty list
        // is saved and the inbox button is told to check again, so save and screen agree with it.
        Saves()->saveLostRewardData.lostRewardStuffList.clear();
        Saves()->SaveLostReward();
        UIManager::Instance()->CheckPopLostRewardBtn();
        game::drive::Frames(2);
    }
    void TearDown() override {
        h.Stop();
        CurrencyManager::ResetStaticsForPlayMode();
    }
    // May return the dialog after it was closed, so use Shown(Pop()) to tell whether the pop-up is
    // open.
    static PopRewardDialog* Pop() {
        return UIManager::Instance()->GetActiveDialogByType<PopRewardDialog>(Type::PopRewards);
    }
    static MissingRewardDialog* InboxDialog() {
        return UIManager::Instance()->GetActiveDialogByType<MissingRewardDialog>(Type::LostReward);
    }
    static eng::Button* InboxButton() { return UIManager::Instance()->FeatureButton(Type::LostReward); }
    // The inbox dialog's rows by index.
    static std::vector<MissingRewardItem*> Rows() {
        // The pointers belong to the list's live cells, which are refilled as entries go. Call
        // this again after every claim instead of keeping an earlier result.
        std::vector<MissingRewardItem*> rows;
        auto* list = InboxDialog()->loopScrollView->GetComponent<eng::RecyclingList>();
        for (const auto& [i, cell] : list->liveCells())
            if (auto* row = cell ? cell->GetComponent<MissingRewardItem>() : nullptr) rows.push_back(row);
        return rows;
    }
    // Hands out a packet and leaves its pop-up by the background: it waits in the inbox.
    void Leave(const RewardStuffListPtr& packet) {
        // A new entry goes to the end of the inbox, so repeated calls keep their order: the first
        // packet left has the lowest index.
        Saves()->AddPopRewardList(Type::TimePotions, packet);
        game::drive::Frames(2);
        ASSERT_TRUE(Shown(Pop()));
        uikit::TapCorner(Pop()->bgCloseBtn->gameObject());
        game::drive::Frames(2);
        ASSERT_FALSE(Shown(Pop()));
    }
    GameHarness h;
};

TEST_F(ProgressionInbox, AClaimThenACloseGrantsThePacketOnceAtTheClaim) {
    const double rubies = Rubies();
    const int boxes = RareBoxes();
    const double fish = FishInDepot();
    Saves()->AddPopRewardList(Type::TimePotions, Packet(7, 2, 30));
    game::drive::Frames(2);
    PopRewardDialog* pop = Pop();
    ASSERT_TRUE(Shown(pop));
    // SetUp emptied the inbox, so the new packet is entry 0.
    EXPECT_EQ(pop->index, 0);
    // The lists are compared as pointers: the pop-up must share the entry's list and not hold a
    // copy.
    EXPECT_EQ(pop->rewardList, Saves()->saveLostRewardData.lostRewardStuffList[0]->rewardStuffList)
        << "the entry's own list";
    // The cells show the packet.
    auto* list = pop->loopScrollView->GetComponent<eng::RecyclingList>();
    ASSERT_EQ(list->totalCount(), 3);
    EXPECT_EQ(list->CellAt(2)->GetComponent<ItemGo>()->countTxt->text(), "30");

    uikit::Tap(pop->claimBtn->gameObject());
    // At once: the wallet, the box stock and the depot; the entry is gone.
    EXPECT_DOUBLE_EQ(Rubies(), rubies + 7);
    EXPECT_EQ(RareBoxes(), boxes + 2);
    EXPECT_DOUBLE_EQ(FishInDepot(), fish + 30);
    EXPECT_EQ(InboxSize(), 0u);
    EXPECT_FALSE(Shown(pop));
    // A second press in the same showing, by either button, grants nothing.
    pop->GetReward();
    pop->closeBtn->onClick.Invoke(pop->closeBtn->gameObject(), "test");
    // Gives the reward icons time to land; if their arrival credited anything, the totals below
    // would be too high.
    game::drive::Wait(1);
    EXPECT_DOUBLE_EQ(Rubies(), rubies + 7);
    EXPECT_EQ(RareBoxes(), boxes + 2);
    EXPECT_DOUBLE_EQ(FishInDepot(), fish + 30);
}

TEST_F(ProgressionInbox, TheCloseButtonClaimsTooTheBackgroundKeepsTheEntry) {
    const double rubies = Rubies();
    Leave(Packet(3, 1, 5));
    EXPECT_DOUBLE_EQ(Rubies(), rubies) << "the background only closes";
    ASSERT_EQ(InboxSize(), 1u);
    // The inbox button is brought up to date by a periodic check, so the test waits one whole
    // period and a small margin.
    game::drive::Wait(UIManager::kInboxCheckSeconds + 0.1);
    EXPECT_TRUE(InboxButton()->gameObject()->activeSelf());

    // Open again from the inbox; its close button claims (once, though two listeners hear it).
    UIManager::Instance()->ShowPopRewardsDialog(0);
    game::drive::Frames(2);
    ASSERT_TRUE(Shown(Pop()));
    auto* scroll = Pop()->loopScrollView->GetComponent<eng::ScrollRect>();
    eng::Transform* firstCell = scroll->content()->transform()->GetChild(0);
    const eng::Vec3 shownAt = firstCell->position();
    // The cell must be away from the origin, or a position reset to zero on closing would pass the
    // comparison below unnoticed.
    ASSERT_GT(std::abs(shownAt.x) + std::abs(shownAt.y), 1.f);
    uikit::Tap(Pop()->closeBtn->gameObject());
    // The flights started from the cells, which keep their place in the hidden dialog.
    EXPECT_EQ(firstCell->position(), shownAt);
    EXPECT_DOUBLE_EQ(Rubies(), rubies + 3);
    EXPECT_EQ(InboxSize(), 0u);
    EXPECT_FALSE(Shown(Pop()));
    game::drive::Frames(2);
    EXPECT_FALSE(InboxButton()->gameObject()->activeSelf());
}

TEST_F(ProgressionInbox, TheBackKeyAsksToQuitAndTheEntryStays) {
    const double rubies = Rubies();
    Saves()->AddPopRewardList(Type::TimePotions, Packet(3, 1, 5));
    game::drive::Frames(2);
    ASSERT_TRUE(Shown(Pop()));
    // Back must raise the quit question and not close or claim the pop-up; cancelling then leaves
    // both the entry and the rubies untouched.
    game::drive::Back();
    PopupDialog* quit = UIManager::Instance()->popupDialog.get();
    ASSERT_TRUE(Shown(quit));
    game::drive::Wait(0.5);
    uikit::Tap(quit->cancelButton->gameObject());
    EXPECT_FALSE(Shown(quit));
    EXPECT_EQ(InboxSize(), 1u);
    EXPECT_DOUBLE_EQ(Rubies(), rubies);
}

TEST_F(ProgressionInbox, ThePanelFitsThePacketAndABadIndexClosesAtOnce) {
    struct Case {
        int rewards;
        float height;
    };
    // The rows hold four rewards, so 1 and 4 need one row and the 300 panel, while 5 and 8 need
    // two rows and the 400 panel. With 9 a third row is needed, but the height stays at 400.
    for (Case c : {Case{1, 300}, Case{4, 300}, Case{5, 400}, Case{8, 400}, Case{9, 400}}) {
        auto packet = std::make_shared<RewardStuffList>();
        for (int i = 0; i < c.rewards; ++i)
            packet->push_back(std::make_shared<User_RewardStuff>(0, 2, BigNumber(1)));
        Leave(packet);
        // Nothing is claimed in this loop, so the inbox grows by one each round and the newest
        // packet is last: index 0 in the first round, 4 in the fifth.
        UIManager::Instance()->ShowPopRewardsDialog(static_cast<int>(InboxSize()) - 1);
        game::drive::Frames(1);
        EXPECT_EQ(eng::RectOf(Pop()->dialog.get())->sizeDelta(), (eng::Vec2{580, c.height})) << c.rewards;
        // Two rows of four fit the taller panel: every reward of up to eight is in sight, none
        // under another.
        auto* list = Pop()->loopScrollView->GetComponent<eng::RecyclingList>();
        // Corner 0 is the bottom left and corner 2 the top right, so these two are enough to test
        // that a cell lies inside the view.
        eng::Vec3 view[4];
        eng::RectOf(Pop()->loopScrollView.get())->GetWorldCorners(view);
        // Holds the bottom-left corners of the cells checked so far. The cells are equal in size,
        // so two with the same corner within 0.01 would cover each other.
        std::vector<std::pair<float, float>> seen;
        // Stops at eight because the ninth reward belongs to a third row, which the panel does not
        // have to show without scrolling.
        for (int i = 0; i < std::min(c.rewards, 8); ++i) {
            SCOPED_TRACE(i);
            eng::Object* cell = list->CellAt(i);
            ASSERT_NE(cell, nullptr);
            eng::Vec3 at[4];
            eng::RectOf(cell)->GetWorldCorners(at);
            EXPECT_GE(at[0].x, view[0].x - 0.01f);
            EXPECT_GE(at[0].y, view[0].y - 0.01f);
            EXPECT_LE(at[2].x, view[2].x + 0.01f);
            EXPECT_LE(at[2].y, view[2].y + 0.01f);
            for (const auto& [x, y] : seen)
                EXPECT_FALSE(std::abs(x - at[0].x) < 0.01f && std::abs(y - at[0].y) < 0.01f) << "overlaps";
            seen.emplace_back(at[0].x, at[0].y);
        }
        UIManager::Instance()->CloseDialogByType(Type::PopRewards);
    }
    const size_t entries = InboxSize();
    const double rubies = Rubies();
    // The five entries have indexes 0 to 4, so -1 and 5 are the nearest invalid values on either
    // side. Each must close the pop-up without touching an entry.
    for (int bad : {-1, static_cast<int>(entries)}) {
        UIManager::Instance()->ShowPopRewardsDialog(bad);
        game::drive::Frames(1);
        EXPECT_FALSE(Shown(Pop())) << bad;
    }
    EXPECT_EQ(InboxSize(), entries);
    EXPECT_DOUBLE_EQ(Rubies(), rubies);
}

TEST_F(ProgressionInbox, APacketHandedOutWhileThePopUpIsOpenWaitsInTheInbox) {
    Saves()->AddPopRewardList(Type::TimePotions, Packet(1, 0, 0));
    game::drive::Frames(1);
    // The second packet arrives while the first is showing. It must be stored behind it, without
    // taking over the pop-up or its index.
    Saves()->AddPopRewardList(Type::PopTalk, Packet(2, 0, 0));
    game::drive::Frames(1);
    EXPECT_EQ(Pop()->index, 0) << "the open pop-up keeps its entry";
    const double rubies = Rubies();
    uikit::Tap(Pop()->claimBtn->gameObject());
    EXPECT_DOUBLE_EQ(Rubies(), rubies + 1);
    // The claim removed entry 0, so the second packet has moved to the front; its first reward is
    // the 2 rubies.
    ASSERT_EQ(InboxSize(), 1u);
    EXPECT_DOUBLE_EQ(
        (*Saves()->saveLostRewardData.lostRewardStuffList[0]->rewardStuffList)[0]->count.ToDouble(), 2);
}

TEST_F(ProgressionInbox, InboxRowsClaimShrinkAndRenumberUntilTheInboxIsEmpty) {
    // Leaves packets of 1, 2 and 3 rubies at indexes 0, 1 and 2, so each amount tells which packet
    // a row or claim belongs to.
    for (int i = 1; i <= 3; ++i) Leave(Packet(i, 0, 0));
    // Plus one with a name and more rewards than a row shows.
    auto big = std::make_shared<RewardStuffList>();
    for (int i = 0; i < 6; ++i) big->push_back(std::make_shared<User_RewardStuff>(0, 2, BigNumber(10)));
    // Built by hand and put straight into the saved list, because handed-out packets have no name.
    // It becomes entry 3 and is worth 6 times 10, or 60 rubies.
    auto named = std::make_shared<User_LostRewardStuff>();
    named->name = "SeasonPass";
    named->time = "2027-01-04 09:00:00";
    named->rewardStuffList = big;
    Saves()->saveLostRewardData.lostRewardStuffList.push_back(named);
    UIManager::Instance()->ShowPopLostRewardsDialog();
    game::drive::Frames(2);
    ASSERT_TRUE(Shown(InboxDialog()));
    EXPECT_FALSE(InboxDialog()->noMoreText->gameObject()->activeSelf());
    std::vector<MissingRewardItem*> rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]->titleText->text(), "") << "packets handed out carry no name";
    EXPECT_EQ(rows[3]->titleText->text(), "SeasonPass");
    EXPECT_EQ(rows[3]->timeText->text(), "2027-01-04 09:00:00");
    EXPECT_TRUE(rows[3]->moreIcon->activeSelf());
    EXPECT_FALSE(rows[0]->moreIcon->activeSelf());
    // A row of one packet of three shows three cells.
    int shownCells = 0;
    for (const auto& c : rows[0]->itemGoList) shownCells += c->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(shownCells, 3);

    // Claim the second row: the list shrinks, and the row that was third is now second.
    double rubies = Rubies();
    // Row 1 holds the 2 rubies. After its claim the packets of 1, 3 and 60 rubies have indexes 0,
    // 1 and 2.
    uikit::Tap(rows[1]->claimBtn->gameObject());
    game::drive::Frames(1);
    ASSERT_TRUE(Shown(Pop()));
    uikit::Tap(Pop()->claimBtn->gameObject());
    game::drive::Frames(2);
    EXPECT_DOUBLE_EQ(Rubies(), rubies + 2);
    rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    // Both the index and the content must move. A row that kept its old index would open the
    // pop-up for the wrong entry.
    EXPECT_EQ(rows[1]->index, 1);
    EXPECT_EQ(rows[1]->itemGoList[0]->countTxt->text(), "3");

    // The video claim opens the same pop-up; the video grants nothing of its own.
    ASSERT_TRUE(AdsKit::Instance()->IsRewardedReady());
    rubies = Rubies();
    const int videos = h.ads->shows(eng::ads::Format::Rewarded);
    uikit::Tap(rows[2]->AdclaimBtn->gameObject());
    game::drive::Wait(1);
    EXPECT_EQ(h.ads->shows(eng::ads::Format::Rewarded), videos + 1);
    ASSERT_TRUE(Shown(Pop()));
    EXPECT_EQ(Pop()->index, 2);
    // After the video the balance is still unchanged; the 60 rubies come only with the claim in
    // the pop-up.
    EXPECT_DOUBLE_EQ(Rubies(), rubies);
    uikit::Tap(Pop()->claimBtn->gameObject());
    EXPECT_DOUBLE_EQ(Rubies(), rubies + 60);
    // An empty completion is ignored.
    ActionManagerExtension::PostActionEvent(nullptr, ActionEnums::ActionID::AdsLostRewards, ActionArgs{});
    // The completion was posted by hand with no arguments, so it names no entry. One frame is
    // enough to show that it opens no pop-up.
    game::drive::Frames(1);
    EXPECT_FALSE(Shown(Pop()));

    // The last two.
    for (int left = 2; left > 0; --left) {
        rows = Rows();
        ASSERT_EQ(rows.size(), static_cast<size_t>(left));
        uikit::Tap(rows[0]->claimBtn->gameObject());
        game::drive::Frames(1);
        uikit::Tap(Pop()->claimBtn->gameObject());
        game::drive::Frames(2);
    }
    EXPECT_EQ(InboxSize(), 0u);
    // With no entries left the list must drop its last row, show the empty text and hide the inbox
    // button.
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(InboxDialog()->noMoreText->gameObject()->activeSelf());
    EXPECT_FALSE(InboxButton()->gameObject()->activeSelf());
}

TEST_F(ProgressionInbox, AClaimFollowedByAQuitKeepsTheGoodsAndDropsTheEntry) {
    const double rubies = Rubies();
    const int boxes = RareBoxes();
    const double fish = FishInDepot();
    Saves()->AddPopRewardList(Type::TimePotions, Packet(4, 3, 11));
    game::drive::Frames(2);
    uikit::Tap(Pop()->claimBtn->gameObject());
    game::drive::Wait(0.3);  // the icons are still flying
    // Restarting in mid-flight shows that the goods and the removal of the entry were saved at the
    // claim. If either waited for the icons, the goods would be lost or the packet could be
    // claimed twice.
    ASSERT_TRUE(h.Restart(5));
    EXPECT_DOUBLE_EQ(Rubies(), rubies + 4);
    EXPECT_EQ(RareBoxes(), boxes + 3);
    EXPECT_DOUBLE_EQ(FishInDepot(), fish + 11);
    EXPECT_EQ(InboxSize(), 0u);
}

}  // namespace
