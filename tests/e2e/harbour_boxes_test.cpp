// Gift boxes on the real harbour: the three box timers across player levels, the x10 box of a
// level-up, a ship box opening by itself after 9 seconds (a dialog does not hold it) or at once on
// a tap, the x4 countdown held by its offer, and stock boxes placed from the chosen stock.
#include <gtest/gtest.h>

#include <map>

#include "data/state/CurrencyManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/PoolComponent.h"
#include "framework/core/PoolManager.h"
#include "framework/core/PoolRegister.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneBoxGo.h"
#include "harbour/ships/PlaneBoxManager.h"
#include "harbour/ships/PlaneGo.h"
#include "harbour/ui/GroundUIManager.h"
#include "harbour/ui/UserBoxBanner.h"
#include "progression/PlayerLevel.h"
#include "support/GameHarness.h"

namespace {

ParkingPlaceGo* Berth(int id) { return ParkingManager::Instance()->GetParkingPlaceGoById(id); }

PlaneBox* BoxOn(int id) {
    eng::Object* o = Berth(id) ? Berth(id)->GetBox() : nullptr;
    return o ? o->GetComponent<PlaneBox>() : nullptr;
}

auto& BoxRecords() { return GameSaveAndLoadManager::Instance()->userParkingSaveObj.listParkingBoxes; }

std::map<int, int> RecordsByGoods() {
    std::map<int, int> out;
    for (const auto& b : BoxRecords()) ++out[b->GoodsId];
    return out;
}

// Every record's berth shows a box and every box has its record.
void ExpectRecordsMatchBoxes(int berths) {
    int shown = 0;
    for (int i = 0; i < berths; ++i) shown += BoxOn(i) ? 1 : 0;
    EXPECT_EQ(static_cast<size_t>(shown), BoxRecords().size());
    for (const auto& b : BoxRecords()) EXPECT_NE(BoxOn(b->parkingIndex), nullptr) << b->parkingIndex;
}

class HarbourBoxes : public ::testing::Test {
  protected:
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        ASSERT_TRUE(h.StartToHarbour());
        game::drive::Wait(1.5);
        ASSERT_NE(PlaneBoxManager::Instance(), nullptr);
    }
    void ClearBerths() {
        for (int i = 0; i < 4; ++i) ParkingManager::Instance()->ClearParkingPlaceGoById(i);
    }
    // Moves all three interval starts `ago` seconds into the past.
    static void TimersAgo(double ago) {
        const double now = Utility::TimeRelate::GetCurrentTimeInSeconds();
        for (const char* n : {"normal", "x4", "x10"}) PlaneBoxManager::SetADGiftBoxTime(n, now - ago);
    }
    GameHarness h;
};

