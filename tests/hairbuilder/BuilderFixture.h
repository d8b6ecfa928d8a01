#pragma once

#include "hairbuilder/CoreHairBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

/// A 10 by 10 square in the XZ plane, facing +Y, with its UVs in [0.125, 0.875]: u = 0.125 + 0.075 x and
/// v = 0.125 + 0.075 z. Its corners are (0, 0, 0), (0, 0, 10), (10, 0, 10) and (10, 0, 0), in that order.
std::shared_ptr<HBMesh> makeSquareMesh(float height = 0);

/// A square picture of one grey level for every pixel, opaque.
std::unique_ptr<HBMapImage> makeGreyImage(std::uint8_t level, std::uint32_t side = HB::mapSize);

/// One hair parameter set on the square: one straight guide of `points` points, 1 apart, along `direction` at each
/// corner, and the builder's settings as hair generation gives them, with every amount, seed and density at 0.
struct SquareHair {
    explicit SquareHair(float height = 0, int points = 5, V3f direction = V3f(0, 1, 0));

    /// Density 2 with a white density map, as the typical examples use it.
    void useBaseDensity();
    /// Adds a map of one grey level under the key and returns it.
    HBMapImage& addMap(const std::string& key, std::uint8_t level);
    void setGuide(std::size_t corner, const std::vector<V3f>& points);
    /// Places the roots into set 0 as the generator does.
    void distribute();
    /// Roots, curves, both clump levels, tweaks: everything in order, into `curves`.
    void build();

    const HBRootSet& roots() const { return *parameters.rootSets[0]; }
    const HBCurveSet& hair() const { return *curves[0]; }

    HBParameters parameters;
    CoreHairBuilder builder{&parameters};
    HBCurveSetList curves{1};
    std::vector<HBFractions> fractions{1};
    std::vector<HBAssociations> associations1{1};
    std::vector<HBAssociations> associations2{1};
};

/// The builder's random generator written out again from its definition (seed x 0xA5A573A5 XOR 0x5A5A5A5A, then
/// state x 1664525 + 1013904223, a float from the low 24 bits), so that places drawn from it can be checked by a
/// computation of the test's own.
struct ReferenceRandom {
    explicit ReferenceRandom(std::uint32_t seed) : state(seed * 0xA5A573A5u ^ 0x5A5A5A5Au) {}
    std::uint32_t nexti() { return state = state * 1664525u + 1013904223u; }
    float nextf() { return float(nexti() & 0xFFFFFFu) * 0x1p-24f; }
    std::uint32_t state;
};

/// The random roots of a triangle of the square with a white density map and no corner flags: its generator is
/// seeded with (s1 XOR s0) + s2 + seed for the source vertices of its corners, the first draw decides the rounding of
/// its count, and each root then takes weights a and b (reflected when a + b > 1) and one draw for the map test.
/// The square's triangles are (0, 1, 2) and (0, 2, 3).
std::vector<V3f> referenceRoots(std::size_t triangle, std::uint32_t seed, std::size_t count, std::uint8_t red = 255);

/// Whether two curve sets hold the very same bits.
bool sameBits(const HBCurveSet& a, const HBCurveSet& b);

inline float horizontalDistance(const V3f& a, const V3f& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

/// Turns the host's switch for parallel loops for the life of the object.
class MultiThreading
{
public:
    explicit MultiThreading(bool enabled);
    ~MultiThreading();

private:
    bool m_before;
};
