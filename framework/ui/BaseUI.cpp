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
    if (eng::Button* b = closeBtn.get()) {
        closeListener_ = b->onClick.AddListener([this] { CloseDialog(); });
        boundClose_ = closeBtn;
    }
    if (eng::Button* b = bgCloseBtn.get()) {
        bgCloseListener_ = b->onClick.AddListener([this] { CloseDialog(); });
        boundBgClose_ = bgCloseBtn;
    }
    if (UIManager* ui = UIManager::Instance()) ui->SetActiveDialog(this);
}

void BaseUI::DisableUI() {
    if (eng::Button* b = boundClose_.get()) b->onClick.RemoveListener(closeListener_);
    if (eng::Button* b = boundBgClose_.get()) b->onClick.RemoveListener(bgCloseListener_);
    boundClose_.reset();
    boundBgClose_.reset();
    if (UIManager* ui = UIManager::Instance()) ui->UnSetActiveDialog(this);
}
