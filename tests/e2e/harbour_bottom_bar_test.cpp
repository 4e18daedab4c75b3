// The harbour's bottom bar on the real main screen, pressed where the player presses it: the buy
// button buys the current ship while the coins cover its price and offers it for an ad otherwise,
// the ruby button buys for rubies, the chosen gift-box stock is placed on the free berths; and the
// sea-monster marker with its countdown and its touch. With HARBOUR_SCREENSHOT_DIR set, the picture
// of the harbour with its bar is written there (docs/screenshots/ holds the committed one).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "data/state/AccessData.h"
#include "data/state/ActivityManager.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneBoxManager.h"
#include "harbour/ships/PlaneGo.h"
#include "harbour/ui/GroundItemGo.h"
#include "harbour/ui/GroundUIManager.h"
#include "services/AdsManager.h"
#include "support/AdsTestKit.h"
#include "support/GameHarness.h"
#include "support/HarnessAds.h"
#include "support/Screenshots.h"

namespace {

using Currency = CfgGameData::E_Currency;
using eng::BigNumber;

// These helpers ask for the singleton on every call instead of keeping a pointer, so they stay
// valid when a new test starts its own game.
GameSaveAndLoadManager* Save() { return GameSaveAndLoadManager::Instance(); }
ParkingManager* Grid() { return ParkingManager::Instance(); }
size_t Ships() { return Save()->userParkingSaveObj.listParkingPlanes.size(); }

// Counts the stored ship records by level, which is the record's id. A level without ships has no
// entry, so comparing the whole map also proves that no other ship is left, while indexing the
// returned copy with [] gives 0 for a missing level.
std::map<int, int> ShipsByLevel() {
    std::map<int, int> out;
    for (const auto& p : Save()->userParkingSaveObj.listParkingPlanes) ++out[p->id];
    return out;
}

// Reads the save records, not the objects on the berths, so it counts what a restart would bring
// back.
int BoxesOf(int goodsId) {
    int n = 0;
    for (const auto& b : Save()->userParkingSaveObj.listParkingBoxes) n += b->GoodsId == goodsId ? 1 : 0;
    return n;
}

// The wallet holds exactly `amount` of the currency.
void SetWallet(Currency currency, const BigNumber& amount) {
    // A copy, because the spending below changes the wallet it was read from. Every currency other
    // than Coin reads the ruby balance, so the helper suits only these two.
    const BigNumber held = currency == Currency::Coin ? CurrencyManager::saveUserCurrency.Coins
                                                      : CurrencyManager::saveUserCurrency.Ruby;
    // Zero amounts are skipped both here and when earning. Going through the spend and earn calls,
    // not writing the field, is what lets the tests expect the bar's label to follow the wallet
    // without a press.
    if (held > BigNumber()) {
        ASSERT_TRUE(CurrencyManager::SpendCurrency(currency, held, false));
    }
    if (amount > BigNumber()) CurrencyManager::EarnCurrency(currency, amount);
}

// Asks for the base class, so one helper serves every dialog type. A dialog that is still
// registered but hidden, itself or through a parent, counts as not shown.
bool DialogShown(GameData::E_Activity type) {
    BaseUI* d = UIManager::Instance()->GetActiveDialogByType<BaseUI>(type);
    return d && d->gameObject()->activeInHierarchy();
}
bool MonsterDialogShown() { return DialogShown(GameData::E_Activity::Monster); }

// Finds the widget by its object name and taps its place on the screen, so anything lying over the
// button takes the tap, as it would for a player. A failed lookup ends only this helper: the
// calling test goes on with the failure recorded. The wait lets the press take effect before the
// caller checks it.
void Press(const std::string& objectName) {
    eng::Vec2 at;
    ASSERT_TRUE(game::drive::ScreenPointOf(objectName, at)) << objectName;
    game::drive::Tap(at);
    game::drive::Wait(0.3);
}

class HarbourBottomBar : public ::testing::Test {
  protected:
    void SetUp() override {
        // The wallet is static and outlives a harness, so it is reset before the start, or this
        // test would begin with the coins of the one before. TearDown resets it again for the
        // tests that follow.
        CurrencyManager::ResetStaticsForPlayMode();
        // A rewarded video is always loaded and never plays to the end: each ask is one show.
        h.configureAds = harnessads::RewardedFailing();
        // A new player, in the tutorial: its first talk is closed below.
        h.tutorial = true;
        // The ad setup and the tutorial flag have to be in place before this call, which starts
        // the game with them.
        ASSERT_TRUE(h.StartToSettledHarbour());
        bar = GroundUIManager::Instance();
        ASSERT_NE(bar, nullptr);
        // The bar's parts are the main screen's widgets.
        ASSERT_NE(bar->buyBtn.get(), nullptr);
        ASSERT_NE(bar->gemBuyBtn.get(), nullptr);
        ASSERT_NE(bar->depotBtn.get(), nullptr);
        // Both levels come from the highest unlocked ship and are read once. A test that unlocks a
        // higher ship has to read them again before relying on them.
        coinShip = PlayerManager::Instance()->GetUnlockedPlane()->gold_buy_lv();
        rubyShip = PlayerManager::Instance()->GetUnlockedPlane()->ruby_buy_level();
    }
    void TearDown() override {
        // The harness's ads are looked at only while the game runs, since a failed start may have
        // left none to check.
        if (h.running()) adstest::ExpectNoLeak(*h.ads);
        CurrencyManager::ResetStaticsForPlayMode();
    }
    // Empties every berth, then puts a level-1 ship on all but `free` of the unlocked ones.
    void LeaveFree(size_t free) {
        // Goes through every possible berth id, not just the unlocked ones. The loop after it ends
        // because each free ship takes one empty berth. It can only fill berths: asking for more
        // free ones than are unlocked leaves all of those empty.
        for (int i = 0; i < GameConfig::MaxParkingPlaceCount; ++i) Grid()->ClearParkingPlaceGoById(i);
        while (Grid()->GetEmptyPlaceList().size() > free) GroundManager::Instance()->ButtonBuyNewAdPlane(1);
        game::drive::Wait(0.2);
    }
    // What the buy button must show for the current wallet and price.
    void ExpectCoinLook(const char* when) {
        SCOPED_TRACE(when);
        // The expected look is worked out from the saved price and the wallet at the moment of the
        // call, so the same check serves before and after a press that changes both.
        const BigNumber price = Save()->GetCoinPrice(coinShip);
        const bool enough = CurrencyManager::IsCoinEnough(price);
        EXPECT_EQ(bar->buyBtnPrice->text(),
                  enough ? ToStringWithComma(price, false) : Localization::Get("Watch"));
        EXPECT_TRUE(bar->currencyIcon->gameObject()->activeSelf());
        EXPECT_EQ(bar->currencyIcon->sprite(), enough ? bar->coinIcon : bar->adIcon);
    }
    GameHarness h;
    GroundUIManager* bar = nullptr;
    int coinShip = 0;
    int rubyShip = 0;
};

// Each case sets the wallet as a multiple of the current price, presses once and compares ships,
// coins, price and ad shows with their values before the press.
TEST_F(HarbourBottomBar, TheBuyButtonBuysTheShipWhileTheCoinsCoverItsPrice) {
    // Without sprites here, the icon comparison in ExpectCoinLook could pass with null on both
    // sides.
    ASSERT_NE(bar->coinIcon, nullptr);
    ASSERT_NE(bar->adIcon, nullptr);
    struct Case {
        const char* name;
        double timesPrice;  // the wallet, in prices of the current ship
        bool buys;
    };
    const Case cases[] = {
        {"an empty wallet", 0, false},
        {"just short of the price", 0.999, false},
        {"exactly the price", 1, true},
        {"ten prices", 10, true},
    };
    ASSERT_NE(AdsManager::Instance(), nullptr);
    // The count runs on through the whole test, so each case compares it with its own starting
    // value.
    auto adShows = [&] { return h.ads->shows(eng::ads::Format::Rewarded); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two free berths leave one to spare, so a lack of room can never be the reason that a
        // press buys nothing.
        LeaveFree(2);
        // The tutorial's talk after the last press would take this one: it is read and closed.
        game::drive::Wait(0.6);
        UIManager::Instance()->CloseTalkDialog();
        // Read anew in each case because a purchase raises it: the ten-prices case starts from the
        // price the case before it left behind.
        const BigNumber price = Save()->GetCoinPrice(coinShip);
        SetWallet(Currency::Coin, price * c.timesPrice);
        ExpectCoinLook("before the press");
        const size_t ships = Ships();
        const int shipsOfLevel = ShipsByLevel()[coinShip];
        const BigNumber coins = CurrencyManager::saveUserCurrency.Coins;
        const int adRequests = adShows();
        const int guideStep = AccessData::GetGuideStep(TalkGameData::E_TalkGroup::GuideBuy);

        Press("buyBtn");
        // Before the tutorial is over, every ship press counts as a step of its buy lesson.
        EXPECT_EQ(AccessData::GetGuideStep(TalkGameData::E_TalkGroup::GuideBuy), guideStep + 1);
        if (c.buys) {
            EXPECT_EQ(Ships(), ships + 1);
            EXPECT_EQ(ShipsByLevel()[coinShip], shipsOfLevel + 1);
            // Exactly the old price is taken. With a wallet of one price this leaves 0 coins, so
            // the look checked after the press is the ad offer, although the purchase went
            // through.
            EXPECT_EQ(CurrencyManager::saveUserCurrency.Coins, coins - price);
            EXPECT_GT(Save()->GetCoinPrice(coinShip), price);
            EXPECT_EQ(adShows(), adRequests);
        } else {
            EXPECT_EQ(Ships(), ships);
            EXPECT_EQ(CurrencyManager::saveUserCurrency.Coins, coins);
            EXPECT_EQ(Save()->GetCoinPrice(coinShip), price);
            // The video is shown once but never finishes, so no ship arrives and the price stays.
            EXPECT_EQ(adShows(), adRequests + 1);
        }
        // The label follows the new price and what is left in the wallet.
        ExpectCoinLook("after the press");
    }

    // Earning the price back turns the ad offer into the price again.
    SetWallet(Currency::Coin, BigNumber());
    // No press happens here: the label has to follow the wallet change alone. A wallet equal to
    // the price already counts as enough.
    ExpectCoinLook("broke");
    SetWallet(Currency::Coin, Save()->GetCoinPrice(coinShip));
    ExpectCoinLook("paid again");
}

// Since the harness's videos never finish, the reward event is posted by hand. Its argument
// decides who answers: a ship id belongs to the shop, no argument to the bar.
TEST_F(HarbourBottomBar, TheAdOfferPlacesAFreeShipOnlyForItsOwnAd) {
    LeaveFree(2);
    SetWallet(Currency::Coin, BigNumber());
    const BigNumber price = Save()->GetCoinPrice(coinShip);
    const size_t ships = Ships();
    // The ship shop's own ad carries its ship id: not the bar's.
    ActionManagerExtension::PostActionEvent(nullptr, ActionEnums::ActionID::AdsBuyNewPlane,
                                            ActionArgs{coinShip});
    game::drive::Wait(0.2);
    EXPECT_EQ(Ships(), ships);
    ActionManagerExtension::PostActionEvent(nullptr, ActionEnums::ActionID::AdsBuyNewPlane,
                                            ActionArgs::None());
    game::drive::Wait(0.2);
    EXPECT_EQ(Ships(), ships + 1);
    // A ship won by an ad does not raise the coin price, unlike a bought one.
    EXPECT_EQ(Save()->GetCoinPrice(coinShip), price);

    // Coins short and no free berth: the full harbour is reported and no ad is asked for.
    LeaveFree(0);
    // Taken after LeaveFree. The wallet is still empty from the start of the test, so the full
    // harbour alone keeps the ad from being asked for.
    const int adRequests = h.ads->shows(eng::ads::Format::Rewarded);
    const size_t full = Ships();
    Press("buyBtn");
    EXPECT_EQ(h.ads->shows(eng::ads::Format::Rewarded), adRequests);
    EXPECT_EQ(Ships(), full);
}

TEST_F(HarbourBottomBar, TheRubyButtonBuysTheRubyShipAndShowsItsRisingPrice) {
    LeaveFree(2);
    const BigNumber price = Save()->GetRubyPrice(rubyShip);
    EXPECT_EQ(bar->gemBuyBtnPrice->text(), ToDisplayString(price));
    ASSERT_NE(bar->gemBuyBtnIcon->sprite(), nullptr);

    // Two prices pay for one ship and leave exactly the old price, which is less than the raised
    // one.
    SetWallet(Currency::Ruby, price * 2);
    const int shipsOfLevel = ShipsByLevel()[rubyShip];
    Press("gemBuyBtn");
    EXPECT_EQ(ShipsByLevel()[rubyShip], shipsOfLevel + 1);
    EXPECT_EQ(CurrencyManager::saveUserCurrency.Ruby, price);
    const BigNumber next = Save()->GetRubyPrice(rubyShip);
    EXPECT_GT(next, price);
    EXPECT_EQ(bar->gemBuyBtnPrice->text(), ToDisplayString(next));

    // Short of rubies: nothing is bought.
    SetWallet(Currency::Ruby, BigNumber());
    // Of the two berths freed at the start one is still empty, so the refusal below comes from the
    // missing rubies and not from a full harbour.
    const size_t ships = Ships();
    Press("gemBuyBtn");
    UIManager::Instance()->CloseAllDialog();
    EXPECT_EQ(Ships(), ships);
    // A refused purchase must not raise the price either.
    EXPECT_EQ(Save()->GetRubyPrice(rubyShip), next);
}

// A press places as many boxes as both the stock and the free berths allow: 3 boxes on 4 berths
// place 3, 3 on 2 place 2 and leave 1, and 2 on none place 0.
TEST_F(HarbourBottomBar, TheBuyButtonPlacesTheChosenStockOnTheFreeBerths) {
    struct Case {
        const char* name;
        int stock;
        size_t free;
        int placed;
    };
    const Case cases[] = {
        {"more berths than boxes", 3, 4, 3},
        {"more boxes than berths", 3, 2, 2},
        {"no free berth", 2, 0, 0},
    };
    // A reference, so the stocks set below are those of the save itself.
    auto& ground = Save()->userGroundSaveObj;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < GameConfig::MaxParkingPlaceCount; ++i) Grid()->ClearParkingPlaceGoById(i);
        // The box records are emptied as well, so BoxesOf counts only what this case's press has
        // placed.
        Save()->userParkingSaveObj.listParkingBoxes.clear();
        LeaveFree(c.free);
        // Five prices would pay for a ship, so the unchanged coins and ship count below show that
        // the press chose the boxes, not that it could not buy.
        SetWallet(Currency::Coin, Save()->GetCoinPrice(coinShip) * 5);
        ground.normalUserBox->count = c.stock;
        ground.rareUserBox->count = 7;  // the other stock is not the chosen one
        ground.currentBox = GameConfig::CommonGiftBoxId;
        // The stock and the chosen box were written straight into the save, which tells nobody.
        // This event makes the bar read them again.
        ActionManagerExtension::PostActionEvent(nullptr, ActionEnums::ActionID::SwitchUserBox,
                                                ActionArgs{GameConfig::CommonGiftBoxId});
        EXPECT_EQ(bar->buyBtnPrice->text(), std::to_string(c.stock));
        EXPECT_FALSE(bar->currencyIcon->gameObject()->activeSelf());
        ASSERT_NE(bar->buyBtnIcon->sprite(), nullptr);
        // Compared by path, so the check does not depend on both sides holding the same sprite
        // object.
        EXPECT_EQ(bar->buyBtnIcon->sprite()->path(),
                  Utility::AssetRelate::LoadSprite("Sprites/Goods/gift_box_big")->path());
        const size_t ships = Ships();
        const BigNumber coins = CurrencyManager::saveUserCurrency.Coins;

