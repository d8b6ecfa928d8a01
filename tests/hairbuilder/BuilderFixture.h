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
