// The exchange map in the running game on the fake wall clock: real merges light a node and the
// button's red dot, the node pop-ups (requirement, claim, locked), the cats (a locked node's toast,
// a gift, their return strictly after 12 hours, the white cat's two talks) and a map whose nodes are
// all unlocked, after a restart.
#include <gtest/gtest.h>

#include "data/config/TalkGameData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/EarningManager.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/FuncOpenUI.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/RewardRoad.h"
#include "engine/render/Camera.h"
#include "events/ExchangeManager.h"
#include "events/HelpCat.h"
#include "events/RewardIcons.h"
#include "events/SimpleExchangeDialog.h"
#include "framework/ui/ToastPanel.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIOutlets.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneGo.h"
#include "support/GameHarness.h"

namespace {

using E = GameData::E_Activity;
using S = ExchangeManager::E_RewardState;
using Saves = GameSaveAndLoadManager;
using Group = TalkGameData::E_TalkGroup;

double Now() { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }
ParkingPlaceGo* Berth(int id) { return ParkingManager::Instance()->GetParkingPlaceGoById(id); }
eng::Vec2 ScreenOf(eng::Vec3 world) { return eng::Camera::MainWorldToScreen(world); }

void Merge(int from, int onto) {
    game::drive::Drag(ScreenOf(Berth(from)->HoldPosition()), ScreenOf(Berth(onto)->HoldPosition()), 0.3);
    game::drive::Wait(0.8);
    UIManager::Instance()->CloseAllDialog();  // the new-ship dialog
}

FuncOpenUI* ButtonOf(E type) {
    for (const auto& ref : FuncOpenManager::Instance()->FuncBtnGoList)
        if (FuncOpenUI* b = ref.get(); b && b->dialogType == type) return b;
    return nullptr;
}
bool RedDot(E type) {
    FuncOpenUI* b = ButtonOf(type);
    return b && b->MsgImg && b->MsgImg->activeSelf();
}

bool ToastOnScreen(const std::string& text) {
    for (ToastTheme* t : eng::Object::FindObjectsOfType<ToastTheme>())
        if (t->infoText && t->infoText->text() == text) return true;
    return false;
}

class ExchangeMap : public ::testing::Test {
  protected:
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        ASSERT_TRUE(h.StartToHarbour());
        game::drive::Wait(0.5);
        // The talks the map and the cats ask for, as the talk stand-in is asked.
        realHasTalk = UIOutlets::HasTalk;
        UIOutlets::HasTalk = [this](Group g) {
            talks.push_back(g);
            return realHasTalk && realHasTalk(g);
        };
        HelpCat::draw = [this] { return nextDraw; };
        realInterstitial = UIOutlets::ShowInterstitial;
        UIOutlets::ShowInterstitial = [this] { ++interstitials; };
    }
    void TearDown() override {
        UIOutlets::HasTalk = realHasTalk;
        HelpCat::draw = nullptr;
        UIOutlets::ShowInterstitial = realInterstitial;
        CurrencyManager::ResetStaticsForPlayMode();
    }

    // Opens the map (its fill runs at once, at the clock's time then), closes its talk.
    SimpleExchangeDialog* OpenMap() {
        openedAt = Now();
        UIManager::Instance()->ShowDialogByType(E::SimpleExchange);
        game::drive::Wait(0.2);
        UIManager::Instance()->CloseTalkDialog();  // the map's own talk, a pop-up over it
        game::drive::Wait(0.1);
        return UIManager::Instance()->GetActiveDialogByType<SimpleExchangeDialog>(E::SimpleExchange);
    }
    void CloseMap() {
        UIManager::Instance()->CloseAllDialog();
        game::drive::Wait(0.1);
    }
    static void RedDotsLookAgain() {
        ActionManagerExtension::PostActionEvent(nullptr, ActionEnums::ActionID::UpdateButtonMsgImageState,
                                                ActionArgs{E::SimpleExchange});
    }
    HelpCat* Cat(SimpleExchangeDialog* map, int index) {
        for (const auto& ref : map->helpCatList)
            if (HelpCat* c = ref.get(); c && c->index == index) return c;
        return nullptr;
    }

    GameHarness h;
    std::function<bool(Group)> realHasTalk;
    std::vector<Group> talks;
    int nextDraw = 50;
    int interstitials = 0;
    std::function<void()> realInterstitial;
    double openedAt = 0;
};

}  // namespace

