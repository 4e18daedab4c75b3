#pragma once
// The plain placeholder panel: a titled panel with the feature's picture that says the feature is
// coming, which the registry opens and closes by its type. A feature whose dialog is this panel
// registers its class (a StandInDialog, which keeps the arguments it was last shown with) from its
// own folder; a type that nobody registered opens a bare placeholder built on its first opening.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/ui/BaseUI.h"

template <class Base>
class StandInDialog : public Base {
  public:
    DialogArgs shownArgs;
    int showCount = 0;
    void ShowDialog(const DialogArgs& args) override {
        shownArgs = args;
        ++showCount;
    }
};

// What the stand-in panel of a type shows: the name and the picture of the type's registered
// main-screen button (both empty for a type without a button).
struct StandInLook {
    std::string title;
    std::string icon;
};
StandInLook StandInLookOf(GameData::E_Activity type);

// The panel of one stand-in, built hidden: its object and its two close buttons.
struct StandInParts {
    eng::Object* root = nullptr;
    eng::Button* close = nullptr;
    eng::Button* background = nullptr;
};
StandInParts BuildStandInPanel(eng::Object* layer, GameData::E_Activity type);

// Builds one hidden stand-in dialog of class T and type `type` under `layer`.
template <class T>
T* BuildStandInDialog(eng::Object* layer, GameData::E_Activity type) {
    StandInParts parts = BuildStandInPanel(layer, type);
    T* dialog = parts.root->AddComponent<T>();
    dialog->dialogType = type;
    dialog->closeBtn = parts.close;
    dialog->bgCloseBtn = parts.background;
    return dialog;
}

// The parts of a built placeholder that stand in as a dialog's fly targets: its picture and its
// OK button.
eng::Object* PlaceholderPicture(BaseUI* dialog);
eng::Button* PlaceholderOkButton(BaseUI* dialog);
