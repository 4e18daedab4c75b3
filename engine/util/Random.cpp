#include "engine/util/Random.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <random>

namespace eng {
namespace {

uint64_t SplitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

uint64_t DeviceSeed() {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ static_cast<uint64_t>(device());
}

struct State {
    std::mutex mutex;
    std::shared_ptr<RandomSource> source = std::make_shared<SeededRandomSource>(DeviceSeed());
};

State& S() {
    static State* s = new State();  // never destroyed: draws may happen during shutdown
    return *s;
}

}  // namespace

SeededRandomSource::SeededRandomSource(uint64_t seed) {
    uint64_t state = seed;
    for (uint64_t& word : s_) word = SplitMix64(state);
}

uint64_t SeededRandomSource::Next() {
    uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

uint64_t Random::Bits() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.source->Next();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    // Multiply-shift maps the word onto [0, span) without a rejection loop, so a source that
    // returns a constant still ends; the bias is below span / 2^64.
    auto offset = static_cast<uint64_t>((static_cast<unsigned __int128>(Bits()) * span) >> 64);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(offset));
}

float Random::Value() {
    // 24 bits: every result is exactly representable, and the top word gives exactly 1.
    auto k = static_cast<float>(Bits() >> 40);
    return k / 16777215.0f;
}

double Random::ValueDouble() {
    auto k = static_cast<double>(Bits() >> 11);
    return k / 9007199254740991.0;
}

float Random::Range(float min, float max) {
    float t = Value();
    // lerp is exact at both ends, so t = 0 and t = 1 give exactly min and max.
    float r = std::lerp(min, max, t);
    return std::clamp(r, std::min(min, max), std::max(min, max));
}

void Random::Seed(uint64_t seed) { SetSource(std::make_shared<SeededRandomSource>(seed)); }

void Random::SetSource(std::shared_ptr<RandomSource> source) {
    if (!source) source = std::make_shared<SeededRandomSource>(DeviceSeed());
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.source = std::move(source);
}

void Random::ResetSource() { SetSource(nullptr); }

std::string NewUuid() {
    uint8_t bytes[16];
    uint64_t hi = Random::Bits();
    uint64_t lo = Random::Bits();
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<uint8_t>(hi >> (56 - 8 * i));
        bytes[8 + i] = static_cast<uint8_t>(lo >> (56 - 8 * i));
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(kHex[bytes[i] >> 4]);
        out.push_back(kHex[bytes[i] & 0x0F]);
    }
    return out;
}

}  // namespace eng
