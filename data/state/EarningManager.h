#pragma once
// The income rate: the offline coins per second of the current player level, which earn-time
// rewards multiply and a label shows with the tech and booster bonuses.
#include <string>

#include "data/state/StateEvent.h"
#include "engine/core/Ref.h"
#include "engine/util/BigNumber.h"
#include "framework/core/Singleton.h"

namespace eng {
class Text;
}

class EarningManager : public Singleton<EarningManager> {
  public:
    static inline StateEvent<> onEarningChanged;

    eng::BigNumber earningPerSec;
    eng::BigNumber totalEarning;
    eng::BigNumber offlineEarning;
    eng::Ref<eng::Text> earningPerSecTxt;

    // Refreshes the rate and returns the offline coins per second.
    eng::BigNumber OfflineEarning();
    void UpdateEarning();
    // The rate with the OfflineEarning tech and the booster, as "<amount>/s".
    std::string GetOfflineEarningPerSec() const;
    // The per-mille multiplier of boosted income: 1000 + the OfflineEarning tech's increase + 1000
    // while the booster runs (the bare rate times this, divided by 1000). The one home of the rule:
    // the label, the offline offer and the floating bonus's coins all read it.
    static double BoostPerMille();
    void UpdateEarningPerSecText();

    // The offline coins per second of the current level, from the tables (no manager needed).
    static eng::BigNumber ComputeOfflineEarning();
    // The offline coins per second now: the running manager's (refreshed), else the tables'.
    static eng::BigNumber CurrentOfflineEarning();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
};
