#pragma once

#include "opencl/Buffers.h"
#include "opencl/SolverConstants.h"

namespace KyMobrixSimulation {

/// The triangle table: every facet of the run as one or two triangles, those of simulated objects first.
/// An array has `triangleCount` entries unless its comment says otherwise.
struct KyDynamicsTriangleData {
    int triangleCount = 0;
    int itemCount = 0;            ///< the leading triangles, which belong to simulated objects
    int dynamicTriangleCount = 0; ///< triangles whose word has `KY_IS_DYNAMIC`

    /// Sizes the arrays for `triangleCount`, with their initial values, and empties `faceList`.
    void resize();

    DeviceArray<int> faceList;      ///< list of the triangles that the face tree holds: all but those of add-ons
    DeviceArray<int4> triangles;    ///< three vertex rows and the `itemWord`; the kernels' `findices`
    DeviceArray<int> excludeVertex; ///< the fourth corner of the triangle's quad, or -1
    DeviceArray<float> faceFriction;
    DeviceArray<float> faceCollisionOffset;
    DeviceArray<int> faceCollisionLayer;
    DeviceArray<int> faceFlags; ///< `VisiblityFlags`

    cl::Buffer faceVelocityResults, faceHitpointResults, facePushResults; ///< 3 * `itemCount` float4 each
    cl::Buffer enable, enableByOther;                                     ///< `itemCount` ints each
};

void uploadTriangleData(KyDynamicsTriangleData& faces, const cl::Context& context);

} // namespace KyMobrixSimulation
