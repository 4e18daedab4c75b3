/*
 * Attaches a new sprite renderer to an existing object and returns it, so callers can set or swap
 * the picture after layer, order and size are fixed.
 */
#include "harbour/ground/GroundSprite.h"

#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/util/Utility.h"

eng::SpriteRenderer* harbour::AddGroundSprite(eng::Object* o, const std::string& path, int order,
                                              eng::Vec2 size) {
    auto* r = o->AddComponent<eng::SpriteRenderer>();
    if (!path.empty()) r->SetSprite(Utility::AssetRelate::LoadSprite(path));
    r->SetSortingLayerName("Ground");
    r->SetSortingOrder(order);
    r->SetSize(size);
    return r;
}
