/*
 * Builds and combines 2D maps for transforms: Local turns one transform's position, z rotation and
 * scale into a map, Of chains those maps through the parents to world space, and Invert gives the
 * way back.
 */
#include "engine/render/View.h"

#include <cmath>

#include "engine/core/Object.h"

namespace eng {

Affine Affine::Then(const Affine& o) const {
    Affine r;
    r.a = o.a * a + o.c * b;
    r.b = o.b * a + o.d * b;
    r.c = o.a * c + o.c * d;
    r.d = o.b * c + o.d * d;
    r.tx = o.a * tx + o.c * ty + o.tx;
    r.ty = o.b * tx + o.d * ty + o.ty;
    return r;
}

bool Affine::Invert(Affine& out) const {
    float det = a * d - b * c;
    // A zero scale on either axis has no inverse; out is then left untouched.
    if (std::fabs(det) < 1e-20f) return false;
    float inv = 1.f / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

Affine Affine::Local(const Transform* t) {
    Vec3 s = t->localScale();
    // Most transforms are not turned: no trigonometry for them.
    const float ang = t->localEulerAngles().z * kDegToRad;
    const float cs = ang == 0 ? 1.f : std::cos(ang), sn = ang == 0 ? 0.f : std::sin(ang);
    Affine m;
    m.a = cs * s.x;
    m.b = sn * s.x;
    m.c = -sn * s.y;
    m.d = cs * s.y;
    Vec3 p = t->localPosition();
    m.tx = p.x;
    m.ty = p.y;
    return m;
}

Affine Affine::Of(const Transform* t) {
    Affine m;
    // Each parent's map is applied after its child's; a null transform gives the identity.
    for (; t; t = t->parent()) m = m.Then(Local(t));
    return m;
}

}  // namespace eng