TEST_F(HarbourBoxes, TimersPlaceTheirBoxesByPlayerLevel) {
    struct Case {
        int level;
        int common, x4, x10;
    };
    // Four free berths, every interval long past: the offer boxes take their berths first and the
    // common boxes fill the rest.
    const Case cases[] = {{3, 0, 0, 0}, {4, 4, 0, 0}, {5, 4, 0, 0}, {6, 3, 1, 0}, {7, 2, 1, 1}, {8, 2, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        PlayerManager::Instance()->SetPlayerLevel(c.level);
        ClearBerths();
        ASSERT_TRUE(BoxRecords().empty());
        TimersAgo(4000);
        game::drive::Wait(1.2);
        auto got = RecordsByGoods();
        EXPECT_EQ(got[GameConfig::CommonGiftBoxId], c.common);
        EXPECT_EQ(got[GameConfig::X4GiftBoxId], c.x4);
        EXPECT_EQ(got[GameConfig::X10GiftBoxId], c.x10);
        ExpectRecordsMatchBoxes(4);
        ClearBerths();
    }
}

TEST_F(HarbourBoxes, ACommonBoxWaitsItsTwentySeconds) {
    PlayerManager::Instance()->SetPlayerLevel(4);
    ClearBerths();
    TimersAgo(15);
    game::drive::Wait(2.2);
    EXPECT_TRUE(BoxRecords().empty());
    game::drive::Wait(4);
    EXPECT_EQ(RecordsByGoods()[GameConfig::CommonGiftBoxId], 1);
}

TEST_F(HarbourBoxes, AShipBoxOpensAfterNineSecondsUnderADialogAndAtOnceOnATap) {
    PlayerManager::Instance()->SetPlayerLevel(3);  // no timer boxes in the way
    ClearBerths();
    auto* boxes = PlaneBoxManager::Instance();
    auto place = [&](int berth, int level) {
        auto rec = boxes->CreateBoxObject(GameConfig::CommonGiftBoxId, level, berth);
        return boxes->SpawnABoxGo(rec, Berth(berth), 0);
    };
    PlaneBox* dropping = place(0, 2);
    ASSERT_NE(dropping, nullptr);
    // It drops in from above the berth, drawn over its neighbours until it stands.
    const eng::Vec3 hold = Berth(0)->HoldPosition();
    EXPECT_NEAR(dropping->transform()->position().y, hold.y + 1, 1e-4);
    EXPECT_EQ(dropping->sortingGroup->sortingOrder(), 10);
    game::drive::Wait(0.3);
    EXPECT_NEAR(dropping->transform()->position().y, hold.y, 1e-4);
    EXPECT_EQ(dropping->sortingGroup->sortingOrder(), 2);
    EXPECT_TRUE(dropping->IsShaking());
    const float exp0 = PlayerManager::Instance()->GetTotalExp();
    UIManager::Instance()->ShowSettingDialog();
    ASSERT_TRUE(UIManager::Instance()->IsDialogShowed());
    // A tap under the dialog does nothing.
    BoxOn(0)->OnTap();
    game::drive::Wait(0.5);
    ASSERT_NE(BoxOn(0), nullptr);
    game::drive::Wait(7.8);
    EXPECT_NE(BoxOn(0), nullptr);
    game::drive::Wait(1.0);
    EXPECT_EQ(BoxOn(0), nullptr);
    ASSERT_NE(Berth(0)->GetPlaneGo(), nullptr);
    EXPECT_EQ(Berth(0)->GetPlaneGo()->planeObject->id, 2);
    EXPECT_TRUE(BoxRecords().empty());
    game::drive::Wait(1.0);
    EXPECT_FLOAT_EQ(PlayerManager::Instance()->GetTotalExp() - exp0, 40);
    UIManager::Instance()->CloseAllDialog();

    ASSERT_NE(place(1, 5), nullptr);
    game::drive::Wait(3);
    const float exp1 = PlayerManager::Instance()->GetTotalExp();
    game::drive::Tap(eng::Camera::MainWorldToScreen(BoxOn(1)->transform()->position()));
    ASSERT_NE(BoxOn(1), nullptr);
    EXPECT_TRUE(BoxOn(1)->IsOpening());
    BoxOn(1)->OnTap();  // ignored while opening
    game::drive::Wait(0.4);
    EXPECT_EQ(BoxOn(1), nullptr);
    ASSERT_NE(Berth(1)->GetPlaneGo(), nullptr);
    EXPECT_EQ(Berth(1)->GetPlaneGo()->planeObject->id, 5);
    // The tap burst plays where the box stood.
    bool burst = false;
    for (auto* fx : eng::Object::FindObjectsOfType<PoolComponent>())
        burst =
            burst || (fx->poolID == PoolEnums::PoolId::Fx_TapBox && fx->gameObject()->activeInHierarchy());
    EXPECT_TRUE(burst);
    game::drive::Wait(1.0);
    EXPECT_FLOAT_EQ(PlayerManager::Instance()->GetTotalExp() - exp1, 100);
    ExpectRecordsMatchBoxes(4);
}

TEST_F(HarbourBoxes, ALevelUpFromEightBringsAnX10Box) {
    auto* player = PlayerManager::Instance();
    auto levelUpFrom = [&](int level) {
        player->SetPlayerLevel(level);
        PlayerLevel::Instance()->UpdateProgress(static_cast<int>(player->GetCurrentC_PlayerInfo()->exp()) +
                                                1);
        ASSERT_EQ(player->GetPlayerLevel(), level + 1);
        UIManager::Instance()->CloseAllDialog();
    };
    ClearBerths();
    TimersAgo(0);  // no timer is due: whatever comes, the level-up brought it
    levelUpFrom(6);
    EXPECT_EQ(RecordsByGoods()[GameConfig::X10GiftBoxId], 0);
    levelUpFrom(7);
    EXPECT_EQ(RecordsByGoods()[GameConfig::X10GiftBoxId], 1);
    ExpectRecordsMatchBoxes(4);

    // One standing already: no second box, the x10 interval starts again.
    PlaneBoxManager::SetADGiftBoxTime("x10", Utility::TimeRelate::GetCurrentTimeInSeconds() - 500);
    levelUpFrom(8);
    EXPECT_EQ(RecordsByGoods()[GameConfig::X10GiftBoxId], 1);
    EXPECT_NEAR(PlaneBoxManager::GetADGiftBoxTime("x10"), Utility::TimeRelate::GetCurrentTimeInSeconds(),
                1.0);
}

TEST_F(HarbourBoxes, StockBoxesFillFreeBerthsUntilTheStockIsUsed) {
    PlayerManager::Instance()->SetPlayerLevel(3);
    ClearBerths();
    auto* save = GameSaveAndLoadManager::Instance();
    save->userGroundSaveObj.rareUserBox->count = 2;
    save->userGroundSaveObj.currentBox = GameConfig::RareGiftBoxId;
    PlaneBoxManager::Instance()->SpawnUserBox();
    EXPECT_EQ(RecordsByGoods()[GameConfig::RareGiftBoxId], 2);
    EXPECT_EQ(save->userGroundSaveObj.rareUserBox->count, 0);
    ExpectRecordsMatchBoxes(4);
}

TEST_F(HarbourBoxes, NoRecordStandsWithoutItsBoxObject) {
    // The box pool runs dry: no copies left and no register to make more.
    PoolManager* pools = PoolManager::Instance();
    ASSERT_NE(pools, nullptr);
    for (auto* reg : eng::Object::FindObjectsOfType<PoolRegister>()) pools->RemovePoolExtension(reg);
    pools->RemovePoolKeys(PoolEnums::PoolId::Plane_gift_box, true);
    ASSERT_EQ(pools->GetPools(PoolEnums::PoolId::Plane_gift_box, true), nullptr);

    PlayerManager::Instance()->SetPlayerLevel(7);
    ClearBerths();
    TimersAgo(4000);
    game::drive::Wait(1.2);
    EXPECT_TRUE(BoxRecords().empty());
    EXPECT_EQ(ParkingManager::Instance()->GetEmptyPlaceList().size(), 4u);

    auto* save = GameSaveAndLoadManager::Instance();
    save->userGroundSaveObj.rareUserBox->count = 2;
    save->userGroundSaveObj.currentBox = GameConfig::RareGiftBoxId;
    PlaneBoxManager::Instance()->SpawnUserBox();
    EXPECT_TRUE(BoxRecords().empty());
    EXPECT_EQ(save->userGroundSaveObj.rareUserBox->count, 2);

    // A record made first and then denied its box gives the berth up and leaves the list.
    auto* boxes = PlaneBoxManager::Instance();
    PlayerManager::Instance()->SetPlayerLevel(3);
    auto rec = boxes->CreateBoxObject(GameConfig::CommonGiftBoxId, 2, 0);
    EXPECT_EQ(boxes->SpawnABoxGo(rec, Berth(0), 0), nullptr);
    EXPECT_EQ(rec->parkingIndex, -1);
    game::drive::Wait(1.2);
    EXPECT_TRUE(BoxRecords().empty());
}

TEST_F(HarbourBoxes, ABoxShownOverAnotherKeepsItsRecord) {
    PlayerManager::Instance()->SetPlayerLevel(3);
    ClearBerths();
    auto* boxes = PlaneBoxManager::Instance();
    auto first = boxes->CreateBoxObject(GameConfig::X10GiftBoxId, -1, 0);
    ASSERT_NE(boxes->SpawnABoxGo(first, Berth(0), 0), nullptr);
    // Clearing the berth for the new box takes the old one and its record, not the new record.
    auto second = boxes->CreateBoxObject(GameConfig::CommonGiftBoxId, 3, 0);
    ASSERT_NE(boxes->SpawnABoxGo(second, Berth(0), 0), nullptr);
    ASSERT_EQ(BoxRecords().size(), 1u);
    EXPECT_EQ(BoxRecords().front(), second);
    EXPECT_EQ(BoxOn(0)->boxObject, second);
    ExpectRecordsMatchBoxes(4);
}

// The bar with its buy button's label, currency sign and picture attached.
struct BarParts {
    GroundUIManager* bar = GroundUIManager::Instance();
    eng::Text* price = nullptr;
    eng::Image* sign = nullptr;
    eng::Image* picture = nullptr;
    eng::Button* buy = nullptr;
    BarParts() {
        eng::Object* o = eng::Object::Create("BuyBtn");
        buy = o->AddComponent<eng::Button>();
        price = eng::Object::Create("Price", o)->AddComponent<eng::Text>();
        sign = eng::Object::Create("Sign", o)->AddComponent<eng::Image>();
        picture = eng::Object::Create("Icon", o)->AddComponent<eng::Image>();
        bar->gameObject()->SetActive(false);
        bar->buyBtn = eng::Ref<eng::Button>(buy);
        bar->buyBtnPrice = eng::Ref<eng::Text>(price);
        bar->currencyIcon = eng::Ref<eng::Image>(sign);
        bar->buyBtnIcon = eng::Ref<eng::Image>(picture);
        bar->gameObject()->SetActive(true);
    }
};

TEST_F(HarbourBoxes, TheBuyButtonFollowsTheStockThePriceAndTheWallet) {
    PlayerManager::Instance()->SetPlayerLevel(3);
    ASSERT_NE(GroundUIManager::Instance(), nullptr);
    BarParts p;
    auto* save = GameSaveAndLoadManager::Instance();
    const int level = PlayerManager::Instance()->GetUnlockedPlane()->gold_buy_lv();
    auto coinLabel = [&] { return ToStringWithComma(save->GetCoinPrice(level), false); };

    // Enough coins: the grouped price and the coin sign.
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, save->GetCoinPrice(level) * 10);
    EXPECT_EQ(p.price->text(), coinLabel());
    EXPECT_TRUE(p.sign->gameObject()->activeSelf());

    // A purchase raises the price and the label follows it.
    const std::string before = p.price->text();
    ClearBerths();
    p.buy->Click();
    game::drive::Wait(0.2);
    EXPECT_EQ(p.price->text(), coinLabel());
    EXPECT_NE(p.price->text(), before);

    // Coins below the price: the ad offer.
    const auto all = CurrencyManager::saveUserCurrency.Coins;
    ASSERT_TRUE(CurrencyManager::SpendCurrency(CfgGameData::E_Currency::Coin, all, false));
    EXPECT_EQ(p.price->text(), Localization::Get("Watch"));

    // A chosen stock with boxes: its count, no currency sign; a press places them and the label
    // goes back to the ship once the stock is used up.
    save->userGroundSaveObj.rareUserBox->count = 3;
    save->userGroundSaveObj.currentBox = GameConfig::RareGiftBoxId;
    ActionManagerExtension::PostActionEvent(nullptr, ActionEnums::ActionID::SwitchUserBox,
                                            ActionArgs{GameConfig::RareGiftBoxId});
    EXPECT_EQ(p.price->text(), "3");
    EXPECT_FALSE(p.sign->gameObject()->activeSelf());
    ClearBerths();
    p.buy->Click();
    EXPECT_EQ(RecordsByGoods()[GameConfig::RareGiftBoxId], 3);
    EXPECT_EQ(save->userGroundSaveObj.rareUserBox->count, 0);
    EXPECT_EQ(p.price->text(), Localization::Get("Watch"));
    EXPECT_TRUE(p.sign->gameObject()->activeSelf());
}

