#pragma once
// Lets the window loop know that something on screen moves on its own (a flung list, particles,
// a sprite animation), so it keeps stepping at full rate instead of waiting for input. Call it
// from the frame in which the motion happens; the loop sees it until the next frame ends.
namespace eng {
void MarkAnimating();
}  // namespace eng
