#pragma once
// Small pieces the progression dialogs share: a vertical recycling list fed with copies of a row
// template, a left-filled bar, writing a label that may be missing, and the click listeners a
// dialog adds while it is enabled.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace dialogparts {

// Makes `view` a clipped, vertically scrolling recycling list of copies of `row` (a template),
// `spacing` apart, fed through a RecyclingListFeeder.
void MakeRecyclingList(eng::Object* view, eng::Object* row, float spacing);

// A bar background at `pos` (anchored as `anchor`) of `size`, and its fill, empty, filled from the left.
eng::Image* FilledBar(eng::Object* parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                      eng::Vec2 size, float inset, const std::string& fillSprite);

// Sets the label's text when the label is there.
void SetText(const eng::Ref<eng::Text>& text, const std::string& value);

// The click listeners a dialog adds while it is enabled, removed together when it is disabled.
class ClickBindings {
  public:
    // Runs `fn` (a member of `owner`'s class or of a base) on `owner` at each click of `button`
    // (nothing when the button is missing).
    template <class T, class Base>
    void Add(const eng::Ref<eng::Button>& button, T* owner, void (Base::*fn)()) {
        Add(button, std::function<void()>([owner, fn] { (owner->*fn)(); }));
    }
    void Add(const eng::Ref<eng::Button>& button, std::function<void()> fn);
    // Removes every listener added, from the buttons still there.
    void Clear();

  private:
    struct Bound {
        eng::Ref<eng::Button> button;
        int id = 0;
    };
    std::vector<Bound> bound_;
};

}  // namespace dialogparts
