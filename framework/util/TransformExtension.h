#pragma once
// Helpers on a scene node: feedback punches, one-coordinate setters, children listing and
// clearing, handing nodes back to the object pool, fetching or adding a component.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "framework/core/PoolEnums.h"

struct TransformExtension {
    // Completes the node's running animations (jumping to their ends without their callbacks),
    // then punches its scale by 0.25 for 0.5 s; with `isLoop` the punch repeats forever.
    static void PunchScale(eng::Transform* node, bool isLoop);
    // The same with 0.15, at most once per node per frame: a second micro punch in the same frame
    // is dropped. With `isLoop` it repeats forever and the frame test is skipped.
    static void MicroPunchScale(eng::Transform* node, bool isLoop);

    static void SetPositionX(eng::Transform* node, float x);
    static void SetLocalPositionX(eng::Transform* node, float x);

    // The direct children in sibling order.
    static std::vector<eng::Transform*> GetChildren(const eng::Transform* node);
    // The direct children whose own active flag is set (the parents' state is not considered).
    static std::vector<eng::Transform*> GetActiveChildren(const eng::Transform* node);
    // Destroys every direct child at once, last to first.
    static void ClearChildren(eng::Transform* node);
    // Hands every direct child back to the pool, last to first; without a pool manager the
    // children stay where they are.
    static void ClearPoolChildren(eng::Transform* node, PoolEnums::PoolId poolID);
    // Hands the node back to the pool: under the pool manager's node, at rest (zero position, no
    // rotation, unit scale), filed as free and inactive.
    static void SetPools(eng::Transform* node, PoolEnums::PoolId poolID);

    template <class T>
    static T* GetOrAddComponent(eng::Transform* node) {
        return node->gameObject()->GetOrAddComponent<T>();
    }

    // Node -> frame of its last micro punch. Keyed by the node's lifeline, which no other node
    // ever shares, so a new node at a freed node's address is not taken for it.
    using FrameMap =
        std::map<std::weak_ptr<eng::Lifeline>, int64_t, std::owner_less<std::weak_ptr<eng::Lifeline>>>;
    static FrameMap s_lastMicroPunchFrame;
};
