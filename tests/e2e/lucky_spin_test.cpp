// The lucky spin played through its panel in the real game: the free spin turning the wheel and
// paying the cell under the pointer, the spin guard, the ruby and ad spins with their charges, a
// panel closed mid-spin, and the refill of an emptied wheel. Frames run at a fixed step with the
// wall clock standing still.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "data/state/CurrencyManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/RewardRoad.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/TimeManager.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIOutlets.h"
#include "framework/util/Utility.h"
#include "services/AdsManager.h"
#include "support/GameHarness.h"
#include "support/HarnessAds.h"
#include "tasks/QuestManager.h"
#include "tasks/RouletteManager.h"
#include "tasks/RoulettePanel.h"

namespace {

class LuckySpin : public ::testing::Test {
  protected:
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        // Rewarded videos are ready and watched to the end.
        h.configureAds = harnessads::RewardedWatched();
        ASSERT_TRUE(h.StartToHarbour());
        wheel = RouletteManager::Instance();
        ASSERT_NE(wheel, nullptr);
        Open();
    }
    void TearDown() override { RouletteManager::drawSource = nullptr; }
    void Open() {
        UIManager::Instance()->ShowRouletteDialog();
        eng::Object* o = eng::Object::Find("RoulettePanel");
        ASSERT_NE(o, nullptr);
        panel = o->GetComponent<RoulettePanel>();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(o->activeInHierarchy());
    }
    static float Norm(float z) {
        float a = std::fmod(z, 360.0f);
        return a < 0 ? a + 360 : a;
    }
    double Rubies() const { return CurrencyManager::saveUserCurrency.Ruby.ToDouble(); }
    // What the player holds of a goods: its wallet balance for the kinds the wallet keeps.
    double Stock(int gid) const {
        auto row = GoodsManager::Instance()->GetCfgGoodsById(gid);
        if (auto currency = RewardRoad::CurrencyOf(row->type())) {
            switch (*currency) {
                case CfgGameData::E_Currency::Coin:
                    return CurrencyManager::saveUserCurrency.Coins.ToDouble();
                case CfgGameData::E_Currency::Ruby:
                    return CurrencyManager::saveUserCurrency.Ruby.ToDouble();
                case CfgGameData::E_Currency::FishingCan:
                    return CurrencyManager::saveUserCurrency.FishCan.ToDouble();
                default:
                    return CurrencyManager::saveUserCurrency.OctopusCoins.ToDouble();
            }
        }
        return GoodsManager::Instance()->GetUserGoodsById(gid)->count.ToDouble();
    }
    int Played() const {
        return static_cast<int>(QuestManager::Instance()->QuestProgress(GameData::E_QuestType::PlayRoulette));
    }
    // Waits until the spin and its payout are over.
    void WaitSpin() {
        for (int i = 0; i < 60 * 30 && panel->isRunning; ++i) game::drive::Frames(1);
        ASSERT_FALSE(panel->isRunning);
    }
    RouletteManager::CellPtr Cell(int i) {
        return wheel->saveRouletteData.RouletteList[static_cast<size_t>(i)];
    }

    GameHarness h;
    RouletteManager* wheel = nullptr;
    RoulettePanel* panel = nullptr;
};

