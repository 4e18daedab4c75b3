#pragma once
// The cats of the exchange map. A map cat waits beside a node: once that node is unlocked, a tap
// pays a small gift and the cat leaves until the cats come back, every 12 hours, at the next
// opening of the map. The white cat offers a fishing talk at most once every 12 hours.
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "framework/ui/UIBindings.h"

// "Requires a Lv.{0} ship." in the player's language, filled with the level.
std::string ShipLevelRequirementText(int level);

class HelpCat : public eng::Cloneable<HelpCat> {
  public:
    HelpCat() = default;
    HelpCat(const HelpCat& o)
        : Cloneable(o), catBtn(o.catBtn), PopHelp(o.PopHelp), index(o.index), target(o.target) {}

    eng::Ref<eng::Button> catBtn;
    eng::Ref<eng::Object> PopHelp;  // the speech bubble
    int index = 0;                  // the number its shown state is stored under
    int target = -1;                // below 0: the white cat; else its node is row target + 100

    bool IsWhiteCat() const { return target < 0; }
    int NodeRowId() const { return target + 100; }

    // A uniform integer in 0..99 (tests script it).
    static inline std::function<int()> draw;
    static int Draw();

    // Sets the bubble; runs whenever the cat is shown.
    void InitData();
    void OnClickCat();
    // Whether the cat's node is unlocked; toasts the requirement when not.
    bool CheckPreItemState();

    void OnEnable() override;
    void OnDisable() override;

  private:
    UIBindings bound_;
};
