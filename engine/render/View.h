#pragma once
// The mapping between world units and output pixels for one frame: the main camera's centre and
// orthographic size (half the view height in world units) over an output of width x height
// pixels (origin top-left, y down). Without a camera the view is centred on the origin with an
// orthographic size of 5.
#include "engine/core/Math.h"

namespace eng {

class Transform;

struct View {
    Vec2 center{0, 0};
    float orthoSize = 5;
    float width = 1080, height = 1920;

    float pixelsPerUnit() const { return height / (2 * orthoSize); }
    Vec2 WorldToScreen(Vec2 w) const {
        float k = pixelsPerUnit();
        return {(w.x - center.x) * k + width * 0.5f, height * 0.5f - (w.y - center.y) * k};
    }
    Vec2 ScreenToWorld(Vec2 s) const {
        float k = pixelsPerUnit();
        return {(s.x - width * 0.5f) / k + center.x, (height * 0.5f - s.y) / k + center.y};
    }

    // The view of the main camera over the screen (eng::Screen), or over an output of the given
    // size when both are positive.
    static View Current(int outputWidth = 0, int outputHeight = 0);
};

// A 2D affine map (rotation about z, scale, translation): p' = M p + t.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // M = [a c; b d]
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine Then(const Affine& outer) const;  // outer * this
    bool Invert(Affine& out) const;
    // Local-to-parent map of a transform (its own position, z rotation and scale).
    static Affine Local(const Transform* t);
    // Local-to-world map of a transform.
    static Affine Of(const Transform* t);
};

}  // namespace eng
