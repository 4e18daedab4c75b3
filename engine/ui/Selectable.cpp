/*
 * Gives a shared normal, pressed and disabled look to controls that react to the pointer, and
 * builds a button, a toggle with exclusive groups and a slider on it. Selectable works out the
 * look in UpdateVisual, run on state changes and again every frame; presses, clicks and drags pass
 * through IsInteractable. Toggles and their group call each other: switching one on makes the
 * group switch the rest off. The slider stores its value and shows it by moving the anchors of its
 * fill and handle.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/render/View.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace eng {

// ---------------------------------------------------------------- Selectable
Selectable::Selectable(const Selectable& o)
    : Component(o),
      IPointerDownHandler(o),
      IPointerUpHandler(o),
      colors(o.colors),
      interactable_(o.interactable_),
      target_(o.target_),
      transition_(o.transition_) {}

void Selectable::SetInteractable(bool v) {
    interactable_ = v;
    UpdateVisual();
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::SetTargetGraphic(Graphic* g) {
    // The old graphic is handed back without this control's tint, and without its grey if that was
    // set from here.
    if (Graphic* old = target_.get(); old && old != g) {
        old->SetTint(Color::White());
        if (greyedByMe_) old->SetGrey(false);
        greyedByMe_ = false;
    }
    target_ = g;
    UpdateVisual();
}

void Selectable::SetTransition(Transition t) {
    if (Graphic* g = target_.get()) {
        g->SetTint(Color::White());
        if (greyedByMe_) g->SetGrey(false);
    }
    greyedByMe_ = false;
    transition_ = t;
    UpdateVisual();
}

void Selectable::Awake() {
    if (!target_) target_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() { UpdateVisual(); }

// A release may never arrive while disabled, so the press is forgotten here.
void Selectable::OnDisable() {
    pressed_ = false;
    UpdateVisual();
}

// A CanvasGroup can change its answer with no call to this class, so the look is checked every
// frame.
void Selectable::LateUpdate() { UpdateVisual(); }

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    UpdateVisual();
}

// Takes the release even when not interactable, or a control disabled in mid-press would stay
// pressed.
void Selectable::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    UpdateVisual();
}

void Selectable::UpdateVisual() {
    Graphic* g = target_.get();
    if (!g) return;
    // Looks at enabled() where IsInteractable uses isActiveAndEnabled(), so deactivating the
    // object alone doesn't give it the disabled look.
    bool on = interactable_ && CanvasGroup::AllowsInteraction(gameObject()) && (!gameObject() || enabled());
    switch (transition_) {
        case Transition::None:
            break;
        case Transition::ColorTint:
            g->SetTint(!on ? colors.disabled : pressed_ ? colors.pressed : colors.normal);
            break;
        case Transition::Grey:
            // Only a grey set here is taken off again; a graphic already grey from elsewhere stays
            // so.
            if (!on && !g->grey()) {
                g->SetGrey(true);
                greyedByMe_ = true;
            } else if (on && greyedByMe_) {
                g->SetGrey(false);
                greyedByMe_ = false;
            }
            break;
    }
}

// ---------------------------------------------------------------- Button
Button::Button(const Button& o)
    : Cloneable<Button, Selectable>(o), IPointerClickHandler(o), onClick(o.onClick.CloneForCopy()) {}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke(gameObject(), "Button on '" + name() + "'");
    return true;
}

// ---------------------------------------------------------------- Toggle
Toggle::Toggle(const Toggle& o)
    : Cloneable<Toggle, Selectable>(o),
      IPointerClickHandler(o),
      onValueChanged(o.onValueChanged.CloneForCopy()),
      isOn_(o.isOn_),
      graphic_(o.graphic_),
      group_(o.group_) {}

Toggle::~Toggle() {
    if (ToggleGroup* g = group_.get()) g->Unregister(this);
}

void Toggle::SetGraphic(Graphic* g) {
    graphic_ = g;
    ShowGraphic();
}

// The old group is left before the new one is joined, so the toggle isn't listed in both. Joining
// while on switches the others off.
void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group_.get()) old->Unregister(this);
    group_ = g;
    if (g) {
        g->Register(this);
        if (isOn_) g->TurnedOn(this);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // A clone copies its group reference without being listed in the group; this adds it, and
    // Register ignores a second call.
    if (ToggleGroup* g = group_.get()) g->Register(this);
    ShowGraphic();
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    ToggleGroup* g = group_.get();
    // The last toggle on in a group stays on unless the group allows none.
    if (!on && isOn_ && g && !g->allowSwitchOff && isActiveAndEnabled()) {
        bool otherOn = false;
        for (auto& r : g->toggles())
            if (Toggle* t = r.get(); t && t != this && t->isOn()) otherOn = true;
        if (!otherOn) return;
    }
    if (on == isOn_) return;
    // State is stored before anyone is told, so handlers and the group read the new value. The
    // others' off events come before this toggle's on event.
    isOn_ = on;
    ShowGraphic();
    if (on && g) g->TurnedOn(this);
    if (notify) onValueChanged.Invoke(gameObject(), "Toggle on '" + name() + "'", on);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic_.get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

Toggle* ToggleGroup::ActiveToggle() const {
    for (auto& r : toggles_)
        if (Toggle* t = r.get(); t && t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool keep = allowSwitchOff;
    allowSwitchOff = true;
    // Runs over a copy, since handlers may register or remove toggles meanwhile. The rule that one
    // stays on is lifted for the loop, or the last toggle would refuse.
    for (auto& r : std::vector<Ref<Toggle>>(toggles_))
        if (Toggle* t = r.get()) notify ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
    allowSwitchOff = keep;
}

void ToggleGroup::Register(Toggle* t) {
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& r) { return !r; }),
                   toggles_.end());
    for (auto& r : toggles_)
        if (r.get() == t) return;
    toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                  [t](const Ref<Toggle>& r) { return !r || r.get() == t; }),
                   toggles_.end());
}

void ToggleGroup::TurnedOn(Toggle* on) {
    // The others are switched off with notification even if the new one was set without it.
    for (auto& r : std::vector<Ref<Toggle>>(toggles_))
        if (Toggle* t = r.get(); t && t != on && t->isOn()) {
            bool keep = allowSwitchOff;
            allowSwitchOff = true;
            t->SetIsOn(false);
            allowSwitchOff = keep;
        }
}

// ---------------------------------------------------------------- Slider
Slider::Slider(const Slider& o)
    : Cloneable<Slider, Selectable>(o),
      IDragHandler(o),
      IInitializePotentialDragHandler(o),
      onValueChanged(o.onValueChanged.CloneForCopy()),
      value_(o.value_),
      min_(o.min_),
      max_(o.max_),
      direction_(o.direction_),
      fill_(o.fill_),
      handle_(o.handle_) {
    wholeNumbers = o.wholeNumbers;
}

void Slider::SetRange(float mn, float mx) {
    min_ = mn;
    // A maximum below the minimum collapses the range: (5, 2) becomes 5..5. The value is then
    // clamped again and reported if it moved.
    max_ = mx < mn ? mn : mx;
    Set(value_, true);
}

float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.f; }
void Slider::SetNormalizedValue(float v) { SetValue(Lerp(min_, max_, Clamp01(v))); }
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
void Slider::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}
void Slider::SetFillRect(RectTransform* r) {
    fill_ = r;
    UpdateVisuals();
}
void Slider::SetHandleRect(RectTransform* r) {
    handle_ = r;
    UpdateVisuals();
}

void Slider::Set(float v, bool notify) {
    v = Clamp(v, min_, max_);
    if (wholeNumbers) v = std::round(v);
    bool changed = v != value_;
    value_ = v;
    // Runs even for an unchanged value, as SetRange may have altered what fraction it stands for.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(gameObject(), "Slider on '" + name() + "'", value_);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    // Value 30 in 0..100 gives n = 0.3: the fill spans 0..0.3 of its parent, or 0.7..1 when
    // reversed, and the handle sits at 0.3 or 0.7. Anchors across the axis are left alone.
    float n = normalizedValue();
    bool vertical = direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
    bool reverse = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    int axis = vertical ? 1 : 0;
    auto set = [&](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (RectTransform* f = fill_.get()) {
        Vec2 mn = f->anchorMin(), mx = f->anchorMax();
        if (reverse) {
            set(mn, 1 - n);
            set(mx, 1);
        } else {
            set(mn, 0);
            set(mx, n);
        }
        f->SetAnchors(mn, mx);
    }
    if (RectTransform* h = handle_.get()) {
        Vec2 mn = h->anchorMin(), mx = h->anchorMax();
        float p = reverse ? 1 - n : n;
        set(mn, p);
        set(mx, p);
        h->SetAnchors(mn, mx);
    }
}

void Slider::SetFromScreen(Vec2 screen) {
    RectTransform* rt = RectOf(this);
    if (!rt || !IsInteractable()) return;
    Vec2 world = View::Current().ScreenToWorld(screen);
    Vec3 local = rt->InverseTransformPoint({world.x, world.y, 0});
    // The rectangle is relative to the pivot, so xMin or yMin is taken off: at width 200 with a
    // centre pivot, local x 50 gives (50 + 100) / 200 = 0.75, or 0.25 from right to left. Values
    // beyond the ends are clamped in SetNormalizedValue.
    Rect r = rt->rect();
    bool vertical = direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
    float t = vertical ? (r.height > 0 ? (local.y - r.yMin()) / r.height : 0)
                       : (r.width > 0 ? (local.x - r.xMin()) / r.width : 0);
    if (direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& data) {
    Selectable::OnPointerDown(data);
    SetFromScreen(data.position);
}

void Slider::OnDrag(const PointerEventData& data) { SetFromScreen(data.position); }
// Nothing to prepare: each drag event sets the value from the pointer's absolute position.
void Slider::OnInitializePotentialDrag(const PointerEventData&) {}

}  // namespace eng
