#include "framework/ui/BaseUI.h"

#include "engine/ui/Button.h"
#include "framework/ui/UIManager.h"

void BaseUI::CloseDialog() {
    if (UIManager* ui = UIManager::Instance()) ui->CloseDialogByType(dialogType);
}

void BaseUI::ShowDialog(const DialogArgs&) {}

void BaseUI::EnableUI() {
    // Both buttons go through the virtual close, so a subclass's own closing runs whichever the
    // player taps.
    closeBound_.Clear();
    closeBound_.Click(closeBtn, this, &BaseUI::CloseDialog);
    closeBound_.Click(bgCloseBtn, this, &BaseUI::CloseDialog);
    if (UIManager* ui = UIManager::Instance()) ui->SetActiveDialog(this);
}

void BaseUI::DisableUI() {
    closeBound_.Clear();
    if (UIManager* ui = UIManager::Instance()) ui->UnSetActiveDialog(this);
}
