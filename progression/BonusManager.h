#pragma once
// The floating bonus: an object that drifts across the sea, its kind (rare gift boxes, rubies or
// coins) drawn again at every turn. A tap opens a small pop-up with a claim and a video claim that
// pays more; after a claim the object goes and comes back 50 s later. The appearance routine
// belongs to this manager (routines stop with their object, and the drifting object hides), and
// a new start of it stops the running one.
#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/util/BigNumber.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/Singleton.h"
#include "progression/BonusData.h"

namespace eng {
class SpriteRenderer;
class Sprite;
}  // namespace eng
class BonusMovingItem;

class BonusManager : public Singleton<BonusManager> {
  public:
    using E_BonusType = BonusEnums::E_BonusType;
    static constexpr double kReappearSeconds = 50;
    static constexpr float kAnimSeconds = 0.2f;
    static constexpr float kShowScale = 1.2f;

    eng::Ref<BonusMovingItem> fx_moving_bonus;
    eng::Ref<eng::SpriteRenderer> icon_currency;
    eng::Ref<eng::Object> _bonus_Item;
    BonusData _bonus_Data;
    BonusData::BonusProperty currentBonusData;
    // Taps accepted; set by the start-up step.
    bool IsReady = false;
    // The object is out and tappable.
    bool is_enabled_bonus_currency = false;
    eng::RoutineHandle handle_appear_bonus_currency;
    ActionHandler HandleStateInteractUI;

    // The start-up step: (re)starts the appearance routine and takes taps.
    void InitData();
    // Stops a running appearance routine and starts a new one.
    void RestartAppearance();
    // A tap on the drifting object: the pop-up, while taps are taken and the object is out.
    void ClickBonusItem();
    // Draws the kind and shows its picture on the object (none for kind None).
    void RandomBonusCurrency();
    // Pays the current kind.
    eng::BigNumber GetRewards(eng::Vec3 startPos, bool isFromAd);
    // Pays `kind` (the one the pop-up opened with): gift boxes, rubies or coins, credited at once
    // with the icons flying from `startPos`; then stores the claim time, restarts the appearance
    // and closes the pop-up. Returns the amount paid (0 for kind None).
    eng::BigNumber GetRewards(eng::Vec3 startPos, bool isFromAd, E_BonusType kind);
    // What a claim of `kind` pays now: its quantity, and for coins the level's offline rate times
    // (1000 + the offline tech + the booster) / 1000 times the quantity.
    eng::BigNumber AmountOf(E_BonusType kind, bool isFromAd) const;

    std::shared_ptr<eng::Sprite> GetIconSprite() const;
    int GetCount() const;
    E_BonusType GetE_BonusType() const { return currentBonusData.BonusType; }

    // Builds the drifting object under this manager when the scene gave none, and loads the
    // shipped kind table when none was set.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;

    // The drift: its ends, base height and band, in world units over the harbour's sea.
    static constexpr eng::Vec3 kDriftStart{-2.3f, 0.62f, 0}, kDriftEnd{2.3f, 0.62f, 0};
    static constexpr float kDriftUp = 0.3f, kDriftDown = 0.3f;

  private:
    eng::Routine AppearBonus();
    eng::Routine AppearAfterReturn();
    void SetStateInteractUI(const ActionArgs& args);
    void BuildBonusItem();
};
