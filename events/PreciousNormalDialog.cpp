/*
 * Ties the shared chain dialog to the normal chain: it switches the shared part on and off with
 * the dialog and registers both the dialog and its main-screen button.
 */
#include "events/PreciousNormalDialog.h"

#include "framework/core/Features.h"
#include "framework/util/Localization.h"

// The base dialog is enabled before the chain part.
void PreciousNormalDialog::OnEnable() {
    BaseActivityDialog::OnEnable();
    EnablePrecious();
}

void PreciousNormalDialog::OnDisable() {
    BaseActivityDialog::OnDisable();
    DisablePrecious();
}

// Both registrations use the PreciousNormal key, and kSlots sets how many slots the shared builder
// receives.
HARBOUR_FEATURE(PreciousNormalDialog) {
    features::RegisterDialog({GameData::E_Activity::PreciousNormal, features::Layer::Full, 200,
                              [](eng::Object* canvas) -> BaseUI* {
                                  return BuildPreciousDialog<PreciousNormalDialog>(
                                      canvas, GameData::E_Activity::PreciousNormal,
                                      PreciousNormalDialog::kSlots);
                              }});
    features::AddButton(GameData::E_Activity::PreciousNormal, features::Column::Right, 40,
                        "btn_main_precious_normal", LocKey("Pack"), nullptr, true);
}
