/*
 * Plays scale punches on a node, replaces single coordinates, lists or destroys children and
 * returns nodes to the object pool. Both punches end in Punch; the micro one first consults
 * s_lastMicroPunchFrame, a map shared by all nodes, to drop repeats within a frame. The two pool
 * methods put a node at rest under the pool manager with ResetForPool and then file it through
 * PoolExtension.
 */
#include "framework/util/TransformExtension.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "framework/core/PoolManager.h"

TransformExtension::FrameMap TransformExtension::s_lastMicroPunchFrame;

namespace {
void Punch(eng::Transform* node, float strength, bool isLoop) {
    // Finishing the running animations first lets the new punch start from their end state, not
    // from a scale caught midway.
    eng::Tweens::Complete(node);
    eng::Tween t = eng::Tweens::PunchScale(node, {strength, strength, strength}, 0.5f, 10, 1.f);
    if (isLoop) t.SetLoops(-1);
}

// Drops the entries of destroyed nodes now and then, so the map does not grow with every node
// that was ever punched.
void Prune(TransformExtension::FrameMap& m) {
    static size_t limit = 256;
    if (m.size() < limit) return;
    for (auto it = m.begin(); it != m.end();) it = it->first.expired() ? m.erase(it) : std::next(it);
    // The next sweep waits until the map has doubled: with 200 entries left the limit becomes 400,
    // with 50 it is 256. A sweep that frees little is thus not repeated at each insertion.
    limit = std::max<size_t>(256, m.size() * 2);
}

void ResetForPool(eng::Transform* node, PoolManager* pm) {
    node->SetParent(pm->transform(), false);
    node->SetLocalPosition({0, 0, 0});
    node->SetLocalEulerAngles({0, 0, 0});
    node->SetLocalScale({1, 1, 1});
}
}  // namespace

void TransformExtension::PunchScale(eng::Transform* node, bool isLoop) {
    if (!node) return;
    Punch(node, 0.25f, isLoop);
}

void TransformExtension::MicroPunchScale(eng::Transform* node, bool isLoop) {
    if (!node) return;
    // A looping punch leaves no record here, so it does not block a single micro punch later in
    // the same frame.
    if (!isLoop) {
        const int64_t frame = eng::Time::frameCount();
        std::weak_ptr<eng::Lifeline> key = node->lifeline();
        auto it = s_lastMicroPunchFrame.find(key);
        if (it != s_lastMicroPunchFrame.end() && it->second == frame) return;
        // Recorded before the running animations are completed, so nothing that completing
        // triggers can punch the node a second time in this frame.
        if (it != s_lastMicroPunchFrame.end()) {
            it->second = frame;
        } else {
            Prune(s_lastMicroPunchFrame);
            s_lastMicroPunchFrame.emplace(std::move(key), frame);
        }
    }
    Punch(node, 0.15f, isLoop);
}

void TransformExtension::SetPositionX(eng::Transform* node, float x) {
    eng::Vec3 p = node->position();
    p.x = x;
    node->SetPosition(p);
}

void TransformExtension::SetLocalPositionX(eng::Transform* node, float x) {
    eng::Vec3 p = node->localPosition();
    p.x = x;
    node->SetLocalPosition(p);
}

std::vector<eng::Transform*> TransformExtension::GetChildren(const eng::Transform* node) {
    return node->children();
}

std::vector<eng::Transform*> TransformExtension::GetActiveChildren(const eng::Transform* node) {
    std::vector<eng::Transform*> out;
    for (eng::Transform* c : node->children())
        if (c->gameObject()->activeSelf()) out.push_back(c);
    return out;
}

void TransformExtension::ClearChildren(eng::Transform* node) {
    // A copy, so that changes to the node's own child list during the destruction cannot disturb
    // the loop.
    const std::vector<eng::Transform*> children = node->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) eng::DestroyImmediate((*it)->gameObject());
}

void TransformExtension::ClearPoolChildren(eng::Transform* node, PoolEnums::PoolId poolID) {
    // Copied because ResetForPool moves each child to another parent while the loop runs.
    const std::vector<eng::Transform*> children = node->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        PoolManager* pm = PoolManager::InstanceAwake();
        if (!pm) continue;
        ResetForPool(*it, pm);
        PoolExtension::SetPool(poolID, (*it)->gameObject());
    }
}

void TransformExtension::SetPools(eng::Transform* node, PoolEnums::PoolId poolID) {
    PoolManager* pm = PoolManager::InstanceAwake();
    if (!pm) {
        eng::log::Error("[TransformExtension] SetPools without a pool manager: " +
                        node->gameObject()->name());
        return;
    }
    ResetForPool(node, pm);
    PoolExtension::SetPool(poolID, node->gameObject());
}