TEST_F(ExchangeMap, MergesLightANodeWhosePopUpClaimsItAndLockedNodesOnlyTell) {
    ExchangeManager* model = ExchangeManager::Instance();
    // A drift bottle brings the map's button; the cats are not due, so no dot yet.
    FxManager::Instance()->FxGetGoods(GoodsManager::Instance()->GetCfgGoodsById(8), eng::BigNumber(1),
                                      {0, 0, 0}, FxManager::E_FXType::Fly);
    Saves::SetMapCatRefreshTime(Now() + 1000);
    Saves::SetCatFishingRefresh(Now() + 1000);
    RedDotsLookAgain();
    game::drive::Wait(0.9);
    ASSERT_NE(ButtonOf(E::SimpleExchange), nullptr);
    EXPECT_FALSE(RedDot(E::SimpleExchange));

    // Four level-1 ships merged into a level-3 one: node 1 (a level-3 ship) opens with the dot.
    RewardRoad::CreditCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(1e9));
    for (int i = 0; i < 3; ++i) GroundManager::Instance()->ButtonBuyNewPlane(1, false);
    game::drive::Wait(0.3);
    Merge(1, 2);
    Merge(0, 3);
    EXPECT_EQ(model->GetUserExchangeById(E::SimpleExchange, 101)->preRewardState, S::Disable);
    Merge(2, 3);
    ASSERT_EQ(PlayerManager::Instance()->GetUnlockedPlaneId(), 3);
    EXPECT_EQ(model->GetUserExchangeById(E::SimpleExchange, 101)->preRewardState, S::Enable);
    EXPECT_TRUE(RedDot(E::SimpleExchange));

    SimpleExchangeDialog* map = OpenMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(talks.front(), Group::SimpleExchange);
    EXPECT_EQ(map->score->text(), "3/6") << "toward the first locked node";
    SimpleExchangeItem* first = map->itemList[0].get();
    SimpleExchangeItem* second = map->itemList[1].get();
    EXPECT_EQ(first->index, 101);
    EXPECT_TRUE(first->enableLight->activeSelf());
    EXPECT_FALSE(first->claimMark->activeSelf());
    EXPECT_TRUE(first->idlePlaying);
    EXPECT_EQ(first->itemIcon->color().r, 1);
    EXPECT_FALSE(second->enableLight->activeSelf());
    EXPECT_FALSE(second->idlePlaying);
    EXPECT_EQ(second->itemIcon->color().r, 0) << "a locked node is a silhouette";
    EXPECT_EQ(second->planeLevel->text(), "6");
    EXPECT_NEAR(map->mapView->normalizedPosition().x, 0.5f, 0.01);
    EXPECT_NEAR(map->mapView->normalizedPosition().y, 0, 0.01);

    // The lit node's pop-up: its requirement and a claim that flies from the pop-up and closes it.
    ExchangePop* pop = map->exchangePop.get();
    first->itemBtn->Click();
    ASSERT_TRUE(pop->gameObject()->activeSelf());
    EXPECT_EQ(pop->desc->text(), "Requires a Lv.3 ship.");
    EXPECT_TRUE(pop->claimBtn->gameObject()->activeSelf());
    EXPECT_FALSE(pop->claimText->activeSelf());
    EXPECT_EQ(rewardicons::Under(pop->rewardParent.get()).size(), 2u);
    const double rubies = CurrencyManager::saveUserCurrency.Ruby.ToDouble();
    pop->claimBtn->Click();
    EXPECT_DOUBLE_EQ(CurrencyManager::saveUserCurrency.Ruby.ToDouble() - rubies, 5);
    EXPECT_FALSE(pop->gameObject()->activeSelf());
    EXPECT_TRUE(first->claimMark->activeSelf());
    EXPECT_FALSE(first->enableLight->activeSelf());
    EXPECT_FALSE(RedDot(E::SimpleExchange));
    game::drive::Wait(0.8);

    // A claimed node ignores taps; a locked one tells its level without a claim button.
    first->itemBtn->Click();
    EXPECT_FALSE(pop->gameObject()->activeSelf());
    second->itemBtn->Click();
    ASSERT_TRUE(pop->gameObject()->activeSelf());
    EXPECT_EQ(pop->desc->text(), "Requires a Lv.6 ship.");
    EXPECT_FALSE(pop->claimBtn->gameObject()->activeSelf());
    EXPECT_TRUE(pop->claimText->activeSelf());
    pop->bgBtn->Click();
    EXPECT_FALSE(pop->gameObject()->activeSelf());
}

