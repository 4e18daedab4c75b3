/*
 * Ties the shared chain dialog to the advanced chain. Enabling and disabling run the base dialog's
 * step first, then the claim listener's, and the registration supplies the builder and the
 * main-screen button under the same activity.
 */
#include "events/PreciousAdvanceDialog.h"

#include "framework/core/Features.h"
#include "framework/util/Localization.h"

void PreciousAdvanceDialog::OnEnable() {
    BaseActivityDialog::OnEnable();
    EnablePrecious();
}

// DisablePrecious also stops a running slide, so each OnEnable needs this counterpart.
void PreciousAdvanceDialog::OnDisable() {
    BaseActivityDialog::OnDisable();
    DisablePrecious();
}

HARBOUR_FEATURE(PreciousAdvanceDialog) {
    features::RegisterDialog({GameData::E_Activity::PreciousAdvance, features::Layer::Full, 210,
                              [](eng::Object* canvas) -> BaseUI* {
                                  return BuildPreciousDialog<PreciousAdvanceDialog>(
                                      canvas, GameData::E_Activity::PreciousAdvance,
                                      PreciousAdvanceDialog::kSlots);
                              }});
    features::AddButton(GameData::E_Activity::PreciousAdvance, features::Column::Right, 50,
                        "btn_main_precious_advance", LocKey("Deluxe"), nullptr, true);
}
