#include "engine/render/Animating.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace eng {
namespace {
// The probe's id among the engine's animating probes.
constexpr int kMotionProbe = 0x55490001;
long long g_lastFrame = -1;
}  // namespace

void MarkAnimating() {
    long long now = Time::frameCount();
    if (g_lastFrame == now) return;
    g_lastFrame = now;
    // Registered again each time: Engine::Reset drops probes.
    Engine::SetAnimatingProbe(kMotionProbe, [] { return g_lastFrame >= Time::frameCount() - 1; });
}

}  // namespace eng
