#include "engine/render/Animating.h"

#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace eng {
namespace {
// The probe's id among the engine's animating probes.
constexpr int kMotionProbe = 0x55490001;
long long g_lastFrame = -1;

// Objects with an enabled AmbientMotion, each with how many it has.
std::unordered_map<const Object*, int>& AmbientObjects() {
    static auto* m = new std::unordered_map<const Object*, int>();
    return *m;
}
}  // namespace

void MarkAnimating() {
    long long now = Time::frameCount();
    if (g_lastFrame == now) return;
    g_lastFrame = now;
    // Registered again each time: Engine::Reset drops probes.
    Engine::SetAnimatingProbe(kMotionProbe, [] { return g_lastFrame >= Time::frameCount() - 1; });
}

AmbientMotion::~AmbientMotion() { OnDisable(); }

void AmbientMotion::OnEnable() {
    if (listed_ || !gameObject()) return;
    ++AmbientObjects()[gameObject()];
    listed_ = true;
}

void AmbientMotion::OnDisable() {
    if (!listed_) return;
    listed_ = false;
    auto& m = AmbientObjects();
    auto it = m.find(gameObject());
    if (it != m.end() && --it->second <= 0) m.erase(it);
}

bool AmbientMotion::Covers(const Object* o) {
    const auto& m = AmbientObjects();
    if (m.empty()) return false;
    for (const Transform* t = o ? o->transform() : nullptr; t; t = t->parent())
        if (m.count(t->gameObject())) return true;
    return false;
}

}  // namespace eng
