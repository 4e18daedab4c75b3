#pragma once
// Shared set-up of the calendar and feature-button tests: feature rows for a handful of features,
// the state managers, the button manager with one button per feature, the calendar, a toast panel
// that holds its toasts, and event managers that record their resets.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "data/state/ActivityManager.h"
#include "data/state/BaseActivityDialog.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/FuncOpenUI.h"
#include "data/state/StateKeys.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/util/Concat.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/ToastPanel.h"
#include "tests/data/StateFixture.h"

namespace activitytest {

using E = GameData::E_Activity;
using ID = ActionEnums::ActionID;
using statefixture::TableJson;

// open types
inline constexpr int kLevel = 1, kEvent = 2, kClose = 4, kActivity = 5;

// The rows: id, feature, open type, open level, pause (start_time), run (last_time).
struct FeatureRow {
    int id;
    E type;
    int openType;
    int openLevel;
    int startTime;
    int lastTime;
};
inline const std::vector<FeatureRow>& FeatureRows() {
    static const std::vector<FeatureRow> rows = {
        {1, E::WorkShop, kLevel, 1, 0, 0},
        {2, E::Quest, kLevel, 3, 0, 0},
        {3, E::SignIn, kLevel, 1, 0, 0},
        {4, E::Booster, kEvent, 0, 0, 0},
        {5, E::SimpleExchange, kEvent, 0, 0, 0},
        {6, E::MysticStore, kClose, 1, 0, 0},
        {7, E::Monster, kActivity, -1, 0, 1000},
        {8, E::SeasonPass, kActivity, 2, 3600, 90000},
        {9, E::PreciousNormal, kActivity, 1, 600, 7200},
        {10, E::PreciousAdvance, kActivity, 1, 600, 7200},
        {11, E::Treasure, kActivity, 1, 0, 10000},
    };
    return rows;
}

// An event dialog whose closing the test sees (the registry is the dialog shell's).
class TestEventDialog : public BaseActivityDialog {
  public:
    void CloseDialog() override {
        ++closes;
        gameObject()->SetActive(false);
    }
    int closes = 0;
};

// A button with every optional part.
struct ButtonParts {
    FuncOpenUI* ui = nullptr;
    eng::Object* newMark = nullptr;
    eng::Object* redDot = nullptr;
    eng::Text* title = nullptr;
    eng::Object* clock = nullptr;
    eng::Button* button = nullptr;
};

class ActivityTest : public statefixture::StateTest {
  protected:
    void ChangeTables(TableJson& t) override {
        for (const FeatureRow& r : FeatureRows())
            t.Add<C_FuncDialog>({{"_Id", r.id},
                                 {"_Func_type", static_cast<int>(r.type)},
                                 {"_Open_type", r.openType},
                                 {"_Open_level", r.openLevel},
                                 {"_Start_time", r.startTime},
                                 {"_Last_time", r.lastTime}});
    }

    void SetUp() override {
        StateTest::SetUp();
        ActivityOutlets::Clear();
        FuncOpenOutlets::Clear();
        for (E a : ActivityManager::CalendarActivities()) {
            ActivityOutlets::events[a] = {
                [this, a] { return present[a]; },
                [this, a] { log.push_back("reset " + Name(a)); },
                [this, a] { log.push_back("claim " + Name(a)); },
            };
            present[a] = true;
        }
        FuncOpenOutlets::updateSeaMonster = [this] { log.push_back("sea monster"); };
        StartGame();

        eng::Object* ui = eng::Object::Create("ui");
        toasts = ui->AddComponent<ToastManager>();
        panel = eng::Object::Create("toasts", ui->transform())->AddComponent<ToastPanel>();
        panel->lockedForShowing = true;  // toasts stay queued where the test can read them
        toasts->currentToastPanel = panel;
        for (const FeatureRow& r : FeatureRows())
            if (r.type != E::Monster) buttons[r.type] = MakeButton(r.type, ui);
        buttonManager = ui->AddComponent<FuncOpenManager>();
        for (const auto& [type, parts] : buttons) buttonManager->FuncBtnGoList.emplace_back(parts.ui);
        openAll = eng::Object::Create("open all", ui->transform())->AddComponent<eng::Button>();
        buttonManager->openAllButton = openAll;

        calendar = eng::Object::Create("calendar")->AddComponent<ActivityManager>();
    }

