// The ruby shop's free panel on its own tables: what it shows and what a completed video pays, by
// the reward rule (earn-time rows times the level's offline rate, plus their extra).
#include <gtest/gtest.h>

#include "data/state/CurrencyManager.h"
#include "data/state/EarningManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Analytics.h"
#include "engine/ui/Text.h"
#include "progression/RubyShopDialog.h"
#include "progression/ShopManager.h"
#include "tests/data/StateFixture.h"

namespace {

using namespace statefixture;
using Action = ActionEnums::ActionID;

constexpr int kRubyGoods = 302;
// Reward row 5 pays this box, and Boxes() reads how many of it the save holds.
constexpr int kRareBox = 301;

// Builds a shop of three free rows whose payments can be worked out by hand, and a dialog that
// each test opens itself. A finished video is imitated by posting its completion action, so no ad
// has to run.
class FreeOffers : public StateTest {
  protected:
    void ChangeTables(TableJson& t) override {
        // An offline rate of 5 coins a second at every level.
        for (int lv = 1; lv <= 30; ++lv) t.Row_<C_Player>(lv)["_Offline_earning"] = "5";
        t.Add<C_Goods>({{"_Id", kRubyGoods}, {"_Type", 3}});
        // Rubies 5 and two rare gift boxes; 600 s of income, plain and with 100 more.
        t.Add<C_Rewards>({{"_Id", 4}, {"_Reward_type", 2}, {"_Goods_id", kRubyGoods}, {"_Count", "5"}});
        t.Add<C_Rewards>({{"_Id", 5}, {"_Reward_type", 3}, {"_Goods_id", kRareBox}, {"_Count", "2"}});
        t.Add<C_Rewards>({{"_Id", 6}, {"_Reward_type", 1}, {"_Goods_id", kCoinGoods}, {"_Count", "600"}});
        // The count is in seconds and the parameter is a flat sum on top: 600 x 5 + 100 = 3,100
        // coins, against 600 x 5 = 3,000 for row 6.
        t.Add<C_Rewards>(
            {{"_Id", 7}, {"_Reward_type", 1}, {"_Goods_id", kCoinGoods}, {"_Count", "600"}, {"_Param", 100}});
        // The rewards are ids of the rows above, so {4, 5} makes one video pay 5 rubies and 2 rare
        // boxes.
        t.Add<C_RubyShop>(
            {{"_Id", 1}, {"_Shop_id", "free_ruby"}, {"_Type", 2}, {"_Rewards", {4, 5}}, {"_Name", "Free!"}});
        t.Add<C_RubyShop>({{"_Id", 2}, {"_Shop_id", "free_coin"}, {"_Type", 1}, {"_Rewards", {6}}});
        t.Add<C_RubyShop>({{"_Id", 3}, {"_Shop_id", "free_coin_plus"}, {"_Type", 1}, {"_Rewards", {7}}});
    }
    void SetUp() override {
        StateTest::SetUp();
        StartGame();
        eng::Object* managers = eng::Object::Find("managers");
        managers->AddComponent<EarningManager>();
        shop = managers->AddComponent<ShopManager>();
        // The changed tables must be loaded by now, because the shop list is filled from them
        // here.
        shop->InitData();
        analytics = eng::AnalyticsRecording::Install();
        dialog = BuildRubyShopDialog(eng::Object::Create("Dialogs"));
    }
    void TearDown() override {
        // The backend is set through a static call and would outlive the test, so the recorder is
        // taken out before the base tears down.
        eng::Analytics::SetBackend(nullptr);
        StateTest::TearDown();
    }
    // The panel's texts are filled at a showing, so a test that changes its shop ids does so
    // before calling this.
    void Open() {
        dialog->gameObject()->SetActive(true);
        dialog->ShowDialog({});
    }
    static double Coins() { return CurrencyManager::saveUserCurrency.Coins.ToDouble(); }
    static double Rubies() { return CurrencyManager::saveUserCurrency.Ruby.ToDouble(); }
    // Stands in for the ad side reporting a finished video; it carries no sender and no arguments.
    static void Post(Action id) { ActionManagerExtension::PostActionEvent(nullptr, id, ActionArgs{}); }
    // The entry is dereferenced unchecked, so the save must hold one for this box even at a count
    // of 0.
    int Boxes() const { return saves->GetBoxByGoodsId(kRareBox)->count; }
    FreeGold* Panel() const { return dialog->freeGold.get(); }

