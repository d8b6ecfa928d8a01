/*
 * Gives the object table its starting values, sorts rows into surface and volume kinds by object
 * type, and creates the table's own device buffers. The caller sets objectCount before resize, and
 * the per-object arrays are filled before uploadSceneObjects.
 */
#include "opencl/KyDynamicsSceneObjects.h"

#include "common/ObjectTypes.h"

namespace KyMobrixSimulation {

void KyDynamicsSceneObjects::resize()
{
    constexpr float initialCellArea = 0.0001f;

    assignZeros(objectCount, name, nameIndex, isSim, objType, hairKind, bounds, cellSize, cellDiagonal);
    // Zero counts make every range empty until a table claims rows for the object.
    assignZeros(objectCount, firstVertex, vertexCount, firstSimVertex, simVertexCount, firstFace, faceCount,
                firstSimSpring, simSpringCount, cellCount);
    assignZeros(objectCount, velocityLimit, scale, friction, stretchStiffness, bendStiffness, damping, massMultiplier,
                collisionOffset, fusionStiffness, fusionRadius, isFused);
    // Row 0 and cell 0 are real indices, so "none" has to be -1.
    parentRow.assign(objectCount, -1);
    firstCell.assign(objectCount, -1);
    cellArea.assign(objectCount, initialCellArea);
}

bool KyDynamicsSceneObjects::hasSurfaceType(int row) const
{
    return objType[row] == KyObjectTypes::dynamicSurface || objType[row] == KyObjectTypes::dynamicSurfaceAddOn;
}

// Wider than isVolumeAddOn, which leaves out volumes and volumeSurfaceAddOn.
bool KyDynamicsSceneObjects::hasVolumeType(int row) const
{
    return objType[row] == KyObjectTypes::volume || objType[row] == KyObjectTypes::volumeAddOn ||
           objType[row] == KyObjectTypes::volumeSurfaceAddOn;
}

bool KyDynamicsSceneObjects::isVolumeAddOn(int row) const
{
    return objType[row] == KyObjectTypes::volumeAddOn;
}

void uploadSceneObjects(KyDynamicsSceneObjects& objects, const cl::Context& context)
{
    uploadArrays(context, objects.velocityLimit, objects.scale, objects.friction, objects.cellSize,
                 objects.cellDiagonal);
    // Each holds a single box for the whole scene, so their size does not depend on objectCount.
    objects.meshSceneBox = createBuffer<float8>(context, 1);
    objects.cellSceneBox = createBuffer<float8>(context, 1);
}

} // namespace KyMobrixSimulation
