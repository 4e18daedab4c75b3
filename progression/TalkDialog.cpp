#include "progression/TalkDialog.h"

#include "framework/core/Features.h"

HARBOUR_FEATURE(TalkDialog) {
    features::AddDialog<TalkDialog>(GameData::E_Activity::PopTalk, features::Layer::OverOthers, 70);
}