TEST_F(ExchangeMap, CatsGiveTheirGiftsLeaveAndComeBackStrictlyAfterTwelveHours) {
    ExchangeManager* model = ExchangeManager::Instance();
    model->GetUserExchangeById(E::SimpleExchange, 101)->preRewardState = S::Enable;
    SimpleExchangeDialog* map = OpenMap();
    ASSERT_NE(map, nullptr);
    const double opened = openedAt;
    EXPECT_DOUBLE_EQ(Saves::GetMapCatRefreshTime(), opened + 43200) << "the first opening sets the return";

    // By a locked node (node 4, a level-12 ship) the cat only tells.
    HelpCat* locked = Cat(map, 2);
    ASSERT_NE(locked, nullptr);
    locked->catBtn->Click();
    game::drive::Wait(0.1);
    EXPECT_TRUE(ToastOnScreen("Requires a Lv.12 ship."));
    EXPECT_TRUE(locked->gameObject()->activeSelf());

    // By the open node: 300 s of offline coins at level 1, an interstitial asked for a draw of 30.
    HelpCat* cat = Cat(map, 1);
    ASSERT_NE(cat, nullptr);
    const double coins = CurrencyManager::saveUserCurrency.Coins.ToDouble();
    const double rate = EarningManager::Instance()->OfflineEarning().ToDouble();
    nextDraw = 30;
    cat->catBtn->Click();
    EXPECT_NEAR(CurrencyManager::saveUserCurrency.Coins.ToDouble() - coins, 300 * rate, 1e-6 * 300 * rate);
    EXPECT_EQ(interstitials, 1);
    EXPECT_FALSE(cat->gameObject()->activeSelf());
    EXPECT_FALSE(Saves::GetMapCatState(1));
    CloseMap();

    // Exactly 12 hours on the cat is still away (its time is not before now); just after, back.
    game::AdvanceWallClock(opened + 43200 - Now());
    map = OpenMap();
    EXPECT_FALSE(Cat(map, 1)->gameObject()->activeSelf());
    CloseMap();
    game::AdvanceWallClock(opened + 43200.5 - Now());
    map = OpenMap();
    EXPECT_TRUE(Cat(map, 1)->gameObject()->activeSelf());
    EXPECT_DOUBLE_EQ(Saves::GetMapCatRefreshTime(), openedAt + 43200);
    CloseMap();
}

TEST_F(ExchangeMap, TheWhiteCatFishesOnceInTwelveHours) {
    SimpleExchangeDialog* map = OpenMap();
    ASSERT_NE(map, nullptr);
    HelpCat* white = Cat(map, 0);
    ASSERT_NE(white, nullptr);
    ASSERT_TRUE(white->IsWhiteCat());
    EXPECT_TRUE(white->PopHelp->activeSelf()) << "a fishing talk is ready";
    talks.clear();
    white->catBtn->Click();
    UIManager::Instance()->CloseTalkDialog();
    const double fished = Now();
    EXPECT_DOUBLE_EQ(Saves::GetCatFishingRefresh(), fished + 43200);
    EXPECT_FALSE(white->PopHelp->activeSelf());
    white->catBtn->Click();
    UIManager::Instance()->CloseTalkDialog();
    EXPECT_EQ(talks, (std::vector<Group>{Group::WhiteCatFishing, Group::WhiteCatIdle}));
    EXPECT_TRUE(white->gameObject()->activeSelf()) << "the white cat never leaves";

    // Ready again at exactly 12 hours.
    game::AdvanceWallClock(fished + 43200 - Now());
    talks.clear();
    white->catBtn->Click();
    UIManager::Instance()->CloseTalkDialog();
    EXPECT_EQ(talks, (std::vector<Group>{Group::WhiteCatFishing}));
}

TEST_F(ExchangeMap, AMapWithEveryNodeUnlockedStillWorksAfterARestart) {
    ExchangeManager* model = ExchangeManager::Instance();
    for (const auto& node : model->saveExchange.SimpleExchangesList)
        node->preRewardState = node->midRewardState = node->advRewardState = S::Enable;
    model->SaveData();
    Saves::SetMapCatRefreshTime(Now() - 1);
    Saves::SetCatFishingRefresh(Now() + 100000);
    ASSERT_TRUE(h.Restart(0));
    game::drive::Wait(0.5);
    UIOutlets::HasTalk = realHasTalk;
    model = ExchangeManager::Instance();
    EXPECT_EQ(model->GetTopUserExchange(E::SimpleExchange), nullptr);

    SimpleExchangeDialog* map = OpenMap();
    ASSERT_NE(map, nullptr);
    // The nodes bound and tappable: the fifth opens its own pop-up.
    SimpleExchangeItem* fifth = map->itemList[4].get();
    EXPECT_EQ(fifth->index, 105);
    fifth->itemBtn->Click();
    ASSERT_TRUE(map->exchangePop->gameObject()->activeSelf());
    EXPECT_EQ(map->exchangePop->index, 105);
    EXPECT_EQ(map->exchangePop->desc->text(), "Requires a Lv.15 ship.");
    map->exchangePop->CloseDialog();
    EXPECT_NEAR(map->mapView->normalizedPosition().y, 0, 0.01);
    // The cats came back and the map renewed their time.
    EXPECT_DOUBLE_EQ(Saves::GetMapCatRefreshTime(), openedAt + 43200);
    // Claim every node: the dot clears once nothing is left and the cats are not due.
    for (const auto& node : model->saveExchange.SimpleExchangesList)
        model->GetExchangePreRewards(E::SimpleExchange, node->exchangeId, nullptr);
    EXPECT_TRUE(model->IsAllActRewardClaimed(E::SimpleExchange));
    EXPECT_FALSE(RedDot(E::SimpleExchange));
}
