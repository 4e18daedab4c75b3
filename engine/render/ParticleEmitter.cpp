/*
 * Simulates bursts of particles and emits each as a tinted quad. Play seeds the random source once
 * and fires a burst, Update moves, ages and removes particles and repeats looping bursts, and Emit
 * only reads the result. Positions are kept in world space, so particles in flight do not follow
 * the object.
 */
#include "engine/render/ParticleEmitter.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Animating.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Sprite.h"
#include "engine/render/View.h"

namespace eng {

// Only the settings are copied: the copy has no live particles, is not playing and seeds itself on
// its first Play.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& o)
    : Cloneable<ParticleEmitter, Renderer2D>(o),
      sprite(o.sprite),
      color(o.color),
      burstCount(o.burstCount),
      lifetime(o.lifetime),
      speed(o.speed),
      speedJitter(o.speedJitter),
      gravity(o.gravity),
      startSize(o.startSize),
      endSizeScale(o.endSizeScale),
      fadeOut(o.fadeOut),
      direction(o.direction),
      spread(o.spread),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      seed(o.seed) {}

// The top 24 bits of a 64-bit draw fit a float exactly, so the result stays below 1.
float ParticleEmitter::NextUnit() {
    return static_cast<float>(rng_.Next() >> 40) / static_cast<float>(1u << 24);
}

void ParticleEmitter::Awake() {
    if (playOnAwake) Play();
}

void ParticleEmitter::Play() {
    // Later plays continue the random sequence, so a seed changed after the first Play has no
    // effect.
    if (!seeded_) {
        rng_ = SeededRandomSource(seed);
        seeded_ = true;
    }
    playing_ = true;
    sinceBurst_ = 0;
    Burst();
    // A single burst is all there is: once emitted the emitter counts as stopping.
    if (!loop) playing_ = false;
}

void ParticleEmitter::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleEmitter::Burst() {
    for (int i = 0; i < burstCount; ++i) {
        // With direction 90 and spread 360, a draw of 0.25 gives 0 degrees, to the right.
        float ang = (direction + (NextUnit() - 0.5f) * spread) * kDegToRad;
        float v = speed * (1 - speedJitter * NextUnit());
        Particle p;
        Vec3 origin = transform()->position();
        p.position = {origin.x, origin.y};
        p.velocity = {std::cos(ang) * v, std::sin(ang) * v};
        particles_.push_back(p);
    }
}

void ParticleEmitter::Update() {
    if (!particles_.empty() || playing_) MarkAnimating();
    float dt = Time::deltaTime();
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
    if (playing_ && loop) {
        sinceBurst_ += dt;
        if (sinceBurst_ >= lifetime) {
            // Any time beyond the lifetime is dropped, so a long step fires one burst, not
            // several.
            sinceBurst_ = 0;
            Burst();
        }
    }
}

void ParticleEmitter::Emit(DrawList& list, const View& view, int clip) const {
    if (particles_.empty()) return;
    float aspect = sprite && sprite->width() > 0
                       ? static_cast<float>(sprite->height()) / static_cast<float>(sprite->width())
                       : 1.f;
    for (const Particle& p : particles_) {
        // A lifetime of zero counts as the end of life and avoids a division by zero.
        float t = lifetime > 0 ? Clamp01(p.age / lifetime) : 1.f;
        float size = startSize * Lerp(1, endSizeScale, t) * 0.5f;
        Color c = color;
        if (fadeOut) c.a *= 1 - t;
        if (c.a <= 0 || size <= 0) continue;
        Vec2 corners[4] = {view.WorldToScreen(p.position + Vec2{-size, size * aspect}),
                           view.WorldToScreen(p.position + Vec2{size, size * aspect}),
                           view.WorldToScreen(p.position + Vec2{size, -size * aspect}),
                           view.WorldToScreen(p.position + Vec2{-size, -size * aspect})};
        EmitQuad(list, sprite.get(), false, clip, corners, c);
    }
}

}  // namespace eng
