#pragma once
// Shared set-up of the event tests: the state managers on small tables, the calendar and the
// pool manager, a canvas for the dialogs, and a fake wall clock that stands still while frames
// run (so whatever moves on screen moves on frame time).
#include <string>

#include "data/state/ActivityManager.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/PoolManager.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/ToastPanel.h"
#include "framework/ui/VibrateController.h"
#include "tests/data/StateFixture.h"

namespace eventtest {

using E = GameData::E_Activity;
using ID = ActionEnums::ActionID;
using statefixture::TableJson;

class EventTest : public statefixture::StateTest {
  protected:
    void StartEvents() {
        StartGame();
        eng::Object* root = eng::Object::Create("events");
        calendar = root->AddComponent<ActivityManager>();
        pools = root->AddComponent<PoolManager>();
        bus = root->AddComponent<statefixture::BusListener>();
        sound = root->AddComponent<SoundController>();
        root->AddComponent<VibrateController>();
        toasts = root->AddComponent<ToastManager>();
        toastPanel = eng::Object::Create("toasts", root->transform())->AddComponent<ToastPanel>();
        toastPanel->lockedForShowing = true;  // toasts stay queued where the test reads them
        toasts->currentToastPanel = toastPanel;
        eng::Haptics::SetBackend({[this](eng::HapticPreset p) { haptics.push_back(p); }, [] {}});
        eng::Object* cam = eng::Object::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<eng::Camera>()->SetOrthographicSize(5.2f);
        canvas = eng::CreateUIObject("Canvas");
        canvas->AddComponent<eng::CanvasScaler>();
        canvas->AddComponent<eng::Canvas>();
    }
    // The stored window of an event: from `startIn` to `endIn` seconds from now.
    void SetWindow(E type, double startIn, double endIn) {
        const double now = staterecord::Now();
        eng::Stores::Secure().SetDouble(ActivityManager::StartKey(type), now + startIn);
        eng::Stores::Secure().SetDouble(ActivityManager::EndKey(type), now + endIn);
    }
    void TearDown() override {
        eng::Haptics::UseLogBackend();
        statefixture::StateTest::TearDown();
    }
    // The toasts queued since the last look.
    std::vector<std::string> TakeToasts() {
        std::vector<std::string> out;
        for (const auto& t : toastPanel->toastDataList) out.push_back(t.desc);
        toastPanel->toastDataList.clear();
        return out;
    }
    static void RunFor(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60.0) Frame(1.0 / 60.0);
    }

    ActivityManager* calendar = nullptr;
    PoolManager* pools = nullptr;
    statefixture::BusListener* bus = nullptr;
    eng::Object* canvas = nullptr;
    SoundController* sound = nullptr;
    ToastManager* toasts = nullptr;
    ToastPanel* toastPanel = nullptr;
    std::vector<eng::HapticPreset> haptics;
};

}  // namespace eventtest
