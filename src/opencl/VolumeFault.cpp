/*
 * Looks through the object rows for a simulated volume that cannot be filled, and tells memory
 * errors of the device from others.
 */
#include "opencl/VolumeFault.h"

#include "opencl/KyDynamicsSceneObjects.h"
#include "opencl/KyDynamicsVolumeData.h"

namespace KyMobrixSimulation {

namespace {

// Goes through the vertices of all objects, picking the row's own by `objectId`, and stops at the
// first match. Skin of weight 0 does not count.
bool hasSkin(const KyDynamicsVertexData& vertices, int row)
{
    for (int v = 0; v < vertices.vertexCount; ++v) {
        if (vertices.objectId[v] == row && vertices.surfaceType[v] == SkinSurface && vertices.weight[v] > 0)
            return true;
    }
    return false;
}

} // namespace

VolumeFault findMissingCells(const KyDynamicsSceneObjects& objects)
{
    for (int row = 0; row < objects.objectCount; ++row) {
        if (!objects.isSim[row] || !objects.hasVolumeType(row))
            continue;
        if (!hasSkin(*objects.vertexData, row))
            return {VolumeFault::NoSkin, row};
        if (objects.cellCount[row] < 1)
            return {VolumeFault::NoCells, row};
    }
    return {};
}

bool isOutOfMemory(const cl::Error& error)
{
    const cl_int code = error.err();
    // Any code but these three gives false.
    return code == CL_OUT_OF_HOST_MEMORY || code == CL_OUT_OF_RESOURCES || code == CL_MEM_OBJECT_ALLOCATION_FAILURE;
}

} // namespace KyMobrixSimulation
