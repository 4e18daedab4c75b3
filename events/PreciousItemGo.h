#pragma once
// One reward pack on a chain dialog: its position in the chain, its reward icons, the claim
// button of a free pack or of an ad pack, the lock of a pack that cannot be claimed yet, and (on
// the normal chain) the arrow that points along the path to the next slot.
#include <memory>

#include "data/config/GameData.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace eng

class PreciousItemGo : public eng::Cloneable<PreciousItemGo> {
  public:
    GameData::E_Activity activityType = GameData::E_Activity::PreciousNormal;
    eng::Ref<eng::Image> actBg;
    std::shared_ptr<eng::Sprite> normalSprite, adSprite, activeSprite, unActiveSprite;
    eng::Ref<eng::Text> idText;
    eng::Ref<eng::Object> itemParent;
    eng::Ref<eng::Button> freeBtn;
    eng::Ref<eng::Text> freeBtnText;
    eng::Ref<eng::Button> adBtn;
    eng::Ref<eng::Text> adBtnText;
    eng::Ref<eng::Object> arrowLeft, arrowRight, arrowBottom;
    eng::Ref<eng::Object> lockImage;
    // Points packs have no claim button of their own: a tap on the card claims one that is
    // claimable.
    eng::Ref<eng::Button> cardBtn;
    int preciousId = 0;
    int arrowIdx = 0;

    void OnEnable() override;
    void OnDisable() override;

    // Fills the widget from the pack at position `idx` of its chain.
    void InitData(int idx);
    void UpdateItemState();
    // The slot it stands in; every slot but the first shows the lock.
    void SetArrow(int idx);
    // The arrow to the next slot, on the normal chain, below `goCount` - 1.
    void ShowArrow(int goCount);
    void HideArrow();

    void GetRewards();
    void GetAdRewards();

  private:
    UIBindings bound_;
};

// The widget template of a chain's dialog (24, 25 or 23).
eng::Object* BuildPreciousItemTemplate(GameData::E_Activity chain);

// The slots of the chain dialogs hold one widget each.
namespace preciousslot {
// The widget standing in `slot` (one being destroyed does not count), or null.
PreciousItemGo* WidgetIn(eng::Object* slot);
// A widget copied from `itemTemplate` into `slot` at `local`, filled from the pack at `chainIndex`.
PreciousItemGo* Place(eng::Object* itemTemplate, eng::Object* slot, int chainIndex, eng::Vec3 local);
// Its reward icons back to their pool, then the widget destroyed.
void Remove(PreciousItemGo* widget);
}  // namespace preciousslot