TEST_F(HarbourBoxes, TheBoxStockDialogChoosesWhatTheBuyButtonPlaces) {
    PlayerManager::Instance()->SetPlayerLevel(3);
    BarParts p;
    auto* save = GameSaveAndLoadManager::Instance();
    auto& ground = save->userGroundSaveObj;
    ground.normalUserBox->count = 0;
    ground.rareUserBox->count = 1250;
    ground.currentBox = GameConfig::CommonGiftBoxId;
    p.bar->UpdateCoinButtonInfo();
    EXPECT_TRUE(p.sign->gameObject()->activeSelf());  // the common stock is empty: a coin buy

    UIManager::Instance()->ShowUserBoxBannerDialog();
    game::drive::Wait(1.0);  // the opening look takes the pointer for a moment
    UserBoxBanner* dialog =
        UIManager::Instance()->GetActiveDialogByType<UserBoxBanner>(GameData::E_Activity::UserBoxBanner);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->userBoxItems.size(), 2u);
    UserBoxItem* common = dialog->userBoxItems[0].get();
    UserBoxItem* rare = dialog->userBoxItems[1].get();
    EXPECT_EQ(common->countTxt->text(), "0");
    EXPECT_EQ(rare->countTxt->text(), "1,250");
    EXPECT_TRUE(common->IsMarked());
    EXPECT_FALSE(rare->IsMarked());

    ASSERT_NE(rare->goods, nullptr);
    EXPECT_TRUE(rare->itemBtn->Click());
    EXPECT_EQ(ground.currentBox, GameConfig::RareGiftBoxId);
    EXPECT_FALSE(common->IsMarked());
    EXPECT_TRUE(rare->IsMarked());
    EXPECT_EQ(p.price->text(), "1250");
    EXPECT_FALSE(p.sign->gameObject()->activeSelf());
    EXPECT_TRUE(dialog->gameObject()->activeSelf());  // a choice does not close the dialog

    // An id that names no stock changes nothing.
    dialog->OnClickItem(GameConfig::X4GiftBoxId);
    EXPECT_EQ(ground.currentBox, GameConfig::RareGiftBoxId);
    EXPECT_TRUE(rare->IsMarked());

    // Closed, the buy button places the chosen rare boxes; the dialog then lists what is left.
    UIManager::Instance()->CloseAllDialog();
    ClearBerths();
    const size_t free = ParkingManager::Instance()->GetEmptyPlaceList().size();
    ASSERT_GT(free, 0u);
    p.buy->Click();
    EXPECT_EQ(static_cast<size_t>(RecordsByGoods()[GameConfig::RareGiftBoxId]), free);
    ExpectRecordsMatchBoxes(4);
    EXPECT_EQ(ground.rareUserBox->count, 1250 - static_cast<int>(free));
    UIManager::Instance()->ShowUserBoxBannerDialog();
    EXPECT_EQ(rare->countTxt->text(),
              ToStringWithComma(eng::BigNumber(1250.0 - static_cast<double>(free)), false));
    EXPECT_TRUE(rare->IsMarked());
}