    ShopManager* shop = nullptr;
    RubyShopDialog* dialog = nullptr;
    std::shared_ptr<eng::AnalyticsRecording> analytics;
};

TEST_F(FreeOffers, RowsAreFoundByTheirShopId) {
    EXPECT_EQ(shop->CfgRubyShopList.size(), 3u);
    ASSERT_NE(shop->GetCRubyShopByShopId("free_coin_plus"), nullptr);
    EXPECT_EQ(shop->GetCRubyShopByShopId("free_coin_plus")->id(), 3);
    // The match is on the whole id: "free" begins all three ids and still finds nothing, and
    // neither does an empty id.
    EXPECT_EQ(shop->GetCRubyShopByShopId("free"), nullptr);
    EXPECT_EQ(shop->GetCRubyShopByShopId(""), nullptr);
}

TEST_F(FreeOffers, AnEarnTimeRowShowsAndPaysTheLevelsIncomeForItsSecondsPlusItsExtra) {
    struct Case {
        const char* shopId;
        const char* shown;
        double paid;
    };
    // The extra is added after the rate is applied; counting it as seconds would give 700 x 5 =
    // 3,500 instead of 3,100.
    for (const Case& c : {Case{"free_coin", "3,000", 3000}, Case{"free_coin_plus", "3,100", 3100}}) {
        SCOPED_TRACE(c.shopId);
        Panel()->shopCoinId = c.shopId;
        Open();
        EXPECT_EQ(Panel()->coinCount->text(), c.shown);
        EXPECT_EQ(Panel()->coinBtnText->text(), "Free");
        // Read after opening, so the difference holds the payments alone.
        const double before = Coins();
        Post(Action::AdsFreeCoinComplete);
        EXPECT_DOUBLE_EQ(Coins() - before, c.paid) << "credited at once";
        Post(Action::AdsFreeCoinComplete);
        EXPECT_DOUBLE_EQ(Coins() - before, 2 * c.paid) << "taken twice, paid twice";
        // Hides the dialog so that the next case's Open() is a new showing and picks up its own
        // shop id.
        dialog->gameObject()->SetActive(false);
    }
}

TEST_F(FreeOffers, TheRubyRowShowsItsFirstCountAsStoredAndPaysEveryReward) {
    // The panel keeps its default ids here, and the ruby one has to lead to the "free_ruby" row
    // for these texts to appear.
    Open();
    EXPECT_EQ(Panel()->nameText->text(), "Free!");
    EXPECT_EQ(Panel()->rubyCount->text(), "5");
    EXPECT_EQ(Panel()->rubyBtnText->text(), "Free");
    const double rubies = Rubies();
    const int boxes = Boxes();
    eng::log::Capture log;
    Post(Action::AdsFreeRubyComplete);
    // Both rewards of the row are paid by the one event, though the panel showed just the first
    // one's count.
    EXPECT_DOUBLE_EQ(Rubies() - rubies, 5);
    EXPECT_EQ(Boxes() - boxes, 2);
    EXPECT_EQ(log.Count("Get Free Ruby"), 1);
    EXPECT_EQ(log.Count("Get Free Coin"), 0);
}

TEST_F(FreeOffers, TheButtonsAskForVideosAndOnlyAnOpenPanelHearsThem) {
    Open();
    eng::log::Capture log;
    double coins = Coins(), rubies = Rubies();
    Panel()->GetFreeRuby();
    Panel()->GetFreeCoin();
    // One request from each button.
    EXPECT_EQ(log.Count("Show Default ad"), 2);
    // The buttons alone pay nothing: only a completed video does.
    EXPECT_DOUBLE_EQ(Coins(), coins);
    EXPECT_DOUBLE_EQ(Rubies(), rubies);
    dialog->gameObject()->SetActive(false);
    // The same events that pay on an open panel must now change nothing.
    Post(Action::AdsFreeCoinComplete);
    Post(Action::AdsFreeRubyComplete);
    EXPECT_DOUBLE_EQ(Coins(), coins);
    EXPECT_DOUBLE_EQ(Rubies(), rubies);
}

TEST_F(FreeOffers, OpeningReportsTheShopAndTheTextsWaitForTheNextShowing) {
    Open();
    ASSERT_EQ(analytics->Count("open_ruby_shop"), 1);
    EXPECT_EQ(analytics->Last("open_ruby_shop")->Int("open"), 1);
    // Pays 3,000 coins while the dialog stays open; the text must neither be cleared nor
    // recounted.
    Post(Action::AdsFreeCoinComplete);
    EXPECT_EQ(Panel()->coinCount->text(), "3,000") << "a payment leaves the texts";
    dialog->gameObject()->SetActive(false);
    Open();
    EXPECT_EQ(analytics->Count("open_ruby_shop"), 2);
}

TEST_F(FreeOffers, AShopIdWithoutARowLeavesThePanelWithoutDataAndPaysNothing) {
    Panel()->shopRubyId = "gone";
    Panel()->shopCoinId = "gone too";
    Open();
    EXPECT_EQ(Panel()->rubyCount->text(), "");
    EXPECT_EQ(Panel()->coinCount->text(), "");
    const double coins = Coins(), rubies = Rubies();
    // The events still reach the open panel, which has no row to pay from and must cope with that.
    Post(Action::AdsFreeCoinComplete);
    Post(Action::AdsFreeRubyComplete);
    EXPECT_DOUBLE_EQ(Coins(), coins);
    EXPECT_DOUBLE_EQ(Rubies(), rubies);
}

}  // namespace
