#pragma once
// Lets the window loop know that something on screen moves on its own (a flung list, particles,
// a sprite animation), so it keeps stepping at full rate instead of waiting for input. Call it
// from the frame in which the motion happens; the loop sees it until the next frame ends.
//
// Ambient motion is decoration that moves for ever (a drifting wave, a swimming fish, a bobbing
// arrow, a pulsing hand): an AmbientMotion on an object says that whatever it and the objects
// under it draw is such decoration, so that while nothing else changes the picture the window may
// show it at a lower rate (FramePacer). It travels with the object when the object is cloned.
#include "engine/core/Object.h"

namespace eng {

void MarkAnimating();

class AmbientMotion : public Cloneable<AmbientMotion> {
  public:
    AmbientMotion() = default;
    AmbientMotion(const AmbientMotion& o) : Cloneable(o) {}
    ~AmbientMotion() override;
    void OnEnable() override;
    void OnDisable() override;

    // Whether `o` or an object above it has an enabled AmbientMotion.
    static bool Covers(const Object* o);

  private:
    bool listed_ = false;
};

}  // namespace eng
