#include "opencl/KyDynamicsTriangleData.h"

namespace KyMobrixSimulation {

void KyDynamicsTriangleData::resize()
{
    faceList.host.clear();
    faceList.host.reserve(triangleCount);
    assignZeros(triangleCount, triangles, faceFriction, faceCollisionOffset, faceCollisionLayer, faceFlags);
    excludeVertex.assign(triangleCount, -1);

    const int cornerCount = 3 * itemCount;
    faceVelocityResults.assign(cornerCount, noHitVelocity);
    faceHitpointResults.assign(cornerCount, {});
}

void uploadTriangleData(KyDynamicsTriangleData& faces, const cl::Context& context)
{
    uploadArrays(context, faces.faceList, faces.triangles, faces.excludeVertex, faces.faceFriction,
                 faces.faceCollisionOffset, faces.faceCollisionLayer, faces.faceFlags, faces.faceVelocityResults,
                 faces.faceHitpointResults);
    faces.enable = createBuffer<int>(context, faces.itemCount);
    faces.enableByOther = createBuffer<int>(context, faces.itemCount);
}

} // namespace KyMobrixSimulation
