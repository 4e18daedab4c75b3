/*
 * Replaces one or two coordinates of a node's world or local position by reading the whole vector
 * and writing it back changed, so the other coordinates keep their values.
 */
#include "framework/util/PluginExtension.h"

#include "framework/util/TransformExtension.h"

void PluginExtension::SetPosition2D(eng::Transform* node, float x, float y) {
    eng::Vec3 p = node->position();
    node->SetPosition({x, y, p.z});
}

void PluginExtension::SetLocalX(eng::Transform* node, float x) {
    TransformExtension::SetLocalPositionX(node, x);
}

void PluginExtension::SetLocalY(eng::Transform* node, float y) {
    eng::Vec3 p = node->localPosition();
    p.y = y;
    node->SetLocalPosition(p);
}

void PluginExtension::SetLocalZ(eng::Transform* node, float z) {
    eng::Vec3 p = node->localPosition();
    p.z = z;
    node->SetLocalPosition(p);
}