        Press("buyBtn");
        EXPECT_EQ(BoxesOf(GameConfig::CommonGiftBoxId), c.placed);
        EXPECT_EQ(ground.normalUserBox->count, c.stock - c.placed);
        EXPECT_EQ(ground.rareUserBox->count, 7);
        // A press that places boxes buys nothing.
        EXPECT_EQ(Ships(), ships);
        EXPECT_EQ(CurrencyManager::saveUserCurrency.Coins, coins);
        // While boxes remain the label counts them down. At 0, as in the first case, the button
        // goes back to selling the ship at its coin price.
        if (ground.normalUserBox->count > 0) {
            EXPECT_EQ(bar->buyBtnPrice->text(), std::to_string(ground.normalUserBox->count));
        } else {
            ExpectCoinLook("stock used up");
        }
    }
}

TEST_F(HarbourBottomBar, TheOtherButtonsOpenTheirDialogsAndStartTheAutoMerge) {
    struct Case {
        const char* button;
        GameData::E_Activity dialog;
    };
    const Case cases[] = {
        {"shopBtn", GameData::E_Activity::PlaneShop},
        {"speedX2Btn", GameData::E_Activity::Booster},
        {"depotBtn", GameData::E_Activity::FishDepot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The dialog of the case before would lie over the bar and take the next tap.
        UIManager::Instance()->CloseAllDialog();
        game::drive::Wait(0.3);
        Press(c.button);
        EXPECT_TRUE(DialogShown(c.dialog));
    }
    UIManager::Instance()->CloseAllDialog();
    game::drive::Wait(0.3);

    for (int i = 0; i < GameConfig::MaxParkingPlaceCount; ++i) Grid()->ClearParkingPlaceGoById(i);
    // Two level-2 ships are the smallest grid with something to merge. The result must be a single
    // level-3 ship and nothing else.
    GroundManager::Instance()->ButtonBuyNewAdPlane(2);
    GroundManager::Instance()->ButtonBuyNewAdPlane(2);
    game::drive::Wait(0.2);
    Press("autoMerge");
    game::drive::Wait(2);
    EXPECT_EQ(ShipsByLevel(), (std::map<int, int>{{3, 1}}));
}

// The arrow is judged after 5.5 seconds of game time, because it follows the level and the free
// berths with a delay. A press, in contrast, has to hide it within the short wait in Press.
TEST_F(HarbourBottomBar, TheArrowPointsAtTheBuyButtonUpToLevelFiveWhileABerthIsFree) {
    AccessData::SetGuideStep(TalkGameData::E_TalkGroup::GuideDown, 1);  // the tutorial is over
    eng::Object* arrow = bar->buyBtnArrow.get();
    ASSERT_NE(arrow, nullptr);
    PlayerManager::Instance()->SetPlayerLevel(5);
    LeaveFree(0);
    game::drive::Wait(5.5);
    EXPECT_FALSE(arrow->activeSelf()) << "no free berth";
    LeaveFree(1);
    game::drive::Wait(5.5);
    EXPECT_TRUE(arrow->activeSelf());
    // With no coins and a video that never finishes, the press fills no berth. The last free one
    // stays free, so the arrow goes because of the press here and because of the level further
    // down.
    SetWallet(Currency::Coin, BigNumber());
    Press("buyBtn");
    EXPECT_FALSE(arrow->activeSelf()) << "a press hides it";
    PlayerManager::Instance()->SetPlayerLevel(6);
    game::drive::Wait(5.5);
    EXPECT_FALSE(arrow->activeSelf()) << "from level 6 it stays away";
}

TEST_F(HarbourBottomBar, TheSeaMonsterMarkerCountsDownAndOpensItsDialogWhenTouched) {
    eng::Object* marker = GroundManager::Instance()->octopusGo.get();
    ASSERT_NE(marker, nullptr);
    marker->SetActive(true);
    auto* go = marker->GetComponent<GroundItemGo>();
    ASSERT_NE(go, nullptr);
    ActivityManager* calendar = ActivityManager::Instance();
    // Names the marker's own method as a listener, so the calendar can be asked how often it is
    // registered: once while the marker is active, not at all once it is hidden.
    const auto listener = ActivityTimeHandler::Of(go, &GroundItemGo::UpdateTime);
    EXPECT_EQ(calendar->CountTimeUpdate("Monster", listener), 1u);

    struct Case {
        double remaining;
        const char* shown;
    };
    // Fractions are cut off, not rounded, and leading units that are zero are left out. 90061.9 is
    // 86400 + 3600 + 60 + 1 seconds, one of each unit; 3725.6 is 3600 + 2 * 60 + 5, with no day
    // part; 59.99 stays 59 seconds; and 0.4 has no whole second left, which shows as dashes.
    const Case cases[] = {
        {90061.9, "01d01h01m01s"},
        {3725.6, "01h02m05s"},
        {59.99, "59s"},
        {0.4, "--"},
    };
    for (const Case& c : cases) {
        calendar->PostEvent(GameData::E_Activity::Monster, c.remaining);
        EXPECT_EQ(go->timeText->text(), c.shown) << c.remaining;
    }

    UIManager* ui = UIManager::Instance();
    // The same point serves both taps, so the second one, which opens the dialog, also proves that
    // the first was aimed at the marker and was stopped by the settings dialog.
    const eng::Vec2 at = eng::Camera::MainWorldToScreen(marker->transform()->position());
    // Under the settings dialog a touch does nothing.
    ui->ShowSettingDialog();
    game::drive::Wait(0.6);
    game::drive::Tap(at);
    game::drive::Wait(0.2);
    EXPECT_FALSE(MonsterDialogShown());
    // The refused touch must not leave the marker scaled either.
    EXPECT_FLOAT_EQ(marker->transform()->localScale().x, 1.0f);
    ui->CloseAllDialog();
    game::drive::Wait(0.6);
    game::drive::Tap(at);
    game::drive::Wait(0.2);
    EXPECT_TRUE(MonsterDialogShown());
    ui->CloseAllDialog();

    // Hidden, it no longer listens.
    marker->SetActive(false);
    EXPECT_EQ(calendar->CountTimeUpdate("Monster", listener), 0u);
    calendar->PostEvent(GameData::E_Activity::Monster, 100);
    // The dashes are left over from the last countdown case. A marker still listening would have
    // replaced them with the 100 seconds just posted.
    EXPECT_EQ(go->timeText->text(), "--");
}

// Prepares a harbour in this process, then lets the real game program load the same data directory
// and take the picture.
TEST(HarbourBottomBarScreenshot, TheHarbourWithItsBarAGiftBoxAndShips) {
    CurrencyManager::ResetStaticsForPlayMode();
    GameHarness h;
    ASSERT_TRUE(h.StartToHarbour());
    PlayerManager::Instance()->SetPlayerLevel(4);
    ParkingManager* grid = Grid();
    // Level 4 alone does not open the berths: this call releases those the new level admits.
    grid->ReleasLockParkPlace();
    game::drive::Wait(0.5);
    for (int level : {3, 5}) GroundManager::Instance()->ButtonBuyNewAdPlane(level);
    ParkingPlaceGo* boxBerth = grid->GetEmptyPlace();
    ASSERT_NE(boxBerth, nullptr);
    auto box = PlaneBoxManager::Instance()->CreateBoxObject(GameConfig::CommonGiftBoxId, -1,
                                                            boxBerth->GetPlaceIndex());
    ASSERT_NE(PlaneBoxManager::Instance()->SpawnABoxGo(box, boxBerth, 0), nullptr);
    CurrencyManager::EarnCurrency(Currency::Coin, BigNumber(250000));
    CurrencyManager::EarnCurrency(Currency::Ruby, BigNumber(120));
    game::drive::Wait(1.0);
    // Pausing comes before the stop so that the harbour is stored, and the stop before the command
    // so that two games never use the directory at once.
    game::drive::Pause();
    h.Stop();
    CurrencyManager::ResetStaticsForPlayMode();

    const std::string out = screenshots::Path(h.dataDir(), "harbour_bottom_bar.png");
    // The clock is set 60 seconds past the harness's start time. The program's output goes to a
    // file in the data directory, where it can be read after a failure.
    const std::string cmd = std::string(HARBOUR_BINARY) + " --headless --frames 400 --data-dir " +
                            h.dataDir() + " --clock " + std::to_string(GameHarness::kStartClock + 60) +
                            " --screenshot " + out + " > " + h.dataDir() + "/out.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // Only guards against a missing or nearly empty file: file_size throws when there is none.
    // What the picture shows is not compared.
    EXPECT_GT(std::filesystem::file_size(out), 1000u);
}

}  // namespace
