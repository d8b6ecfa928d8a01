#pragma once

// Classic gradient noise: smooth, roughly within [-1, 1], and 0 at whole coordinates, which should be above -4096.
// The tables are the same in every process, and any thread may evaluate.

#include "hairbuilder/HBTypes.h"

#include <array>

namespace HB {

/// 16807 x modulo 2^31 - 1.
std::int32_t parkMillerNext(std::int32_t x);

/// The BSD additive-feedback generator, as seeded with 1. It fills the noise tables, so it must never change.
class BsdRandom
{
public:
    BsdRandom();
    /// Below 2^31.
    std::uint32_t next();

private:
    std::array<std::uint32_t, 31> m_state;
    std::size_t m_front = 3;
    std::size_t m_rear = 0;
};

float perlinNoise1(float x);
float perlinNoise2(const V2f& point);
float perlinNoise3(const V3f& point);

// Sums of octaves: each is `beta` times as fine as the one before and `alpha` times as weak.
float perlinNoiseSum1(float x, float alpha, float beta, int octaves);
float perlinNoiseSum2(const V2f& point, float alpha, float beta, int octaves);
float perlinNoiseSum3(const V3f& point, float alpha, float beta, int octaves);

} // namespace HB
