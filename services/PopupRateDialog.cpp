#include "services/PopupRateDialog.h"

#include "engine/store/Prefs.h"
#include "framework/core/Features.h"
#include "framework/ui/UIOutlets.h"
#include "services/RateKit.h"

bool PopupRateDialog::GetShowRateLater() { return eng::Stores::Secure().GetBool(ChoiceKey, false); }

void PopupRateDialog::SetShowRateLater(bool chosen) { eng::Stores::Secure().SetBool(ChoiceKey, chosen); }

HARBOUR_FEATURE(PopupRateDialog) {
    features::AddDialog<PopupRateDialog>(GameData::E_Activity::PopupRate, features::Layer::OverOthers, 90);
    UIOutlets::RateMayShow = [] { return !PopupRateDialog::GetShowRateLater(); };
    UIOutlets::RateShown = &RateKit::MarkShown;
}