TEST_F(LuckySpin, TheFreeSpinTurnsTheWheelTicksThePointerAndPaysTheCellUnderIt) {
    ASSERT_TRUE(wheel->saveRouletteData.TodayFreeLuckySpin);
    EXPECT_TRUE(panel->freeBtn->gameObject()->activeSelf());
    EXPECT_FALSE(panel->rubyBtn->gameObject()->activeSelf());
    // The first load filled the wheel and set the next refresh.
    EXPECT_EQ(wheel->GetRouletteLeftCount(), 8);
    const double left =
        RouletteManager::GetRouletteRefreshTime() - Utility::TimeRelate::GetCurrentTimeInSeconds();
    EXPECT_GT(left, 43200 - 60);
    EXPECT_LE(left, 43200);

    // Cell 3 holds a goods the stock keeps (the spool row of the table), and the draw wins it.
    const int index = 3;
    for (const auto& row : wheel->cfgDropStuffList)
        if (row->goods_id() == 12) Cell(index)->dropData = row;
    int before3 = 0;
    for (int i = 0; i < index; ++i) before3 += Cell(i)->dropData->drop_rate();
    RouletteManager::drawSource = [before3](int) { return before3; };
    ASSERT_EQ(wheel->IndexForDraw(before3), index);
    const int gid = Cell(index)->dropData->goods_id();
    const double before = Stock(gid);
    ASSERT_TRUE(panel->freeBtn->Click());
    EXPECT_TRUE(panel->isRunning);
    const int ticksBefore = panel->RouletteArrow->ticks;

    // It stops with the won cell under the pointer; the prize waits half a second more.
    float last = panel->WheelAngle();
    int frames = 0;
    while (frames < 60 * 30) {
        game::drive::Frames(1);
        ++frames;
        if (Cell(index)->left == 0) break;
        last = panel->WheelAngle();
    }
    EXPECT_NEAR(last, Norm(360.0f - 45.0f * index - 1440.0f), 0.01f);
    EXPECT_GE(panel->RouletteArrow->ticks - ticksBefore, 24);  // three turns and more, a tick each 45
    EXPECT_DOUBLE_EQ(Stock(gid), before + Cell(index)->dropData->count());
    EXPECT_FALSE(wheel->saveRouletteData.TodayFreeLuckySpin);
    EXPECT_TRUE(panel->rouletteCellList[static_cast<size_t>(index)]->IsGrey());
    WaitSpin();
    // Only the wheel turned: its backing and the countdown stand still, and every cell on it stays
    // upright; the won cell has the grey look.
    EXPECT_NEAR(Norm(eng::Object::Find("WheelBack")->transform()->eulerAngles().z), 0, 0.01f);
    for (const auto& cell : panel->rouletteCellList) {
        const float z = Norm(cell->transform()->eulerAngles().z);
        EXPECT_TRUE(z < 0.01f || z > 359.99f) << z;
    }
    EXPECT_TRUE(panel->rouletteCellList[static_cast<size_t>(index)]->dropImage->grey());
    EXPECT_FALSE(panel->rouletteCellList[static_cast<size_t>(index + 1)]->dropImage->grey());
    EXPECT_FALSE(panel->freeBtn->gameObject()->activeSelf());
    EXPECT_TRUE(panel->rubyBtn->gameObject()->activeSelf());
    EXPECT_EQ(panel->rubyPriceTxt->text(), "4");
    EXPECT_EQ(Played(), 1);
}

TEST_F(LuckySpin, ButtonsPressedDuringASpinChargeNothingAndStartNothing) {
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, 100);
    const double rubies = Rubies();
    const int shows = h.ads->shows(eng::ads::Format::Rewarded);
    ASSERT_TRUE(panel->freeBtn->Click());
    // Through the spin and the half second before the payout every button is pressed.
    for (int i = 0; i < 60 * 30 && panel->isRunning; ++i) {
        game::drive::Frames(1);
        if (!panel->isRunning) break;
        panel->ClickRubySpine();
        panel->ClickAdSpine();
        panel->ClickFreeSpine();
        panel->AdsPlayRoulette({});  // an ad completing meanwhile starts nothing either
    }
    // The free spin's own prize may be rubies: that is paid, nothing is charged.
    double won = 0;
    for (int i = 0; i < 8; ++i) {
        if (Cell(i)->left > 0) continue;
        auto row = GoodsManager::Instance()->GetCfgGoodsById(Cell(i)->dropData->goods_id());
        if (row && RewardRoad::CurrencyOf(row->type()) == CfgGameData::E_Currency::Ruby)
            won += Cell(i)->dropData->count();
    }
    EXPECT_DOUBLE_EQ(Rubies(), rubies + won);
    EXPECT_EQ(h.ads->shows(eng::ads::Format::Rewarded), shows);
    EXPECT_EQ(wheel->GetRouletteLeftCount(), 7);
}

