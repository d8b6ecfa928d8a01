#pragma once

#include "opencl/OpenCL.h"

// The boxes that the trees' Morton codes are relative to. Only current positions count, and the results stay on the
// device. Both functions throw `cl::Error` or an error of Boost.Compute.
namespace KyMobrixSimulation {

struct KyDynamicsSceneObjects;

/// Fills `meshSceneBox` from the vertices.
void computeMeshSceneBounds(const KyDynamicsSceneObjects& objects, const cl::CommandQueue& queue);
/// Fills `cellSceneBox` from the cells.
void computeCellSceneBounds(const KyDynamicsSceneObjects& objects, const cl::CommandQueue& queue);

} // namespace KyMobrixSimulation
