#pragma once
// 2D physics: overlap queries over the colliders, and trigger contacts.
//
// Queries return EVERY collider that overlaps (never capped), triggers included, filtered by a
// layer mask on their objects' layers, in the order the colliders joined (stable from call to
// call). A collider's edge counts as inside. The colliders live in a uniform grid (cell size 1
// world unit by default) so a query looks only at the cells it covers; a collider's cells are
// brought up to date before each query and each contact pass whenever its transform (or a parent's)
// changed, or its size or offset did.
//
// Contacts: once per frame, in the engine's Physics phase (after LateUpdate), the pairs that
// qualify (see Collider2D.h) are tested. A pair that starts to overlap gets OnTriggerEnter2D, one
// that still overlaps OnTriggerStay2D (from the next frame on), one that stops OnTriggerExit2D;
// each once per pair per frame, on every enabled component of both colliders' objects (and of
// the body's object, when the body sits on an ancestor), each told about the other collider.
// Exits come first, then enters, then stays. When a collider leaves the simulation (disabled,
// deactivated, destroyed) its pairs end: in the next Physics phase the other side gets
// OnTriggerExit2D if the collider that left still exists (disabled or deactivated); a destroyed
// collider's pairs end without an exit (there is nothing left to hand over).
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Layers.h"

namespace eng {

class Physics2D {
  public:
    static constexpr int kAllLayers = Layers::kAllLayers;

    // Hooks the contact pass into the frame. Enabling a collider installs it (again after
    // Engine::Reset), so calling this is optional.
    static void Install();

    static std::vector<Collider2D*> OverlapPoint(Vec2 point, int layerMask = kAllLayers);
    static std::vector<Collider2D*> OverlapCircle(Vec2 center, float radius, int layerMask = kAllLayers);
    // An axis-aligned box.
    static std::vector<Collider2D*> OverlapBox(Vec2 center, Vec2 size, int layerMask = kAllLayers);
    // The same, into a vector the caller keeps (cleared first); returns the count.
    static int OverlapCircle(Vec2 center, float radius, std::vector<Collider2D*>& out,
                             int layerMask = kAllLayers);
    static int OverlapPoint(Vec2 point, std::vector<Collider2D*>& out, int layerMask = kAllLayers);
    // Everything within `radius` of the segment from-to: the circle swept along it (a capsule).
    static int OverlapCapsule(Vec2 from, Vec2 to, float radius, std::vector<Collider2D*>& out,
                              int layerMask = kAllLayers);

    // Contacts between two layers (either order). Configuration: kept across Engine::Reset.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // The grid's cell size in world units; best near the size of the common collider.
    static void SetGridCellSize(float size);
    static float gridCellSize();
    // Brings every collider's cells up to date now (queries and the contact pass do it anyway).
    static void SyncTransforms();
    // Colliders taking part now.
    static int colliderCount();
};

}  // namespace eng
