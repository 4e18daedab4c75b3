/*
 * Forwards harbour requests to the dialog registry, the ad services and the exchange manager,
 * looking each one up at the moment of the call and holding no state of its own. Dialog checks and
 * fly targets have a second route through the live scene objects, so they still give an answer
 * without the registry. The other calls simply drop the request when their manager is absent.
 */
#include "harbour/ground/HarbourLinks.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "events/ExchangeManager.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIManager.h"
#include "services/AdsManager.h"
#include "services/ads/AdsKit.h"

bool HarbourLinks::IsDialogShowed() {
    if (UIManager* ui = UIManager::Instance()) return ui->IsDialogShowed();
    // Without the registry (a harbour on its own): any dialog that is up.
    bool shown = false;
    // The visitor cannot stop the walk, so once one active object with a BaseUI is found the flag
    // makes the remaining visits return at once.
    eng::Object::VisitLive([&](eng::Object* o) {
        if (shown || !o->activeInHierarchy()) return;
        if (o->GetComponent<BaseUI>()) shown = true;
    });
    return shown;
}

void HarbourLinks::ShowMergeNewPlane(int fromIndex) {
    if (UIManager* ui = UIManager::Instance()) ui->ShowMergeNewPlane(fromIndex);
}

void HarbourLinks::ShowPopupSpeedUpDialog(int placeId) {
    if (UIManager* ui = UIManager::Instance()) ui->ShowPopupSpeedUpDialog(placeId);
}

void HarbourLinks::SpeedUpBerth(int placeId) {
    // A probe only: asking for the kit's instance would create it.
    AdsManager* ads = AdsManager::Instance();
    // The order matters: Exists() is tested before Instance(), and readiness last. If any test
    // fails the player gets the dialog instead.
    if (ads && AdsKit::Exists() && AdsKit::Instance()->IsRewardedReady())
        ads->ShowAddPlaceSpeedUpVideo(placeId);
    else
        ShowPopupSpeedUpDialog(placeId);
}

void HarbourLinks::CheckUserBoxBtn() {
    if (UIManager* ui = UIManager::Instance()) ui->CheckUserBoxBtn();
}

void HarbourLinks::CheckSimpleExchangeRequests() {
    if (ExchangeManager* exchange = ExchangeManager::Instance())
        exchange->CheckExchangeRequests(GameData::E_Activity::SimpleExchange);
}

namespace {
eng::Transform* Of(eng::Button* b) { return b ? b->transform() : nullptr; }
}  // namespace

eng::Transform* HarbourLinks::FindTarget(const std::string& name) {
    if (UIManager* ui = UIManager::Instance()) {
        // A name matched here or in the table below is final: a missing icon or button gives null
        // and does not fall through to the search by object name.
        if (name == "MainGoldIcon") return ui->MainGoldIcon.get();
        if (name == "MainRubyIcon") return ui->MainRubyIcon.get();
        if (name == "MainExpIcon") return ui->MainExpIcon.get();
        if (name == "HeartIcon") return ui->HeartIcon.get();
        // The feature buttons, by the field names the effects aim at.
        static const std::pair<const char*, GameData::E_Activity> buttons[] = {
            {"questBtn", GameData::E_Activity::Quest},
            {"exchangeBtn", GameData::E_Activity::SimpleExchange},
            {"pointRewardsBtn", GameData::E_Activity::PointsRewards},
            {"treasureBtn", GameData::E_Activity::Treasure},
            {"workShopBtn", GameData::E_Activity::WorkShop},
            {"mysticStoreBtn", GameData::E_Activity::MysticStore},
        };
        for (const auto& [field, type] : buttons)
            if (name == field) return Of(ui->FeatureButton(type));
    }
    // The bottom bar, the ground and open dialogs: their objects carry the field's name.
    eng::Object* o = eng::Object::Find(name);
    // Without the registry, the icon and button names are looked up here too.
    return o ? o->transform() : nullptr;
}