    void TearDown() override {
        ActivityOutlets::Clear();
        FuncOpenOutlets::Clear();
        StateTest::TearDown();
    }

    // The game's start-up steps of the two managers.
    void StartManagers() {
        buttonManager->InitData();
        calendar->InitData();
    }

    ButtonParts MakeButton(E type, eng::Object* parent) {
        ButtonParts p;
        eng::Object* o = eng::Object::Create("btn " + Name(type), parent->transform());
        p.button = o->AddComponent<eng::Button>();
        p.newMark = eng::Object::Create("new", o->transform());
        p.redDot = eng::Object::Create("dot", o->transform());
        p.title = eng::Object::Create("title", o->transform())->AddComponent<eng::Text>();
        p.title->SetText("scene title");
        p.clock = eng::Object::Create("clock", o->transform());
        p.ui = o->AddComponent<FuncOpenUI>();
        p.ui->dialogType = type;
        p.ui->isNewImg = p.newMark;
        p.ui->MsgImg = p.redDot;
        p.ui->titleText = p.title;
        p.ui->clockIcon = p.clock;
        p.ui->btn = p.button;
        return p;
    }

    TestEventDialog* OpenDialog(E type) {
        eng::Object* o = eng::Object::Create("dialog " + Name(type));
        o->SetActive(false);
        auto* d = o->AddComponent<TestEventDialog>();
        d->dialogType = type;
        d->closeBtn = eng::Object::Create("close", o->transform())->AddComponent<eng::Button>();
        d->endTimeText = eng::Object::Create("time", o->transform())->AddComponent<eng::Text>();
        d->endTimeText->SetText("scene time");
        o->SetActive(true);
        return d;
    }

    // One second on the wall clock, then one second of frames (a frame's game time is capped
    // below a second): one calendar round.
    void Seconds(int n) {
        for (int i = 0; i < n; ++i) {
            clock->Advance(1);
            for (int f = 0; f < 4; ++f) Frame(0.25);
        }
    }
    // Moves the wall clock without a frame.
    void Jump(double seconds) { clock->Advance(seconds); }

    // The player presses a feature button.
    void Press(E a) { buttons.at(a).button->Click(); }
    // The resets and claims of one event, in order.
    std::vector<std::string> LogOf(E a) const {
        std::vector<std::string> out;
        for (const auto& entry : log)
            if (entry.ends_with(eng::Concat(" ", Name(a)))) out.push_back(entry);
        return out;
    }
    // The posts whose first argument is `a`.
    static size_t PostsOf(const statefixture::BusListener& bus, E a) {
        size_t n = 0;
        for (const auto& p : bus.posts) n += p.Is<E>(0) && p.Get<E>(0) == a ? 1 : 0;
        return n;
    }

    static std::string Name(E a) { return statekeys::ActivityKeyName(a); }
    static int State(E a) { return FuncOpenManager::GetFuncStateByType(a); }
    static double Now() { return staterecord::Now(); }
    bool Shown(E a) { return buttons.at(a).ui->gameObject()->activeSelf(); }
    size_t Count(const std::string& entry) const {
        return static_cast<size_t>(std::count(log.begin(), log.end(), entry));
    }
    std::vector<std::string> QueuedToasts() const {
        std::vector<std::string> out;
        for (const auto& t : panel->toastDataList) out.push_back(t.desc);
        return out;
    }

    std::map<E, bool> present;
    std::vector<std::string> log;
    std::map<E, ButtonParts> buttons;
    ToastManager* toasts = nullptr;
    ToastPanel* panel = nullptr;
    FuncOpenManager* buttonManager = nullptr;
    eng::Button* openAll = nullptr;
    ActivityManager* calendar = nullptr;
};

// Records the remaining seconds the calendar hands out under a name.
class CountdownProbe : public eng::Component {
  public:
    void Listen(ActivityManager* calendar, const std::string& name) {
        calendar->RegisterTimeUpdate(name, ActivityTimeHandler::Of(this, &CountdownProbe::On));
    }
    void On(double remaining) { values.push_back(remaining); }
    std::vector<double> values;
};

}  // namespace activitytest
