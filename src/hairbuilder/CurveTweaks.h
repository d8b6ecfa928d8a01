#pragma once

// Three ways to roughen finished curves. Strand s grows from root s; roots never move, and lengths are left stale.

#include "hairbuilder/HBCurveSet.h"
#include "hairbuilder/HBRootSet.h"

namespace HB {

struct Scraggle {
    HBMappedValue amount; ///< Centimetres.
    HBMappedValue frequency{1};
    float ratio = 0.5f;   ///< Of each octave's amount to the one before.
    float multiplier = 2; ///< The same for its frequency.
    float depth = 1;      ///< The number of octaves, rounded up.
};

/// Moves vertices across the strand by smooth noise, which runs by vertex number and not by arc length.
void scraggleCurves(const Scraggle& scraggle, const HBRootSet& roots, HBCurveSet& curves);

/// Moves each vertex across the strand in a random direction, by an amount that runs from base to tip.
/// Needs current lengths.
void frizzCurves(std::uint32_t seed, std::uint32_t groupIndex, const HBMappedValue& base, const HBMappedValue& tip,
                 const HBRootSet& roots, HBCurveSet& curves);

/// The largest turns, either way, in degrees.
struct RandomRotation {
    HBMappedValue pitch; ///< Towards or away from the surface.
    HBMappedValue roll;  ///< About the strand's heading along the surface.
    HBMappedValue yaw;   ///< About the normal.
};

/// Turns each strand as a whole about its root.
void randomRotateCurves(const RandomRotation& limits, std::uint32_t seed, std::uint32_t groupIndex,
                        const HBRootSet& roots, HBCurveSet& curves);

} // namespace HB
