// A paid auto-merge of the treasure board cut off at any moment between the tap and the last
// pass's end: after the restart the price and the merged board are both kept or neither is. A
// child process boots the real game on the shared data folder, opens the board, taps the
// auto-merge button and dies of SIGKILL after a chosen time, sometimes after the app went to the
// background or the board screen was closed; the parent starts the game again on what was left
// and reads the wallet and the stored board.
#include <gtest/gtest.h>

#include <map>

#include "data/state/CurrencyManager.h"
#include "data/state/PlayerManager.h"
#include "engine/ui/Button.h"
#include "events/TreasureDialog.h"
#include "events/TreasureManager.h"
#include "framework/ui/UIManager.h"
#include "progression/PlayerLevel.h"
#include "support/GameHarness.h"

namespace {

using E = GameData::E_Activity;

// Sixteen level-1 items on places 0 to 15 take five passes and about 2.3 s to show, and leave
// one level-5 item on place 0.
std::map<int, int> Sixteen() {
    std::map<int, int> out;
    for (int i = 0; i < 16; ++i) out[i] = 1;
    return out;
}
const std::map<int, int> kMerged{{0, 5}};

std::map<int, int> Board() {
    std::map<int, int> out;
    for (const auto& p : TreasureManager::Instance()->saveUser_Treasure.UserMergePlaceObjectList)
        if (p->itemId != TreasureManager::EmptyItem) out[p->id] = p->itemId;
    return out;
}

double Rubies() { return CurrencyManager::saveUserCurrency.Ruby.ToDouble(); }

struct Moment {
    const char* name;
    double seconds;  // from the tap to the kill (or to the pause or the close)
    bool pause;      // the app went to the background, then the kill
    bool close;      // the board screen was closed, then 1.5 s later the kill
    bool paid;       // what the restart must find: price and merged board (true) or neither
};

void PrintTo(const Moment& m, std::ostream* os) { *os << m.name; }

class TreasureAutoMergeKill : public ::testing::TestWithParam<Moment> {};

TEST_P(TreasureAutoMergeKill, AfterTheRestartThePriceAndTheBoardAgree) {
    const Moment m = GetParam();
    CurrencyManager::ResetStaticsForPlayMode();
    GameHarness h;
    // The treasure event open (level 15), a board of sixteen 1s, rubies to pay with; all of it
    // committed.
    ASSERT_TRUE(h.StartToSettledHarbour());
    while (PlayerManager::Instance()->GetPlayerLevel() < 15) {
        PlayerLevel::Instance()->LevelUp();
        game::drive::Wait(1.0);
        UIManager::Instance()->CloseAllDialog();
    }
    game::drive::Wait(1.5);
    UIManager::Instance()->CloseAllDialog();
    TreasureManager* board = TreasureManager::Instance();
    ASSERT_EQ(board->saveUser_Treasure.UserMergePlaceObjectList.size(), 30u);
    const std::map<int, int> start = Sixteen();
    for (int i = 0; i < TreasureManager::placeCount; ++i)
        board->UpdateMergePlaceObject(i, start.contains(i) ? start.at(i) : TreasureManager::EmptyItem);
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, 100);
    const double rubies = Rubies();
    h.Stop();

    int status = 0;
    const bool killed = h.RunKilledChild(
        [&] {
            UIManager::Instance()->ShowTreasureDialog();
            game::drive::Wait(0.3);
            auto* dialog = UIManager::Instance()->GetActiveDialogByType<TreasureDialog>(E::Treasure);
            if (!dialog || !dialog->gameObject()->activeInHierarchy()) return 3;
            if (!dialog->autoMergeBtn->Click()) return 4;
            if (!dialog->isMerging) return 5;
            if (m.seconds > 0) game::drive::Wait(m.seconds);
            if (!m.close && m.seconds < 2.0 && !dialog->isMerging) return 6;  // the show still runs
            if (m.pause) game::drive::Pause();
            if (m.close) {
                UIManager::Instance()->CloseAllDialog();
                game::drive::Wait(1.5);
            }
            return 0;
        },
        &status);
    ASSERT_TRUE(killed) << "the child stopped early: " << status;

    ASSERT_TRUE(h.Restart(60));
    if (m.paid) {
        EXPECT_DOUBLE_EQ(Rubies(), rubies - TreasureManager::AutoMergePrice);
        EXPECT_EQ(Board(), kMerged);
    } else {
        EXPECT_DOUBLE_EQ(Rubies(), rubies);
        EXPECT_EQ(Board(), start);
    }
    // The next start finds the same.
    const std::map<int, int> after = Board();
    const double rubiesAfter = Rubies();
    ASSERT_TRUE(h.Restart(60));
    EXPECT_EQ(Board(), after);
    EXPECT_DOUBLE_EQ(Rubies(), rubiesAfter);
}

// Before the first commit (about a second after the tap) nothing has happened; from it on both
// have, whether the passes are still being shown, have ended, the app was sent to the background
// or the board screen was closed mid-way.
INSTANTIATE_TEST_SUITE_P(Moments, TreasureAutoMergeKill,
                         ::testing::Values(Moment{"InTheTapsFrame", 0, false, false, false},
                                           Moment{"InTheFirstPass", 0.5, false, false, false},
                                           Moment{"InTheSecondPass", 1.3, false, false, true},
                                           Moment{"InTheFourthPass", 2.0, false, false, true},
                                           Moment{"AfterTheLastPass", 4.0, false, false, true},
                                           Moment{"InTheTapsFrameThenPaused", 0, true, false, true},
                                           Moment{"PausedInTheFirstPass", 0.4, true, false, true},
                                           Moment{"ClosedInTheFirstPass", 0.4, false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
