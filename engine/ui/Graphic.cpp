/*
 * Turns UI graphics into triangles in a frame's draw list. Emit works out the final colour, lets
 * the virtual BuildMesh fill a scratch mesh in local space, then maps each vertex to the screen
 * and copies the result into the shared list. A subclass changes its shape by overriding
 * BuildMesh; the base version draws the whole rectangle as one quad.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/render/RenderBackend.h"
#include "engine/ui/RectTransform.h"

namespace eng {

void UIMesh::AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax) {
    // Indices are offset by the vertices already present, so several quads can share one mesh.
    uint32_t b = static_cast<uint32_t>(vertices.size());
    // uv v runs down the image, local y up: the lower edge samples v = 1 - uvMin.y.
    vertices.push_back({{min.x, max.y}, {uvMin.x, 1 - uvMax.y}});
    vertices.push_back({{max.x, max.y}, {uvMax.x, 1 - uvMax.y}});
    vertices.push_back({{max.x, min.y}, {uvMax.x, 1 - uvMin.y}});
    vertices.push_back({{min.x, min.y}, {uvMin.x, 1 - uvMin.y}});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(b + i);
}

float UIMesh::Area() const {
    float sum = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vec2 a = vertices[indices[i]].pos, b = vertices[indices[i + 1]].pos, c = vertices[indices[i + 2]].pos;
        // Half the cross product, made positive so that winding does not matter; overlapping
        // triangles count twice.
        sum += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return sum;
}

Graphic::Graphic(const Graphic& o)
    : Component(o),
      color_(o.color_),
      tint_(o.tint_),
      raycastTarget_(o.raycastTarget_),
      material_(o.material_) {}

RectTransform* Graphic::rectTransform() const { return RectOf(gameObject()); }

void Graphic::BuildMesh(UIMesh& mesh) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    mesh.AddQuad(r.min(), r.max(), {0, 0}, {1, 1});
}

void Graphic::Emit(UIEmitContext& ctx) const {
    Color c = drawColor();
    c.a *= ctx.alpha;
    if (c.a <= 0) return;
    // Reused per thread to keep the vectors' capacity, so a BuildMesh must not call Emit itself:
    // that would clear the mesh midway.
    thread_local UIMesh mesh;
    mesh.Clear();
    BuildMesh(mesh);
    if (mesh.indices.empty()) return;
    uint32_t base = 0;
    DrawCommand& cmd = ctx.list->BeginMesh(meshTexture(), grey(), ctx.clip, base);
    for (const UIVertex& v : mesh.vertices)
        ctx.list->vertices.push_back({ctx.view.WorldToScreen(ctx.toWorld.Apply(v.pos)), v.uv, c});
    for (uint32_t i : mesh.indices) ctx.list->indices.push_back(base + i);
    cmd.indexCount = static_cast<uint32_t>(mesh.indices.size());
}

}  // namespace eng
