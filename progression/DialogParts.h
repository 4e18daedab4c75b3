#pragma once
// Small pieces the progression dialogs share: a vertical recycling list fed with copies of a row
// template, a left-filled bar, and writing a label that may be missing.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace eng {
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

}  // namespace dialogparts
