#include "framework/ui/AppController.h"

#include <cmath>

#include "data/state/AccessData.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/store/Prefs.h"
#include "engine/util/Random.h"
#include "framework/core/ScheduleManager.h"
#include "framework/ui/PopupDialog.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIOutlets.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"

namespace {
int PlayerLevelNow() {
    PlayerManager* player = PlayerManager::Instance();
    return player ? player->GetPlayerLevel() : 0;
}
}  // namespace

void AppController::Awake() {
    Singleton<AppController>::Awake();
    eng::Time::SetTargetFrameRate(60);
}

void AppController::Update() {
    if (eng::Input::GetKeyDown(eng::Key::Escape)) RequestQuit();
}

void AppController::RequestQuit() {
    if (_quitting) return;
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        Quit();
        return;
    }
    // The back key cancels an open confirmation, whatever it asks.
    if (PopupDialog* popup = ui->popupDialog.get(); popup && popup->gameObject()->activeInHierarchy()) {
        popup->CloseDialog();
        return;
    }
    eng::Ref<AppController> self(this);
    ui->ShowConfirmPopupDialog(GameData::E_Activity::PopConfirm,
                               Localization::Get("Are you sure you want to quit the game?"), [self] {
                                   if (AppController* app = self.get()) app->Quit();
                               });
}

void AppController::Quit() {
    _quitting = true;
    eng::Stores::SaveAll();
    eng::Device::Quit();
}

long long AppController::AwaySeconds() {
    const double away = Utility::TimeRelate::GetCurrentTimeInSeconds() -
                        AccessData::GetActionTime(GameData::E_Activity::OfflineEarning);
    // A clock moved back counts as no absence.
    return away > 0 ? static_cast<long long>(std::trunc(away)) : 0;
}

void AppController::SaveAndStamp() {
    // Every record and the leaving time (what the next return measures from) are written first,
    // and only then is the store committed, so the commit carries them all.
    if (GameSaveAndLoadManager* saves = GameSaveAndLoadManager::Instance()) {
        saves->SaveEverythingAndCommit();
        return;
    }
    AccessData::SetActionTime(GameData::E_Activity::OfflineEarning,
                              Utility::TimeRelate::GetCurrentTimeInSeconds());
    eng::Stores::SaveAll();
}

void AppController::OnApplicationPause(bool paused) {
    eng::log::Info("On Application Pause");
    if (paused) {
        // Writes first, then the commit (inside), so the commit carries them all.
        SaveAndStamp();
        return;
    }
    eng::Stores::SaveAll();
    const long long away = AwaySeconds();
    if (away > kAwayForOfflineDialog) {
        StartCoroutine(OfflineDialogAfterDelay(away));
    } else {
        ScheduleManager::Schedule(this, kInterstitialDelay, [] {
            // A 30 % chance from level 6 on.
            if (PlayerLevelNow() > 5 && eng::Random::Range(0, 100) >= 70) {
                if (UIOutlets::ShowInterstitial) UIOutlets::ShowInterstitial();
            }
        });
    }
    // One offline catch waits at a time: a later return measures from the same (newer) stamp, so
    // a catch still waiting for the harbour would only pay that absence twice.
    offlineCatch_.Stop();
    offlineCatch_ = StartCoroutine(DropOfflineCatchWhenLoaded());
}

void AppController::OnApplicationQuit() { SaveAndStamp(); }

eng::Routine AppController::OfflineDialogAfterDelay(long long away) {
    co_await eng::WaitForSeconds(kOfflineDialogDelay);
    if (PlayerLevelNow() > 2) {
        if (UIManager* ui = UIManager::Instance())
            ui->ShowDialogByType(GameData::E_Activity::OfflineEarning, DialogArgs{static_cast<double>(away)});
    }
}

eng::Routine AppController::DropOfflineCatchWhenLoaded() {
    // A cold start reports its resume before the harbour scene is even built, so the harbour's
    // hooks may not be set yet: that is waited out like a harbour still loading.
    while (!isGroundLoaded || !checkOfflineDropStuff || !isGroundLoaded())
        co_await eng::WaitForSeconds(kHarbourPollSeconds);
    checkOfflineDropStuff(static_cast<double>(AwaySeconds()));
}
