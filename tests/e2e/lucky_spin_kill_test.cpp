// A paid lucky spin killed at any moment between the tap and the wheel's stop: after the restart
// the price and the prize are both kept or neither is. A child process boots the real game on the
// shared data folder, taps the ruby button (or completes an ad) and dies of SIGKILL after a chosen
// time, sometimes after the app went to the background; the parent starts the game again on what
// was left and reads the wallet, the stock and the wheel.
#include <gtest/gtest.h>

#include "data/state/CurrencyManager.h"
#include "data/state/GoodsManager.h"
#include "engine/ui/Button.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/ui/UIManager.h"
#include "support/GameHarness.h"
#include "tasks/RouletteManager.h"
#include "tasks/RoulettePanel.h"

namespace {

constexpr int kSpool = 12;  // a prize the stock keeps, so that it never mixes with the rubies

struct Holdings {
    double rubies = 0;
    double spools = 0;
    int left = 0;
    bool held = false;
};

Holdings Read() {
    RouletteManager* wheel = RouletteManager::Instance();
    return {CurrencyManager::saveUserCurrency.Ruby.ToDouble(),
            GoodsManager::Instance()->GetUserGoodsById(kSpool)->count.ToDouble(),
            wheel->GetRouletteLeftCount(), wheel->saveRouletteData.heldPrize != nullptr};
}

struct Moment {
    const char* name;
    bool ad;         // the spin an ad paid for, not rubies
    double seconds;  // from the tap to the kill
    bool pause;      // the app went to the background just before the kill
    bool paid;       // what the restart must find: price and prize (true) or neither (false)
};

void PrintTo(const Moment& m, std::ostream* os) { *os << m.name; }

class LuckySpinKill : public ::testing::TestWithParam<Moment> {};

TEST_P(LuckySpinKill, AfterTheRestartThePriceAndThePrizeAgree) {
    const Moment m = GetParam();
    GameHarness h;
    // A wheel of spool prizes, the free spin used up, rubies to pay with; all of it committed.
    ASSERT_TRUE(h.StartToSettledHarbour());
    RouletteManager* wheel = RouletteManager::Instance();
    std::shared_ptr<C_Roulette> spool;
    for (const auto& row : wheel->cfgDropStuffList)
        if (row->goods_id() == kSpool) spool = row;
    ASSERT_NE(spool, nullptr);
    for (const auto& cell : wheel->saveRouletteData.RouletteList) cell->dropData = spool;
    wheel->SetTodayLuckySpin(false);
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, 100);
    const Holdings before = Read();
    const double price = 11 - before.left;
    h.Stop();

    int status = 0;
    const bool killed = h.RunKilledChild(
        [&] {
            UIManager::Instance()->ShowRouletteDialog();
            eng::Object* o = eng::Object::Find("RoulettePanel");
            RoulettePanel* panel = o ? o->GetComponent<RoulettePanel>() : nullptr;
            if (!panel) return 3;
            if (m.ad)
                ActionManagerExtension::PostActionEvent(nullptr, ActionEnums::ActionID::AdsLuckySpinComplete,
                                                        ActionArgs{});
            else if (!panel->rubyBtn->Click())
                return 4;
            if (!panel->isRunning) return 5;
            if (m.seconds > 0) game::drive::Wait(m.seconds);
            if (m.pause) game::drive::Pause();
            return 0;
        },
        &status);
    ASSERT_TRUE(killed) << "the child stopped early: " << status;

    ASSERT_TRUE(h.Restart(60));
    const Holdings after = Read();
    const double charge = m.ad ? 0 : price;
    EXPECT_FALSE(after.held) << "a held prize is settled at the start";
    if (m.paid) {
        EXPECT_DOUBLE_EQ(after.rubies, before.rubies - charge);
        EXPECT_DOUBLE_EQ(after.spools, before.spools + spool->count());
        EXPECT_EQ(after.left, before.left - 1);
    } else {
        EXPECT_DOUBLE_EQ(after.rubies, before.rubies);
        EXPECT_DOUBLE_EQ(after.spools, before.spools);
        EXPECT_EQ(after.left, before.left);
    }
    // The next start has nothing left to pay.
    ASSERT_TRUE(h.Restart(60));
    EXPECT_DOUBLE_EQ(Read().spools, after.spools);
    EXPECT_DOUBLE_EQ(Read().rubies, after.rubies);
}

// Before the first commit nothing has happened; from the first commit on (about a second after
// the tap) both have, whether the wheel still turns, has stopped, or the app was in the background.
INSTANTIATE_TEST_SUITE_P(Moments, LuckySpinKill,
                         ::testing::Values(Moment{"InTheTapsFrame", false, 0, false, false},
                                           Moment{"SpinningUp", false, 1.5, false, true},
                                           Moment{"AtFullSpeed", false, 2.25, false, true},
                                           Moment{"Braking", false, 5.0, false, true},
                                           Moment{"NearTheStop", false, 7.25, false, true},
                                           Moment{"AfterThePayout", false, 10.0, false, true},
                                           Moment{"InTheTapsFrameThenPaused", false, 0, true, true},
                                           Moment{"AdSpinPausedWhileTurning", true, 3.0, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
