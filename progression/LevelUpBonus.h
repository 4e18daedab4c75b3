#pragma once
// The level-up bonus: what the new level brings over the one before (berths, a sailing slot,
// coins, rubies, ground capacity), the new slot marker, fireworks, and, however the dialog closes,
// the level's coins and rubies paid once per showing. After it has closed come the level's
// follow-ups: the talk of a feature that opens at this level (and the depot's arrow), the rating
// prompt at levels 8 and 11, otherwise from level 6 an interstitial. A quit confirmed over the
// dialog pays before the game is saved, without follow-ups.
#include <memory>

#include "data/config/CfgGameData.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

class LevelUpBonus : public BaseUI {
  public:
    static constexpr int kFireworks = 5;
    // Fireworks are drawn in [-kFireworkSpread, kFireworkSpread] on both axes, in world units.
    static constexpr float kFireworkSpread = 2;

    eng::Ref<eng::Button> parkItem, airlineItem, coinItem, rubyItem, farmItem;
    eng::Ref<eng::Text> levelTxt, parkText, airlineText, coinTxt, rubyTxt, farmText;
    // The row of the shown level.
    std::shared_ptr<C_Player> levelData;
    // The level it was last shown with, and how often it was shown.
    int shownLevel = 0;
    int showCount = 0;
    // Where the item tiles lie (they are laid out again, centred, by what is shown).
    eng::Ref<eng::Object> itemRow;
    // The panel's cross: one more way to close.
    eng::Ref<eng::Button> crossBtn;

    void ShowDialog(const DialogArgs& args) override;
    // Pays the level's coins and rubies (once per showing); true when it paid.
    bool ClaimRewards();
    // The follow-ups of level `level`, run once the dialog has closed.
    static void RunFollowUps(int level);

    void ShowParkToast();
    void ShowSlotToast();
    void ShowCoinToast();
    void ShowRubyToast();
    void ShowFarmToast();
    void InstanceFxFireWork(eng::Vec3 position);

    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationQuit() override;

  private:
    bool claimPending_ = false;
    void Bubble(eng::Button* item, const char* key);
    void LayoutItems();
    UIBindings bound_;
};

// Builds the dialog hidden under `layer`, with its firework pool.
LevelUpBonus* BuildLevelUpBonus(eng::Object* layer);
