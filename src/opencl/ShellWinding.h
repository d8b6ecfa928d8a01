#pragma once

#include "opencl/VectorTypes.h"

#include <vector>

namespace KyMobrixSimulation {

/// Sets `turn[f]` to 1 or -1 for each triangle f from `first` to `end - 1`, so that each shell among them (the
/// triangles joined through shared corners) encloses a positive volume when its faces are read with their turns: a
/// closed shell's faces then point out of it, whichever way the mesh winds them. A shell of no volume, or an open one
/// that encloses none, keeps 1. Triangles hold rows of `positions` in x, y and z; `turn` has an entry for every
/// triangle.
void orientShells(const std::vector<int4>& triangles, const std::vector<float4>& positions, int first, int end,
                  std::vector<float>& turn);

} // namespace KyMobrixSimulation
