/*
 * Sizes the host arrays of the triangle table, then creates its device buffers. `triangleCount`
 * must be set before `resize`, and `itemCount` before `uploadTriangleData`, which sizes the result
 * buffers by it.
 */
#include "opencl/KyDynamicsTriangleData.h"

namespace KyMobrixSimulation {

void KyDynamicsTriangleData::resize()
{
    faceList.host.clear();
    faceList.host.reserve(triangleCount);
    assignZeros(triangleCount, triangles, faceFriction, faceCollisionOffset, faceCollisionLayer, faceFlags);
    // -1 means no fourth corner; a 0 would name vertex row 0.
    excludeVertex.assign(triangleCount, -1);
}

void uploadTriangleData(KyDynamicsTriangleData& faces, const cl::Context& context)
{
    uploadArrays(context, faces.faceList, faces.triangles, faces.excludeVertex, faces.faceFriction,
                 faces.faceCollisionOffset, faces.faceCollisionLayer, faces.faceFlags);
    // Only the leading `itemCount` triangles get results, three each: 10 simulated triangles make
    // 30 entries.
    faces.faceVelocityResults = createBuffer(context, 3 * faces.itemCount, noHitVelocity);
    faces.faceHitpointResults = createBuffer<float4>(context, 3 * faces.itemCount);
    faces.facePushResults = createBuffer<float4>(context, 3 * faces.itemCount);
    faces.enable = createBuffer<int>(context, faces.itemCount);
    faces.enableByOther = createBuffer<int>(context, faces.itemCount);
}

} // namespace KyMobrixSimulation
