#pragma once

#include "opencl/VectorTypes.h"

#include <vector>

namespace KyMobrixSimulation {

/// The wind table: one row for each fan of the run. It stays on the host; a row reaches the kernel as arguments.
/// Lengths are in centimetres.
struct KyDynamicsWindData {
    int count = 0;
    std::vector<float> radius;              ///< of the cylinder of full strength
    std::vector<float> radiusFalloffLength; ///< width of the band around it in which the wind dies away
    std::vector<float> strength;            ///< scaled to one solver step
    std::vector<float> falloffBegin;        ///< distance along the axis up to which the wind has full strength
    std::vector<float> falloffLength;       ///< further distance over which it dies away
    std::vector<float4> direction;          ///< unit length, world space
    std::vector<float4> position;           ///< world space
};

} // namespace KyMobrixSimulation
