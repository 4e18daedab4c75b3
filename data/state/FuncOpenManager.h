#pragma once
// The feature buttons of the main screen: which are hidden, new or seen. Each feature's state is
// one stored int ("save_btn_state_<name>": -1 hidden, also when nothing is stored; 0 shown with
// the new mark; 1 shown and seen). Level features open with the player level, closed features
// stay hidden, the timed events follow the activity calendar, and two features open when their
// goods are first credited.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/config/ConfigRow.h"
#include "data/config/GameData.h"
#include "engine/core/Ref.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/Singleton.h"

namespace eng {
class Button;
}
class FuncOpenUI;

// What the buttons ask of features that are not in this folder; each feature plugs its answer in
// when it starts. A point that nobody has set answers "nothing to claim" / does nothing.
struct FuncOpenOutlets {
    // Whether a feature holds nothing to claim, by its type: any feature with a red dot sets its
    // own (quests, spin, sign-in, truck, sea monster, exchanges, reward packs, treasure, mystic
    // store). The workshop is asked directly.
    static inline std::map<GameData::E_Activity, std::function<bool()>> allRewardClaimed;
    // Refreshes the sea-monster marker on the ground (the monster has no main-screen button).
    static inline std::function<void()> updateSeaMonster;

    static void Clear() {
        allRewardClaimed.clear();
        updateSeaMonster = nullptr;
    }
};

class FuncOpenManager : public Singleton<FuncOpenManager> {
  public:
    static constexpr int kHidden = -1;
    static constexpr int kNew = 0;
    static constexpr int kSeen = 1;

    // Scene data: the button that opens every feature, and the feature buttons in scene order.
    eng::Ref<eng::Button> openAllButton;
    std::vector<eng::Ref<FuncOpenUI>> FuncBtnGoList;
    // The feature rows, table order.
    std::vector<std::shared_ptr<C_FuncDialog>> cfgFuncOpenList;

    static std::string StateKey(GameData::E_Activity type);

    // Refills the cached rows and re-evaluates every button.
    void InitData();
    // Level features open from their level (a seen button stays seen), closed ones are hidden,
    // the rest keep their state; then every button is refreshed.
    void CheckAllFuncBtnByUpdate();
    // Shows or hides one feature's button by its stored state.
    void RefreshBtnGoByType(GameData::E_Activity funcType);
    // The first cached row of the feature, or null.
    std::shared_ptr<C_FuncDialog> GetCfgFuncBtnByType(GameData::E_Activity fType) const;
    static int GetFuncStateByType(GameData::E_Activity type);
    static void SetFuncStateByType(GameData::E_Activity type, int state);
    // Shows every button as new, then re-evaluates them.
    void OpenAllFuncBtn();
    // True when the feature holds nothing to claim (its button shows no red dot).
    static bool IsAllActRewardClaimed(GameData::E_Activity eType);
    // OpenFuncButton: [feature]; opens the exchange or the booster on their first goods.
    void OnOpenFuncButton(const ActionArgs& args);

    void OnEnable() override;
    void OnDisable() override;

  private:
    FuncOpenUI* FindButton(GameData::E_Activity type) const;
    // Wires openAllButton once (also when the scene sets it after the manager was enabled).
    void BindOpenAll();

    int openAllListener_ = 0;
    eng::Ref<eng::Button> boundOpenAll_;
};
