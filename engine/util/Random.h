#pragma once
// The game's one random source. Everything random in the game draws from here, so tests can seed it
// or install a source of their own and replay the same draws.
//
// By default the source is a xoshiro256** generator seeded once from std::random_device. Seed()
// replaces whatever source is installed by that generator with a fixed seed (a deterministic sequence).
// SetSource() installs a custom source (tests use one that returns the extremes).
//
// NewUuid() draws from the same source, so seeded runs create the same player id; with the default
// source the id is as unpredictable as the random device that seeded it. Safe from any thread.
#include <cstdint>
#include <memory>
#include <string>

namespace eng {

// Supplies uniformly distributed 64-bit words.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual uint64_t Next() = 0;
};

// xoshiro256** seeded through splitmix64.
class SeededRandomSource : public RandomSource {
  public:
    explicit SeededRandomSource(uint64_t seed);
    uint64_t Next() override;

  private:
    uint64_t s_[4];
};

class Random {
  public:
    // A uniform integer in [min, max); min when max <= min.
    static int Range(int min, int max);
    // A uniform float in [min, max], both ends included.
    static float Range(float min, float max);
    // A uniform float in [0, 1], both ends included.
    static float Value();
    // A uniform double in [0, 1], both ends included.
    static double ValueDouble();
    // The next raw 64-bit word of the source.
    static uint64_t Bits();

    // Installs a seeded generator: the same seed gives the same sequence.
    static void Seed(uint64_t seed);
    static void SetSource(std::shared_ptr<RandomSource> source);
    // Back to a generator seeded from the random device.
    static void ResetSource();
};

// A version 4 (random) UUID as RFC 4122 text: 36 lower-case characters,
// "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".
std::string NewUuid();

}  // namespace eng
