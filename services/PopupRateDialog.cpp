#include "services/PopupRateDialog.h"

#include "engine/store/Prefs.h"

bool PopupRateDialog::GetShowRateLater() { return eng::Stores::Secure().GetBool(ChoiceKey, false); }

void PopupRateDialog::SetShowRateLater(bool chosen) { eng::Stores::Secure().SetBool(ChoiceKey, chosen); }
