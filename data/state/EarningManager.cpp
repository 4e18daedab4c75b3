#include "data/state/EarningManager.h"

#include "data/state/AccessData.h"
#include "data/state/PlayerManager.h"
#include "data/state/RecordStore.h"
#include "engine/ui/Text.h"
#include "framework/util/Utility.h"

using eng::BigNumber;

namespace {

BigNumber LevelEarning() {
    auto row = PlayerManager::CurrentPlayerRow();
    return row ? BigNumber::Parse(row->offline_earning()) : BigNumber();
}

}  // namespace

BigNumber EarningManager::ComputeOfflineEarning() { return BigNumber::FromDouble(LevelEarning().ToDouble()); }

BigNumber EarningManager::OfflineEarning() {
    UpdateEarning();
    return offlineEarning;
}

void EarningManager::UpdateEarning() {
    offlineEarning = ComputeOfflineEarning();
    if (onEarningChanged.HasListeners()) onEarningChanged.Invoke();
}

double EarningManager::BoostPerMille() {
    float inc = 0.f;
    if (auto tech = AccessData::GetUnlockedTechLevel(CfgGameData::E_TechType::OfflineEarning))
        inc = static_cast<float>(tech->increase());
    // The end is read before now, so a booster that was never bought is not running.
    const double boosterEnd = AccessData::GetActionTime(GameData::E_Activity::Booster);
    const bool boosted = staterecord::Now() < boosterEnd;
    return static_cast<double>(inc + 1000.f + (boosted ? 1000.f : 0.f));
}

std::string EarningManager::GetOfflineEarningPerSec() const {
    const BigNumber amount = LevelEarning() * BoostPerMille() / 1000.0;
    return ToDisplayString(BigNumber::FromDouble(amount.ToDouble())) + "/s";
}

void EarningManager::UpdateEarningPerSecText() {
    if (earningPerSecTxt) earningPerSecTxt->SetText(GetOfflineEarningPerSec());
}

void EarningManager::OnEnable() {
    const auto h = StateEvent<>::Listener::Of(this, &EarningManager::UpdateEarningPerSecText);
    onEarningChanged.Remove(h);
    onEarningChanged.Add(h);
}

void EarningManager::OnDisable() {
    onEarningChanged.Remove(StateEvent<>::Listener::Of(this, &EarningManager::UpdateEarningPerSecText));
}

void EarningManager::Start() { UpdateEarning(); }
