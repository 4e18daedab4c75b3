#include "harbour/ground/HarbourLinks.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIManager.h"
#include "services/AdsKit.h"
#include "services/AdsManager.h"

bool HarbourLinks::IsDialogShowed() {
    if (UIManager* ui = UIManager::Instance()) return ui->IsDialogShowed();
    // Without the registry (a harbour on its own): any dialog that is up.
    bool shown = false;
    eng::Object::VisitLive([&](eng::Object* o) {
        if (shown || !o->activeInHierarchy()) return;
        if (o->GetComponent<BaseUI>()) shown = true;
    });
    return shown;
}

void HarbourLinks::ShowMergeNewPlane(int fromIndex) {
    ++mergeNewPlaneCalls;
    lastMergeNewPlaneFrom = fromIndex;
    if (UIManager* ui = UIManager::Instance()) ui->ShowMergeNewPlane(fromIndex);
}

void HarbourLinks::ShowPopupSpeedUpDialog(int placeId) {
    ++speedUpDialogCalls;
    if (UIManager* ui = UIManager::Instance()) ui->ShowPopupSpeedUpDialog(placeId);
}

void HarbourLinks::SpeedUpBerth(int placeId) {
    AdsKit* kit = AdsKitSingleton<AdsKit>::Instance();
    AdsManager* ads = AdsManager::Instance();
    if (kit && ads && kit->IsRewardedReady())
        ads->ShowAddPlaceSpeedUpVideo(placeId);
    else
        ShowPopupSpeedUpDialog(placeId);
}

void HarbourLinks::CheckUserBoxBtn() {
    if (UIManager* ui = UIManager::Instance()) ui->CheckUserBoxBtn();
}

void HarbourLinks::CheckSimpleExchangeRequests() { ++exchangeChecks; }

namespace {
eng::Transform* Of(const eng::Ref<eng::Button>& b) { return b ? b->transform() : nullptr; }
}  // namespace

eng::Transform* HarbourLinks::FindTarget(const std::string& name) {
    if (UIManager* ui = UIManager::Instance()) {
        if (name == "MainGoldIcon") return ui->MainGoldIcon.get();
        if (name == "MainRubyIcon") return ui->MainRubyIcon.get();
        if (name == "MainExpIcon") return ui->MainExpIcon.get();
        if (name == "HeartIcon") return ui->HeartIcon.get();
        if (name == "questBtn") return Of(ui->questBtn);
        if (name == "exchangeBtn") return Of(ui->exchangeBtn);
        if (name == "pointRewardsBtn") return Of(ui->pointRewardsBtn);
        if (name == "treasureBtn") return Of(ui->treasureBtn);
        if (name == "workShopBtn") return Of(ui->workShopBtn);
        if (name == "mysticStoreBtn") return Of(ui->mysticStoreBtn);
    }
    // The bottom bar, the ground and open dialogs: their objects carry the field's name.
    eng::Object* o = eng::Object::Find(name);
    return o ? o->transform() : nullptr;
}
