#pragma once

#include "opencl/Buffers.h"
#include "opencl/VectorTypes.h"

#include <vector>

namespace KyMobrixSimulation {

/// For each cell, the others that may be its nearest: those within a thousandth of the nearest distance, far more
/// than the rounding of the device's float distances. The nearest that the device finds among them is the one it
/// would find among all cells, at a cost of a few searches a cell instead of a pass over every other. Cell c's
/// candidates are entries `start`[c] to `start`[c + 1] of `index`, on the host; a cell alone has none.
void listNearestCandidates(const std::vector<float4>& positions, DeviceArray<int>& start, DeviceArray<int>& index);

} // namespace KyMobrixSimulation
