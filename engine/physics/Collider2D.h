#pragma once
// 2D colliders and the kinematic body.
//
// A collider takes part (queries, contacts) while it is enabled on an object that is active in a
// live scene. Its shape follows its transform: the offset is in the transform's local space, size
// and radius scale with the transform's lossy scale (a circle by the larger of x and y), a box
// turns with the transform's z rotation. z is ignored.
//
// Contacts: trigger enter/stay/exit are found for pairs where at least one collider is a trigger
// and at least one side has an enabled, simulated Rigidbody2D (on its object or an ancestor), as
// in the usual 2D engines; two colliders of the same body never touch, and layers set to ignore
// each other (Physics2D::IgnoreLayerCollision) neither. So a moving object (a ship) carries a
// Rigidbody2D and is moved through its transform; the markers it crosses need none.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class Rigidbody2D;

struct Bounds2D {
    Vec2 min{};
    Vec2 max{};
    Vec2 center() const { return (min + max) * 0.5f; }
    Vec2 size() const { return max - min; }
    Vec2 extents() const { return size() * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool Intersects(const Bounds2D& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
};

namespace detail {
struct ColliderEntry;

// A collider's shape in world space.
struct WorldShape {
    bool circle = false;
    Vec2 center{};
    Vec2 half{};   // box half extents along its own axes
    float cs = 1;  // box rotation: cos and sin of the z angle
    float sn = 0;
    float radius = 0;
    Bounds2D aabb;
    bool Contains(Vec2 p) const;
    bool Overlaps(const WorldShape& o) const;
    // The squared distance from the segment a-b to the shape (0 when they touch).
    float SegmentDistanceSq(Vec2 a, Vec2 b) const;
};
}  // namespace detail

class Collider2D : public Component {
  public:
    Collider2D() = default;
    Collider2D(const Collider2D& o);
    ~Collider2D() override;

    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 offset);
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger) { isTrigger_ = trigger; }

    // The world-space box around the shape.
    Bounds2D bounds() const;
    // Whether a world point lies inside the shape (its edge included).
    bool OverlapPoint(Vec2 world) const;
    // The enabled, simulated body this collider moves with: on its object or the nearest ancestor.
    Rigidbody2D* attachedRigidbody() const;

    // The shape in world space now.
    virtual detail::WorldShape ComputeShape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // Subclasses call this when their size changes so the spatial grid picks it up.
    void ShapeChanged();

  private:
    friend struct PhysicsAccess;
    Vec2 offset_{};
    bool isTrigger_ = false;
    detail::ColliderEntry* entry_ = nullptr;
};

class BoxCollider2D : public Cloneable<BoxCollider2D, Collider2D> {
  public:
    BoxCollider2D() = default;
    BoxCollider2D(const BoxCollider2D& o) : Cloneable<BoxCollider2D, Collider2D>(o), size_(o.size_) {}
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size);
    detail::WorldShape ComputeShape() const override;

  private:
    Vec2 size_{1, 1};
};

class CircleCollider2D : public Cloneable<CircleCollider2D, Collider2D> {
  public:
    CircleCollider2D() = default;
    CircleCollider2D(const CircleCollider2D& o)
        : Cloneable<CircleCollider2D, Collider2D>(o), radius_(o.radius_) {}
    float radius() const { return radius_; }
    void SetRadius(float radius);
    detail::WorldShape ComputeShape() const override;

  private:
    float radius_ = 0.5f;
};

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

// A body moved by its transform (no forces, no gravity, no collision response: every body is
// kinematic whatever its type says). It makes its colliders take part in trigger contacts.
class Rigidbody2D : public Cloneable<Rigidbody2D> {
  public:
    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D& o)
        : Cloneable<Rigidbody2D>(o), bodyType_(o.bodyType_), simulated_(o.simulated_) {}

    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type) { bodyType_ = type; }
    bool isKinematic() const { return true; }
    bool simulated() const { return simulated_; }
    void SetSimulated(bool simulated);
    Vec2 position() const;
    // Moves the body's transform (world position; z is kept).
    void MovePosition(Vec2 position);

    void OnEnable() override;
    void OnDisable() override;

  private:
    RigidbodyType2D bodyType_ = RigidbodyType2D::Kinematic;
    bool simulated_ = true;
};

}  // namespace eng
