// The talks drawn offscreen from the running game, as a new player meets them: the tutorial's
// first talk in the guide bubble with its skip control, the harbour with the launch step's hand,
// and a feature's talk in the normal bubble with the reward it brings. With
// HARBOUR_SCREENSHOT_DIR set the frames are kept there (docs/screenshots holds the committed
// ones); otherwise they go to a temporary folder.
#include <gtest/gtest.h>

#include "app/Driver.h"
#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "engine/ui/Button.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "progression/GuideManager.h"
#include "progression/TalkDialog.h"
#include "render/Shots.h"
#include "support/GameHarness.h"

namespace {

using G = TalkGameData::E_TalkGroup;

using shots::Shot;

TEST(TalkShots, TheTutorialsGuideBubbleItsHandAndAFeatureTalk) {
    GameHarness game;
    game.tutorial = true;
    ASSERT_TRUE(shots::Boot(game));
    UIManager* ui = UIManager::Instance();
    auto* talk = ui->GetActiveDialogByType<TalkDialog>(GameData::E_Activity::PopTalk);
    ASSERT_NE(talk, nullptr);
    for (int i = 0; i < 120 && !talk->gameObject()->activeSelf(); ++i) game::drive::Frames(1);
    ASSERT_TRUE(talk->gameObject()->activeSelf());
    game::drive::Wait(0.6);
    Shot("talk_guide.png");

    // The launch step: a level-2 ship, the hand looping from its berth to the sea.
    ui->CloseAllDialog();
    for (int i = 0; i < 18; ++i) ParkingManager::Instance()->ClearParkingPlaceGoById(i);
    GroundManager::Instance()->ButtonBuyNewAdPlane(2);
    GroundManager::Instance()->ButtonBuyNewAdPlane(1);
    AccessData::SetGuideStep(G::GuideBuy, 1);
    AccessData::SetGuideStep(G::GuideMerge, 1);
    GuideManager::Instance()->UpdateAfter(0);
    game::drive::Wait(0.3);
    ui->CloseTalkDialog();
    game::drive::Wait(0.55);
    Shot("tutorial_hand.png");

    // A feature's talk in the normal bubble, at its line with a reward.
    AccessData::SetGuideStep(G::GuideDown, 1);
    GuideManager::Instance()->HideGuides();
    ui->ShowTalkDialog(G::ConsumerOpen);
    game::drive::Wait(0.3);
    talk->bgBtn->Click();
    game::drive::Wait(0.5);
    Shot("talk_normal.png");
    ui->CloseAllDialog();
    CurrencyManager::ResetStaticsForPlayMode();
}

}  // namespace
