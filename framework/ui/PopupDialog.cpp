#include "framework/ui/PopupDialog.h"

#include <string>
#include <utility>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/LocalizedText.h"

namespace {
constexpr float kOkOffset = 200;  // OK's place right of the middle when Cancel stands left of it
}  // namespace

void PopupDialog::ShowDialog(const DialogArgs& args) {
    okAction = nullptr;
    if (args.size() < 2) return;
    if (eng::Text* text = contentText.get()) {
        // The message arrives localised: a key on the label would overwrite it.
        if (auto* localized = text->GetComponent<LocalizedText>()) localized->SetKey(std::string());
        text->SetText(args.Is<std::string>(1) ? args.Get<std::string>(1) : std::string());
    }
    if (args.size() >= 3) okAction = args.Is<Action>(2) ? args.Get<Action>(2) : Action();
    // A notice with nothing to choose has OK alone, in the middle.
    const bool noticeOnly = args.size() >= 4 && args.Is<bool>(3) && args.Get<bool>(3);
    if (eng::Button* cancel = cancelButton.get()) cancel->gameObject()->SetActive(!noticeOnly);
    if (eng::Button* ok = okButton.get())
        if (auto* rt = ok->gameObject()->GetComponent<eng::RectTransform>())
            rt->SetAnchoredPosition({noticeOnly ? 0.f : kOkOffset, rt->anchoredPosition().y});
}

void PopupDialog::OnEnable() {
    BaseUI::OnEnable();
    bound_.Click(okButton, this, &PopupDialog::OnConfirm);
    bound_.Click(cancelButton, this, &PopupDialog::OnCancel);
}

void PopupDialog::OnDisable() {
    BaseUI::OnDisable();
    bound_.Clear();
    okAction = nullptr;
}

void PopupDialog::OnConfirm() {
    // Taken before closing: closing clears the field, and the action may open the pop-up again.
    Action action = std::move(okAction);
    okAction = nullptr;
    CloseDialog();
    if (action) action();
}

void PopupDialog::OnCancel() {
    okAction = nullptr;
    CloseDialog();
}

PopupDialog* BuildPopupDialog(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "PopupDialog", {900, 900}, LocKey("Notice"));
    f.root->SetActive(false);
    // Room for a notice that names two kept files in full.
    eng::Text* message = Label(f.body, "Message", "", {0.5f, 0.64f}, {0, 0}, {800, 440}, 60, kInk);
    message->SetWrap(true);
    eng::Button* cancel = MakeButton(f.body, "CancelBtn", {0.5f, 0}, {-200, 110}, {340, 150}, kRed, "btn_red",
                                     LocKey("Cancel"));
    eng::Button* ok = MakeButton(f.body, "OkBtn", {0.5f, 0}, {kOkOffset, 110}, {340, 150}, kGreen,
                                 "btn_green", LocKey("OK"));

    auto* popup = f.root->AddComponent<PopupDialog>();
    popup->dialogType = GameData::E_Activity::PopConfirm;
    popup->closeBtn = f.close;
    popup->bgCloseBtn = f.background;
    popup->contentText = message;
    popup->okButton = ok;
    popup->cancelButton = cancel;
    return popup;
}