TEST_F(LuckySpin, RubyPricesRiseAsCellsAreWonAndTheEmptiedWheelRefillsWithoutAFreeSpin) {
    // Every interstitial the game asks for, before the ads kit's own gates.
    int interstitials = 0;
    const auto showInterstitial = UIOutlets::ShowInterstitial;
    UIOutlets::ShowInterstitial = [&] { ++interstitials; };
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, 1000);
    // The refill asks for an interstitial from player level 5.
    for (const auto& [level, asked] : {std::pair{4, 0}, std::pair{5, 1}}) {
        SCOPED_TRACE(level);
        PlayerManager::Instance()->SetPlayerLevel(level);
        interstitials = 0;
        wheel->SetTodayLuckySpin(false);
        panel->UpdateAdBtnState();
        for (int price = 3; price <= 10; ++price) {
            EXPECT_EQ(panel->rubyPriceTxt->text(), std::to_string(price));
            const double rubies = Rubies();
            ASSERT_TRUE(panel->rubyBtn->Click());
            EXPECT_DOUBLE_EQ(Rubies(), rubies - price);
            WaitSpin();
            if (price < 10) {
                EXPECT_EQ(interstitials, 0) << "only the refill asks";
            }
        }
        // The last cell emptied the wheel: refilled at -720 degrees, position 0 under the pointer.
        EXPECT_EQ(wheel->GetRouletteLeftCount(), 8);
        EXPECT_NEAR(panel->rouletteGo->transform()->localEulerAngles().z, -720.0f, 0.01f);
        EXPECT_FALSE(wheel->saveRouletteData.TodayFreeLuckySpin);
        EXPECT_EQ(interstitials, asked);
    }
    UIOutlets::ShowInterstitial = showInterstitial;
}

TEST_F(LuckySpin, ATimedRefreshDuringASpinPaysTheDrawnPlaceOfTheNewWheel) {
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, 100);
    wheel->SetTodayLuckySpin(false);
    panel->UpdateAdBtnState();
    RouletteManager::drawSource = [](int) { return 0; };
    const int index = wheel->IndexForDraw(0);
    ASSERT_TRUE(panel->rubyBtn->Click());
    ASSERT_TRUE(panel->isRunning);
    game::drive::Wait(0.5);
    // The refresh falls due while the wheel turns: a new wheel of eight full cells.
    RouletteManager::SetRouletteRefreshTime(Utility::TimeRelate::GetCurrentTimeInSeconds() - 1);
    TimeManager::Instance()->PostEvent("Roulette", 1);
    EXPECT_EQ(wheel->GetRouletteLeftCount(), 8);
    const auto newCell = Cell(index);
    WaitSpin();
    // The spin pays the place it drew, on the wheel that stands now.
    EXPECT_EQ(Cell(index), newCell);
    EXPECT_EQ(Cell(index)->left, 0);
    EXPECT_EQ(wheel->GetRouletteLeftCount(), 7);
    EXPECT_TRUE(panel->rouletteCellList[static_cast<size_t>(index)]->IsGrey());
}

TEST_F(LuckySpin, ARubyTapOnAWheelWithNothingToWinChargesNothing) {
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, 100);
    wheel->SetTodayLuckySpin(false);
    for (int i = 0; i < 8; ++i) Cell(i)->left = 0;
    const double rubies = Rubies();
    panel->ClickRubySpine();
    EXPECT_DOUBLE_EQ(Rubies(), rubies);
    EXPECT_FALSE(panel->isRunning);
}

