/*
 * Builds the mesh of a picture from its current rectangle and settings. BuildMesh picks one of
 * three builders by type, and each works in local units and adds quads or a triangle fan whose uvs
 * pick the matching part of the sprite. The mesh is rebuilt from the fields on each call, so a
 * setter needs no further step to take effect. Without a sprite the same shapes come out as flat
 * colour.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"

namespace eng {

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite_) return;
    // With both anchors at one point the parent's size no longer adds to the rectangle, so the
    // size delta alone gives its size.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(sprite_->size());
}

// Without a sprite this asks for zero size, which differs from the base class's negative "no
// preference".
Vec2 Image::preferredSize() const { return sprite_ ? sprite_->size() : Vec2{0, 0}; }

void Image::BuildMesh(UIMesh& mesh) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    // An empty rectangle adds nothing, which also keeps the aspect division in BuildSimple away
    // from a zero height.
    if (r.width <= 0 || r.height <= 0) return;
    switch (type_) {
        case Type::Simple:
            BuildSimple(mesh, r);
            break;
        case Type::Sliced:
            if (sprite_ && !sprite_->border().IsZero())
                BuildSliced(mesh, r);
            else
                BuildSimple(mesh, r);
            break;
        case Type::Filled:
            BuildFilled(mesh, r);
            break;
    }
}

void Image::BuildSimple(UIMesh& mesh, const Rect& r) const {
    Rect d = r;
    if (preserveAspect_ && sprite_ && sprite_->width() > 0 && sprite_->height() > 0) {
        float spriteAspect = static_cast<float>(sprite_->width()) / static_cast<float>(sprite_->height());
        float rectAspect = r.width / r.height;
        // The sprite is fitted inside and centred. A 200x100 sprite in a 100x100 rectangle has
        // aspect 2 against 1, so it becomes 100x50, moved up by 25.
        if (spriteAspect > rectAspect) {
            float h = r.width / spriteAspect;
            d = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
        } else {
            float w = r.height * spriteAspect;
            d = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
        }
    }
    mesh.AddQuad(d.min(), d.max(), {0, 0}, {1, 1});
}

void Image::BuildSliced(UIMesh& mesh, const Rect& r) const {
    const SpriteBorder& b = sprite_->border();
    float sw = static_cast<float>(std::max(1, sprite_->width()));
    float sh = static_cast<float>(std::max(1, sprite_->height()));
    // Border widths in local units, shrunk together when the rectangle is too small for them.
    float l = b.left / ppuMultiplier_, rr = b.right / ppuMultiplier_;
    float bt = b.bottom / ppuMultiplier_, tp = b.top / ppuMultiplier_;
    // Borders of 30 and 10 in a width of 20 get k = 0.5 and become 15 and 5, so the columns meet
    // without crossing. The uvs below still cover the full border, which is squeezed rather than
    // cropped.
    if (l + rr > r.width && l + rr > 0) {
        float k = r.width / (l + rr);
        l *= k;
        rr *= k;
    }
    if (bt + tp > r.height && bt + tp > 0) {
        float k = r.height / (bt + tp);
        bt *= k;
        tp *= k;
    }
    float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + bt, r.yMax() - tp, r.yMax()};
    float us[4] = {0, b.left / sw, 1 - b.right / sw, 1};
    float vs[4] = {0, b.bottom / sh, 1 - b.top / sh, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter_) continue;
            // Skips cells with no size, such as the side of a missing border or a middle squeezed
            // out by the shrinking above.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            mesh.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]});
        }
}

void Image::BuildFilled(UIMesh& mesh, const Rect& r) const {
    float f = fillAmount_;
    if (f <= 0) return;
    if (fillMethod_ == FillMethod::Horizontal) {
        float w = r.width * f;
        // The uvs are cut along with the quad, so the sprite is revealed and not squashed: width
        // 100 at 0.25 from the right covers x 75 to 100 and u 0.75 to 1.
        if (fillOrigin_ == Right)
            mesh.AddQuad({r.xMax() - w, r.yMin()}, r.max(), {1 - f, 0}, {1, 1});
        else
            mesh.AddQuad(r.min(), {r.xMin() + w, r.yMax()}, {0, 0}, {f, 1});
        return;
    }
    if (fillMethod_ == FillMethod::Vertical) {
        float h = r.height * f;
        if (fillOrigin_ == Top)
            mesh.AddQuad({r.xMin(), r.yMax() - h}, r.max(), {0, 1 - f}, {1, 1});
        else
            mesh.AddQuad(r.min(), {r.xMax(), r.yMin() + h}, {0, 0}, {1, f});
        return;
    }
    // Radial 360: a fan from the centre over the part of the square swept from the origin.
    static const float kStart[4] = {-90, 0, 90, 180};
    float start = kStart[std::clamp(fillOrigin_, 0, 3)];
    float dir = fillClockwise_ ? -1.f : 1.f;
    float sweep = 360.f * f;
    std::vector<float> angles{start};
    // Square corners inside the sweep keep the outline on the rectangle's edge.
    for (float corner = 45; corner < 720 + 45; corner += 90) {
        // Corners are tried with both signs because the sweep may run either way. From the top
        // (90), clockwise at 0.25, the sweep is 90 degrees: corner 45 has d = 45 and is kept, -45
        // has d = 135 and is not.
        for (float c : {corner, -corner}) {
            float d = (c - start) * dir;
            if (d > 0 && d < sweep) angles.push_back(c);
        }
    }
    // Orders the corners by distance along the sweep; the start stays first and the end angle is
    // appended afterwards, so the outline never doubles back.
    std::sort(angles.begin() + 1, angles.end(),
              [&](float a, float b) { return (a - start) * dir < (b - start) * dir; });
    angles.erase(std::unique(angles.begin(), angles.end(),
                             [&](float a, float b) { return std::fabs((a - b)) < 1e-4f; }),
                 angles.end());
    angles.push_back(start + dir * sweep);
    Vec2 c = r.center();
    float hx = r.width * 0.5f, hy = r.height * 0.5f;
    auto push = [&](Vec2 sq) {
        mesh.vertices.push_back(
            {{c.x + sq.x * hx, c.y + sq.y * hy}, {(sq.x + 1) * 0.5f, 1 - (sq.y + 1) * 0.5f}});
    };
    uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    push({0, 0});
    for (float a : angles) {
        float rad = a * kDegToRad;
        Vec2 d{std::cos(rad), std::sin(rad)};
        // Dividing by the larger component pushes the direction out to the edge of the -1..1
        // square: 45 degrees gives (0.707, 0.707), which becomes (1, 1).
        float m = std::max(std::fabs(d.x), std::fabs(d.y));
        push({d.x / m, d.y / m});
    }
    // Vertex 0 of the fan is the centre, so n angles give n - 1 triangles: for three, (0, 1, 2)
    // and (0, 2, 3).
    for (uint32_t i = 1; i + 1 < static_cast<uint32_t>(angles.size()) + 1; ++i) {
        mesh.indices.push_back(base);
        mesh.indices.push_back(base + i);
        mesh.indices.push_back(base + i + 1);
    }
}

}  // namespace eng
