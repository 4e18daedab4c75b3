#pragma once
// The shared behaviour of the normal and advanced reward-pack chain dialogs: the unclaimed packs
// stand in a fixed row of slots, only the pack in the first slot can be claimed, and after a claim
// the others slide forward (0.05 s apart) while the next unclaimed pack rises into the last slot.
// Claims that arrive while the packs slide are ignored.
#include <vector>

#include "data/state/BaseActivityDialog.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "framework/ui/UIBindings.h"
#include "framework/ui/UIStyle.h"

class PreciousItemGo;

class PreciousDialog : public BaseActivityDialog {
  public:
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kSlideStagger = 0.05f;
    static constexpr float kRiseFrom = -1000;

    eng::Ref<eng::Object> itemTemplate;
    eng::Ref<eng::Object> preItemParent;
    std::vector<eng::Ref<eng::Object>> preciousGoList;
    eng::Ref<eng::Object> emptyMsgText;
    bool IsItemMoving = false;

    void ShowDialog(const DialogArgs& args) override;
    void EnablePrecious();
    void DisablePrecious();
    // GetPreciousReward: [pack id]. Claims the pack in slot 0 when it is that pack.
    void GetPreciousReward(const ActionArgs& args);
    void CheckPreItemGo();
    // The widget standing in a slot (one being destroyed does not count), or null.
    PreciousItemGo* WidgetIn(size_t slot) const;

  private:
    PreciousItemGo* CreateWidget(size_t slot, int chainIndex, eng::Vec3 local);
    UIBindings bound_;
};

// The layout of a chain dialog: its frame, then (once the dialog's component is on the frame's
// root) `slots` slots on a path that snakes through two columns, the empty message and the
// widget template.
uistyle::DialogFrame MakePreciousFrame(eng::Object* layer, GameData::E_Activity type);
void FillPreciousDialog(PreciousDialog* dialog, const uistyle::DialogFrame& frame, GameData::E_Activity type,
                        int slots);

// Builds a chain dialog of class T, hidden.
template <class T>
T* BuildPreciousDialog(eng::Object* layer, GameData::E_Activity type, int slots) {
    uistyle::DialogFrame f = MakePreciousFrame(layer, type);
    T* d = f.root->AddComponent<T>();
    FillPreciousDialog(d, f, type, slots);
    return d;
}