TEST_F(LuckySpin, ClosingThePanelMidRubySpinPaysThePrizeAtOnce) {
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, 100);
    wheel->SetTodayLuckySpin(false);
    panel->UpdateAdBtnState();
    // The wheel is filled at random; give every cell one prize that lands in the stock or the
    // wallet (not a gift box or a score), so what the close pays can be read back.
    std::shared_ptr<C_Roulette> prize;
    for (int i = 0; i < 8 && !prize; ++i) {
        auto row = GoodsManager::Instance()->GetCfgGoodsById(Cell(i)->dropData->goods_id());
        auto currency = row ? RewardRoad::CurrencyOf(row->type()) : std::nullopt;
        const bool wallet = currency && (*currency == CfgGameData::E_Currency::Coin ||
                                         *currency == CfgGameData::E_Currency::Ruby ||
                                         *currency == CfgGameData::E_Currency::FishingCan ||
                                         *currency == CfgGameData::E_Currency::OctopusCoin);
        const bool stock =
            row && !currency &&
            (row->type() == GameData::E_GoodsType::Key || row->type() == GameData::E_GoodsType::Fragment ||
             row->type() == GameData::E_GoodsType::FishBait || row->type() == GameData::E_GoodsType::Spool);
        if (wallet || stock) prize = Cell(i)->dropData;
    }
    if (!prize) GTEST_SKIP() << "this wheel holds no prize the test can read back";
    for (int i = 0; i < 8; ++i) Cell(i)->dropData = prize;
    RouletteManager::drawSource = [](int) { return 0; };
    const int index = wheel->IndexForDraw(0);
    const int gid = Cell(index)->dropData->goods_id();
    ASSERT_TRUE(panel->rubyBtn->Click());
    // Read after the charge: the prize may itself be rubies.
    const double before = Stock(gid);
    game::drive::Wait(1.0);
    UIManager::Instance()->CloseDialogByType(GameData::E_Activity::Roulette);
    EXPECT_DOUBLE_EQ(Stock(gid), before + Cell(index)->dropData->count());
    EXPECT_EQ(Cell(index)->left, 0);
    game::drive::Wait(0.8);  // the icons land meanwhile
    Open();
    EXPECT_FALSE(panel->isRunning);
    EXPECT_TRUE(panel->rouletteCellList[static_cast<size_t>(index)]->IsGrey());
    EXPECT_EQ(wheel->GetRouletteLeftCount(), 7);
}

TEST_F(LuckySpin, AFreeSpinCutOffPaysNothingAndKeepsTheFreeSpin) {
    ASSERT_TRUE(panel->freeBtn->Click());
    game::drive::Wait(1.0);
    UIManager::Instance()->CloseDialogByType(GameData::E_Activity::Roulette);
    EXPECT_EQ(wheel->GetRouletteLeftCount(), 8);
    EXPECT_TRUE(wheel->saveRouletteData.TodayFreeLuckySpin);
}

TEST_F(LuckySpin, AnAdSpinCountsOnceWhenItsAdCompletesAndOnceWhenItPays) {
    wheel->SetTodayLuckySpin(false);
    ActionManagerExtension::PostActionEvent(nullptr, ActionEnums::ActionID::AdsLuckySpinComplete,
                                            ActionArgs{});
    EXPECT_TRUE(panel->isRunning);
    EXPECT_EQ(Played(), 1);
    WaitSpin();
    EXPECT_EQ(Played(), 2);
    EXPECT_EQ(wheel->GetRouletteLeftCount(), 7);
}

TEST_F(LuckySpin, ShowingThePanelOnAnEmptyWheelRefillsIt) {
    for (int i = 0; i < 8; ++i) Cell(i)->left = 0;
    UIManager::Instance()->CloseDialogByType(GameData::E_Activity::Roulette);
    Open();
    EXPECT_EQ(wheel->GetRouletteLeftCount(), 8);
    EXPECT_NEAR(panel->rouletteGo->transform()->localEulerAngles().z, -720.0f, 0.01f);
}

}  // namespace
