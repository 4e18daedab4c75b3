#include "progression/MissingRewardDialog.h"

#include "framework/core/Features.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"

HARBOUR_FEATURE(MissingRewardDialog) {
    features::AddDialog<MissingRewardDialog>(GameData::E_Activity::LostReward, features::Layer::OverOthers,
                                             10);
    features::AddButton(
        GameData::E_Activity::LostReward, features::Column::TopBar, 10, "btn_main_lost_reward",
        LocKey("Inbox"), [](UIManager& ui) { ui.ShowPopLostRewardsDialog(); }, false, "BtnInbox");
}