TEST_F(HarbourBoxes, TheX4CountdownHoldsWhileItsOfferIsShown) {
    PlayerManager::Instance()->SetPlayerLevel(3);
    ClearBerths();
    auto* boxes = PlaneBoxManager::Instance();
    const int shows = PlaneBoxManager::GetBonusBoxShowTimes();
    auto rec = boxes->CreateBoxObject(GameConfig::X4GiftBoxId, -1, 0);
    ASSERT_NE(boxes->SpawnABoxGo(rec, Berth(0), 0), nullptr);
    EXPECT_NE(PlaneBoxManager::GetBonusBoxShowTimes() <= 0, shows <= 0);  // the offer panel flips
    game::drive::Wait(5);
    // Its tap opens the free-box offer, which holds the countdown while it shows.
    BoxOn(0)->OnTap();
    EXPECT_TRUE(UIManager::Instance()->IsDialogShowed());
    EXPECT_TRUE(boxes->IsX4DialogOpened);
    game::drive::Wait(20);
    ASSERT_NE(BoxOn(0), nullptr);
    UIManager::Instance()->CloseAllDialog();
    EXPECT_FALSE(boxes->IsX4DialogOpened);
    game::drive::Wait(9);
    EXPECT_NE(BoxOn(0), nullptr);
    game::drive::Wait(2.5);
    EXPECT_EQ(BoxOn(0), nullptr);
    EXPECT_TRUE(BoxRecords().empty());
}

}  // namespace
