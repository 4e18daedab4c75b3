/*
 * Carries requests of the state managers to the screen and the harbour. Toast and dialog calls
 * take their plug if one is set, else the scene's manager if there is one, so a set plug replaces
 * the normal display. Berth releases are counted while the harbour cannot take them and are paid
 * out by ReleasePendingBerths.
 */
#include "data/state/StateOutlets.h"

#include "framework/ui/AppController.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/UIManager.h"

void StateOutlets::Toast(const std::string& key) {
    if (ShowToast) {
        ShowToast(key);
    } else if (ToastManager* toasts = ToastManager::Instance()) {
        toasts->CreateToastInfoPanel(key, true, ToastPanel::E_rewardType::none);
    }
}

void StateOutlets::FishToast(const std::string& text, const std::string& icon) {
    if (ShowFishToast) {
        ShowFishToast(text, icon);
    } else if (ToastManager* toasts = ToastManager::Instance()) {
        toasts->CreateToastInfoWithFish(text, icon);
    }
}

void StateOutlets::RubyShop() {
    if (ShowRubyShop) {
        ShowRubyShop();
    } else if (UIManager* ui = UIManager::Instance()) {
        ui->ShowRubyShop();
    }
}

void StateOutlets::ConsumerDialog() {
    if (ShowConsumerDialog) {
        ShowConsumerDialog();
    } else if (UIManager* ui = UIManager::Instance()) {
        ui->ShowConsumerDialog();
    }
}

void StateOutlets::PopRewardsDialog(int index) {
    if (ShowPopRewardsDialog) {
        ShowPopRewardsDialog(index);
    } else if (UIManager* ui = UIManager::Instance()) {
        ui->ShowPopRewardsDialog(index);
    }
}

void StateOutlets::PopLostRewardButton() {
    if (CheckPopLostRewardBtn) {
        CheckPopLostRewardBtn();
    } else if (UIManager* ui = UIManager::Instance()) {
        ui->CheckPopLostRewardBtn();
    }
}

void StateOutlets::PopCurrency(CfgGameData::E_Currency currency, const eng::BigNumber& amount,
                               eng::Vec3 from) {
    if (FxPopCurrency) FxPopCurrency(currency, amount, from);
}

bool StateOutlets::HarbourLoaded() {
    // The hook is tested before the call, so an unset one counts as not loaded.
    return AppController::isGroundLoaded && AppController::isGroundLoaded();
}

void StateOutlets::ReleaseBerths() {
    // Both are needed: a loaded harbour whose plug is not set also leaves the release counted.
    if (ReleaseLockedBerths && HarbourLoaded()) {
        ReleaseLockedBerths();
    } else {
        ++pendingBerthReleases;
    }
}

void StateOutlets::ReleasePendingBerths() {
    // Tested again on each round: if a release clears the plug, the rest stay counted.
    while (pendingBerthReleases > 0 && ReleaseLockedBerths && HarbourLoaded()) {
        // Lowered before the call, so a release that re-enters this method is not paid out twice.
        --pendingBerthReleases;
        ReleaseLockedBerths();
    }
}
