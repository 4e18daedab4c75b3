#pragma once
// Small layout pieces the progression dialogs share: a vertical recycling list fed with copies of
// a row template, and a left-filled bar.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Image;
}

namespace dialogparts {

// Makes `view` a clipped, vertically scrolling recycling list of copies of `row` (a template),
// `spacing` apart, fed through a RecyclingListFeeder.
void MakeRecyclingList(eng::Object* view, eng::Object* row, float spacing);

// A bar background at `pos` (anchored as `anchor`) of `size`, and its fill, empty, filled from the left.
eng::Image* FilledBar(eng::Object* parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                      eng::Vec2 size, float inset, const std::string& fillSprite);

}  // namespace dialogparts
