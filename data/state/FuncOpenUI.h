#pragma once
// One feature button of the main screen: hidden until its feature opens, then a new mark until
// the first press, a red dot while the feature holds something to claim and, for the timed
// events, the countdown of the event's window (its title and clock only in the last day for the
// season pass and the reward packs).
#include "data/config/GameData.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/core/ActionEventDispatcher.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

class FuncOpenUI : public eng::Cloneable<FuncOpenUI> {
  public:
    FuncOpenUI() = default;
    // Copies the scene settings; a copy has wired nothing yet.
    FuncOpenUI(const FuncOpenUI& o);

    GameData::E_Activity dialogType = GameData::E_Activity::Quest;
    eng::Ref<eng::Object> isNewImg;
    eng::Ref<eng::Object> MsgImg;
    eng::Ref<eng::Text> titleText;
    eng::Ref<eng::Object> clockIcon;
    // The backing behind the time left: shown only while there is a time to show.
    eng::Ref<eng::Object> titleBack;
    eng::Ref<eng::Button> btn;

    // Features whose button counts down the event's window.
    static bool IsCountdownFeature(GameData::E_Activity type);
    // Features whose title and clock show only in the last day of the window.
    static bool IsLastDayClockFeature(GameData::E_Activity type);

    // Sets the button up after it is shown.
    void InitBtnState();
    void SetNewImg();
    void SetMsgImg(bool show);
    // The click handler: the feature has been seen.
    void HideNewLabel();

    // UpdateButtonMsgImageState and CheckBtnTitleTextState: [feature].
    void CheckMsgImgState(const ActionArgs& args);
    void CheckBtnTitleTextState(const ActionArgs& args);
    // The countdown listener: remaining seconds of the event's window.
    void UpdateTime(double remaining);

    void OnEnable() override;
    void OnDisable() override;

  private:
    void RefreshMsgImg();
    void RefreshTitle();
    void SyncTitleBack();
    // Removes this button's countdown listener from the calendar, if it is there.
    void UnRegisterCountdown();
    // Wires `btn` once (also when the scene sets it after the button was enabled).
    void BindClick();

    int clickListener_ = 0;
    eng::Ref<eng::Button> boundBtn_;
    // The feature the countdown listener stands under (the type may change between refreshes).
    bool countdownRegistered_ = false;
    GameData::E_Activity countdownType_ = GameData::E_Activity::Default;
};
