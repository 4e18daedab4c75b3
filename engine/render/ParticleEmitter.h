#pragma once
// A burst particle emitter showing one sprite: Play() emits burstCount particles from the
// object's position in random directions within `spread` degrees around `direction`, each
// living `lifetime` seconds of game time under gravity, shrinking and fading towards its end
// when asked. isStopped() is true once stopped (or never played) and every particle has died;
// a looping emitter bursts again every `lifetime` seconds until stopped.
#include <memory>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "engine/util/Random.h"

namespace eng {

class ParticleEmitter : public Cloneable<ParticleEmitter, Renderer2D> {
  public:
    ParticleEmitter() = default;
    ParticleEmitter(const ParticleEmitter& o);

    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    int burstCount = 10;
    float lifetime = 1;
    float speed = 2;           // world units per second
    float speedJitter = 0.5f;  // 0..1: share of speed varied at random
    float gravity = 0;         // world units per second squared, pulling down
    float startSize = 0.3f;    // world units
    float endSizeScale = 1;    // size at the end of life relative to startSize
    bool fadeOut = true;
    float direction = 90;  // degrees, 90 is up
    float spread = 360;    // degrees
    bool loop = false;
    bool playOnAwake = false;
    unsigned seed = 1;

    void Play();
    // Stops emitting; particles alive go on to the end of their lives unless cleared.
    void Stop(bool clear = false);
    bool isPlaying() const { return playing_ || !particles_.empty(); }
    bool isStopped() const { return !isPlaying(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    void Awake() override;
    void Update() override;
    void Emit(DrawList& list, const View& view, int clip) const override;

    struct Particle {
        Vec2 position, velocity;
        float age = 0;
    };
    const std::vector<Particle>& particles() const { return particles_; }

  private:
    void Burst();
    std::vector<Particle> particles_;
    bool playing_ = false;
    float sinceBurst_ = 0;
    bool seeded_ = false;
    SeededRandomSource rng_{1};
    float NextUnit();
};

}  // namespace eng
