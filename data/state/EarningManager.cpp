/*
 * Derives the offline earning from the player's current level row and shows it as a rate per
 * second. The cached amount is the plain level value; the boosts enter only the displayed text.
 */
#include "data/state/EarningManager.h"

#include "data/state/AccessData.h"
#include "data/state/PlayerManager.h"
#include "engine/ui/Text.h"
#include "framework/util/Utility.h"

using eng::BigNumber;

namespace {

// Without a row for the current level the earning is a default BigNumber.
BigNumber LevelEarning() {
    auto row = PlayerManager::CurrentPlayerRow();
    return row ? BigNumber::Parse(row->offline_earning()) : BigNumber();
}

}  // namespace

BigNumber EarningManager::ComputeOfflineEarning() { return BigNumber::FromDouble(LevelEarning().ToDouble()); }

BigNumber EarningManager::CurrentOfflineEarning() {
    EarningManager* earning = Instance();
    return earning ? earning->OfflineEarning() : ComputeOfflineEarning();
}

// Reading recomputes the amount and raises onEarningChanged, so a listener of that event must not
// call this, or the two would call each other without end.
BigNumber EarningManager::OfflineEarning() {
    UpdateEarning();
    return offlineEarning;
}

void EarningManager::UpdateEarning() {
    offlineEarning = ComputeOfflineEarning();
    if (onEarningChanged.HasListeners()) onEarningChanged.Invoke();
}

// The boosts add up instead of multiplying: an increase of 200 with double speed gives 1000 + 200
// + 1000 = 2200, or 2.2 times the level earning.
double EarningManager::BoostPerMille() {
    int inc = 0;
    if (auto tech = AccessData::GetUnlockedTechLevel(CfgGameData::E_TechType::OfflineEarning))
        inc = tech->increase();
    return 1000.0 + inc + (AccessData::IsSpeedX2() ? 1000.0 : 0.0);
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
    // Removing first keeps a repeated enable from registering the listener twice.
    onEarningChanged.Remove(h);
    onEarningChanged.Add(h);
}

void EarningManager::OnDisable() {
    onEarningChanged.Remove(StateEvent<>::Listener::Of(this, &EarningManager::UpdateEarningPerSecText));
}

void EarningManager::Start() { UpdateEarning(); }
