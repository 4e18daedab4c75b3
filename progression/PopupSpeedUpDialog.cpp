#include "progression/PopupSpeedUpDialog.h"

#include "framework/core/Features.h"

HARBOUR_FEATURE(PopupSpeedUpDialog) {
    features::AddDialog<PopupSpeedUpDialog>(GameData::E_Activity::PopupSpeedUp, features::Layer::OverOthers,
                                            30);
}
