#pragma once
// The pictures the harbour draws on its ground layer (drops, the paw, sailing ships, their badges).
#include <string>

#include "engine/core/Math.h"

namespace eng {
class Object;
class SpriteRenderer;
}  // namespace eng

namespace harbour {
// Adds a sprite renderer on the ground layer at `order`, drawn `size` world units large, showing the
// picture at `path` (none for an empty path: the caller sets it later).
eng::SpriteRenderer* AddGroundSprite(eng::Object* o, const std::string& path, int order, eng::Vec2 size);
}  // namespace harbour
