#include "progression/PlayerLevel.h"

#include "data/state/FuncOpenManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/RewardRoad.h"
#include "data/state/StateOutlets.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Device.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/Features.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIOutlets.h"
#include "services/notifications/NotifyManager.h"

void PlayerLevel::BindBadge() {
    // The main screen lays the badge out: the level in the career button's disc, the bar under it
    // holding the star that experience flies to.
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    if (!levelTxt)
        if (eng::Button* badge = ui->careerBtn.get())
            if (eng::Transform* t = badge->transform()->Find("Level"))
                levelTxt = t->gameObject()->GetComponent<eng::Text>();
    if (!expSlider)
        if (eng::Transform* star = ui->MainExpIcon.get())
            if (eng::Transform* bar = star->parent())
                if (eng::Transform* fill = bar->Find("Fill"))
                    expSlider = fill->gameObject()->GetComponent<eng::Image>();
}

void PlayerLevel::InitData() {
    BindBadge();
    if (eng::Text* t = levelTxt.get())
        if (PlayerManager* player = PlayerManager::Instance())
            t->SetText(std::to_string(player->GetPlayerLevel()));
    UpdateProgress(0);
}

void PlayerLevel::UpdateProgress(int point) {
    PlayerManager* player = PlayerManager::Instance();
    if (!player) return;
    float exp = player->GetExp() + static_cast<float>(point);
    if (auto row = player->GetCurrentC_PlayerInfo()) {
        const float need = row->exp();
        if (exp >= need) {
            LevelUp();
            exp -= need;  // the need of the level just left
        }
    }
    player->SetExp(exp);
    ShowBar();
}

float PlayerLevel::BarValue() const {
    PlayerManager* player = PlayerManager::Instance();
    if (!player) return 0;
    auto row = player->GetCurrentC_PlayerInfo();
    if (!row || row->exp() <= 0) return 0;
    return player->GetExp() / row->exp();
}

void PlayerLevel::ShowBar() {
    if (eng::Image* bar = expSlider.get()) bar->SetFillAmount(eng::Clamp01(BarValue()));
}

void PlayerLevel::LevelUp() {
    PlayerManager* player = PlayerManager::Instance();
    if (!player) return;
    const int level = player->GetPlayerLevel() + 1;
    player->SetPlayerLevel(level);
    if (eng::Text* t = levelTxt.get()) t->SetText(std::to_string(level));
    StateOutlets::ReleaseBerths();
    if (FuncOpenManager* features = FuncOpenManager::Instance()) features->CheckAllFuncBtnByUpdate();
    // The opener waits until no dialog is open; each level-up queues its own showing.
    if (UIManager* ui = UIManager::Instance()) ui->ShowLevelBonus(level);
    if (level == 4 && !eng::Stores::Secure().GetBool(NotifyAskedKey, false)) {
        // Stored first: a refused or failed request is never repeated.
        eng::Stores::Secure().SetBool(NotifyAskedKey, true);
        if (NotifyManager::Instance()) NotifyManager::RequestPermission();
    }
    if (level > 7) {
        if (StateOutlets::SpawnX10GiftBox && StateOutlets::HarbourLoaded() && pendingX10Boxes == 0)
            StateOutlets::SpawnX10GiftBox();
        else
            ++pendingX10Boxes;
    }
    if (LogEvent) {
        if (level % 5 == 0 && level >= 5 && level <= 30)
            LogEvent("level_" + std::to_string(level), {{"done", 1LL}});
        LogEvent("level_up", {{"character", DeviceId ? DeviceId() : std::string()},
                              {"level", static_cast<long long>(level)}});
    }
}

void PlayerLevel::Update() {
    // The boxes of start-up level-ups land once the harbour (and its berths) are up; the berths a
    // level-up frees are released first, when the harbour loads.
    if (pendingX10Boxes <= 0 || !StateOutlets::SpawnX10GiftBox || !StateOutlets::HarbourLoaded()) return;
    if (StateOutlets::pendingBerthReleases > 0) return;
    pendingX10Boxes = 0;  // one box stands at most: a second call only restarts its timer
    StateOutlets::SpawnX10GiftBox();
}

HARBOUR_FEATURE(PlayerLevel) {
    features::AddManager<PlayerLevel>("PlayerLevel", features::Where::Screen);
    // The dialog registry's start-up fills the level bar.
    UIOutlets::InitLevelBar = [] {
        if (PlayerLevel* bar = PlayerLevel::Instance()) bar->InitData();
    };
    // Experience that the reward road credits fills the bar.
    RewardHooks::Experience = [](int points) {
        if (PlayerLevel* bar = PlayerLevel::Instance()) bar->UpdateProgress(points);
    };
    // Level-up events go to the analytics service, "level_up" with the device's identifier.
    PlayerLevel::LogEvent = [](const std::string& name, const std::vector<PlayerLevel::Param>& params) {
        eng::AnalyticsEvent event;
        event.name = name;
        for (const PlayerLevel::Param& p : params) {
            if (const long long* n = std::get_if<long long>(&p.value))
                event.params.emplace_back(p.name, static_cast<int64_t>(*n));
            else
                event.params.emplace_back(p.name, std::get<std::string>(p.value));
        }
        eng::Analytics::LogEvent(event);
    };
    PlayerLevel::DeviceId = [] { return eng::Device::UniqueIdentifier(); };
}
