#include "tasks/SignInDialog.h"

#include "framework/core/Features.h"
#include "framework/util/Localization.h"

HARBOUR_FEATURE(SignInDialog) {
    features::AddDialog<SignInDialog>(GameData::E_Activity::SignIn, features::Layer::Full, 70);
    features::AddButton(GameData::E_Activity::SignIn, features::Column::Left, 20, "btn_main_sign_in",
                        LocKey("Sign-In"), nullptr, true);
}
