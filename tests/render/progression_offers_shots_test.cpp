// The offline earnings, the time potions, the three berth gift-box offers, the berth speed-up, the
// reward pop-up and the reward inbox drawn offscreen from the running game. With
// HARBOUR_SCREENSHOT_DIR set the frames are kept there (docs/screenshots holds the committed ones);
// otherwise they go to a temporary folder.
#include <gtest/gtest.h>

#include "app/Driver.h"
#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/store/Prefs.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneBoxManager.h"
#include "render/Shots.h"
#include "support/GameHarness.h"

namespace {

using Type = GameData::E_Activity;
using eng::BigNumber;

using shots::Shot;

// Every offer gets a box of its own, so nothing a dialog does to one carries over into the next
// picture.
ParkingBoxPtr Box(int goodsId, int berth) {
    auto box = std::make_shared<User_ParkingBox>();
    box->GoodsId = goodsId;
    box->planeId = -1;
    box->parkingIndex = berth;
    return box;
}

// Each picture goes the same round: put in place the state the dialog shows, open it, let 0.6 s of
// game time pass, shoot, then close everything so that no dialog lies over the next one.
TEST(ProgressionOfferShots, OfflinePotionsBoxOffersSpeedUpRewardPopUpAndInbox) {
    GameHarness game;
    ASSERT_TRUE(shots::Boot(game));
    UIManager* ui = UIManager::Instance();
    PlayerManager::Instance()->SetPlayerLevel(6);
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, BigNumber(120));
    for (int i = 0; i < 3; ++i) GroundManager::Instance()->ButtonBuyNewAdPlane(1 + i);
    shots::Settle(0.5);

    // The last action is put back by the same 5400 s (an hour and a half) that the dialog is
    // handed, so the stored time and the argument agree.
    AccessData::SetActionTime(Type::OfflineEarning, Utility::TimeRelate::GetCurrentTimeInSeconds() - 5400);
    ui->ShowDialogByType(Type::OfflineEarning, DialogArgs{5400.0});
    game::drive::Wait(0.6);
    Shot("offline_earnings.png");
    ui->CloseAllDialog();

    ui->ShowTimePotionsDialog();
    game::drive::Wait(0.6);
    Shot("time_potions.png");
    ui->CloseAllDialog();

    ui->ShowFreeBoxDialog(Box(GameConfig::X10GiftBoxId, -1), GameData::E_GoodsType::AdBoxX10);
    game::drive::Wait(0.6);
    Shot("box_offer_x10.png");
    ui->CloseAllDialog();
    // The same X4 box is offered twice and only the stored value differs: 0 gives the x4 picture,
    // 1 the bonus one. It must be written before the dialog opens.
    for (int toggle : {0, 1}) {
        eng::Stores::Secure().SetInt(PlaneBoxManager::ShowTimesKey, toggle);
        ui->ShowFreeBoxDialog(Box(GameConfig::X4GiftBoxId, -1), GameData::E_GoodsType::AdBoxX4);
        game::drive::Wait(0.6);
        Shot(toggle == 0 ? "box_offer_x4.png" : "box_offer_bonus.png");
        ui->CloseAllDialog();
    }

    // A build of an hour, 47 min 12 s of it still to run.
    AccessData::SetParkingPlaceADStartTime(Utility::TimeRelate::GetCurrentTimeInSeconds() - 12 * 60 - 48);
    // The start lies 12 * 60 + 48 = 768 s back and the end 47 * 60 + 12 = 2832 s ahead, 3600 s
    // together.
    AccessData::SetParkingPlaceADEndTime(Utility::TimeRelate::GetCurrentTimeInSeconds() + 47 * 60 + 12);
    ui->ShowPopupSpeedUpDialog(4);
    game::drive::Wait(0.6);
    Shot("berth_speed_up.png");
    ui->CloseAllDialog();

    GameSaveAndLoadManager* saves = GameSaveAndLoadManager::Instance();
    // Added empty to make an inbox entry, which is filled further down through back().
    saves->AddLostReward(Type::SeasonPass, {});
    auto packet = std::make_shared<RewardStuffList>();
    packet->push_back(std::make_shared<User_RewardStuff>(0, 2, BigNumber(25)));
    packet->push_back(std::make_shared<User_RewardStuff>(0, GameConfig::RareGiftBoxId, BigNumber(4)));
    // The arguments are a fish id, a goods id and a count: this is 1250 of fish 3 under goods id
    // 99, while the entries that are not fish pass 0 first.
    packet->push_back(std::make_shared<User_RewardStuff>(3, 99, BigNumber(1250)));
    packet->push_back(std::make_shared<User_RewardStuff>(7, 99, BigNumber(380)));
    packet->push_back(std::make_shared<User_RewardStuff>(0, 1, BigNumber(2500000.0)));
    auto& last = saves->saveLostRewardData.lostRewardStuffList.back();
    // The inbox gets its own list, copied before the packet is handed on, so adding to or removing
    // from one list leaves the other as it was. The copy is shallow: both lists still point at the
    // same reward objects, and a changed count would show in both.
    last->rewardStuffList = std::make_shared<RewardStuffList>(*packet);
    // No Show call follows, unlike for the other dialogs: the pop-up is expected to come up from
    // this list during the wait.
    saves->AddPopRewardList(Type::TimePotions, packet);
    game::drive::Wait(0.6);
    Shot("reward_popup.png");
    ui->CloseAllDialog();

    ui->ShowPopLostRewardsDialog();
    game::drive::Wait(0.6);
    Shot("reward_inbox.png");
}

}  // namespace
