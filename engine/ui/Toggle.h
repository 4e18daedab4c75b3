#pragma once
// An on/off control: a click flips isOn (within a ToggleGroup, turning one on turns the others
// off, and the last one on cannot be switched off unless the group allows it). The graphic
// (a checkmark) is shown while on.
#include <vector>

#include "engine/ui/Selectable.h"

namespace eng {

class ToggleGroup;

class Toggle : public Cloneable<Toggle, Selectable>, public IPointerClickHandler {
  public:
    Toggle() = default;
    Toggle(const Toggle& o);
    ~Toggle() override;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Graphic* graphic() const { return graphic_.get(); }
    void SetGraphic(Graphic* g);
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* g);

    UIEvent<bool> onValueChanged;

    void OnEnable() override;
    void OnPointerClick(const PointerEventData& data) override;

  private:
    void Set(bool on, bool notify);
    void ShowGraphic();
    bool isOn_ = false;
    Ref<Graphic> graphic_;
    Ref<ToggleGroup> group_;
};

class ToggleGroup : public Cloneable<ToggleGroup> {
  public:
    bool allowSwitchOff = false;
    bool AnyTogglesOn() const;
    Toggle* ActiveToggle() const;
    void SetAllTogglesOff(bool notify = true);
    const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

  private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void TurnedOn(Toggle* t);
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace eng
