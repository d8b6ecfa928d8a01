#pragma once

#include <cstdint>

/// A small linear congruential generator. Each triangle or strand seeds its own, so hair does not depend on how the
/// work was shared among threads. Stored scenes rely on this exact sequence.
struct HBRandom {
    std::uint32_t state = 0;

    explicit HBRandom(std::uint32_t seed) { init(seed); }

    void init(std::uint32_t seed) { state = (seed * 0xA5A573A5u) ^ 0x5A5A5A5Au; }
    std::uint32_t nexti() { return state = state * 1664525u + 1013904223u; }
    /// In [0, 1), from the low 24 bits.
    float nextf() { return float(nexti() & 0xFFFFFFu) * 0x1p-24f; }
    float nextf(float low, float high) { return nextf() * (high - low) + low; }
};
