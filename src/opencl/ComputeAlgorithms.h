#pragma once

#include "opencl/OpenCL.h"

// What the solver asks of Boost.Compute's algorithms, on devices that cannot run host functions. They compile at their
// first use, may allocate and wait, and throw that library's errors.
namespace KyMobrixSimulation {

/// Sorts `count` unsigned keys and as many ints along with them.
void computeStableSortByKey(const cl::CommandQueue& queue, const cl::Buffer& keys, const cl::Buffer& values, int count);

/// Writes the box around `count` positions (`float4`) into `box` (one `float8`).
void computeBounds(const cl::CommandQueue& queue, const cl::Buffer& positions, int count, const cl::Buffer& box);

/// Writes the sum of the `count` entries (`float8`) of `values` from `first` on into its entry `target`.
void computeSum(const cl::CommandQueue& queue, const cl::Buffer& values, int first, int count, int target);

} // namespace KyMobrixSimulation
