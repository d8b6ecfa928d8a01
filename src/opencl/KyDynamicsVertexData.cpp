/*
 * Gives the vertex table its initial host values and later turns the filled arrays into device
 * buffers, in two separate uploads. `resize` needs `vertexCount`, and `uploadVertexData` needs
 * filled rows and `simulatedVertexCount`. `uploadSimulatedVertexData` depends on the simulated
 * lists and on the layout of the spring result slots.
 */
#include "opencl/KyDynamicsVertexData.h"

namespace KyMobrixSimulation {

namespace {

// Without groups there is no smoothing pass, so the weights get no device buffer here either.
void uploadSmoothing(DeviceArray<float>& weights, std::vector<DeviceArray<int>>& groups, const cl::Context& context)
{
    if (groups.empty())
        return;
    weights.upload(context);
    for (DeviceArray<int>& group : groups)
        group.upload(context);
}

} // namespace

void KyDynamicsVertexData::resize()
{
    assignZeros(vertexCount, objectId, meshIndex, currentPosition, pastPosition, velocity, vertNormal, pastNormal,
                airNormal, restPosition, lumoraPosition, lumoraPositionPast, interpolatedPosition,
                interpolatedPositionPast);
    assignZeros(vertexCount, weight, vertMass, vertArea, massDensity, scale, surfaceType, stretchStiffness,
                shearStiffness, bendStiffness, bucklingStiffness, bucklingRatio, damping, stretchDamping, shearDamping,
                bendDamping, compressionResistance, sphereColliderScale);
    assignZeros(vertexCount, collisionOffset, friction, collisionLayer, visFlags, vertSphereRadius, resultPosition,
                resultVelocity, collidedLastUpdate, contactNormal, contactKinds, ownContactChange, ownContactNormal);
    assignZeros(vertexCount, cellUVW, latticeRest, velocitySmoothingWeight, surfaceSmoothingWeight,
                velocitySmoothingIterations, surfaceSmoothingIterations, springSimResultCount);
    // -1 marks "no cell", as 0 is a valid cell row. The cast makes the product a `size_t` one
    // instead of an `int` one; 1000 vertices give 3000 entries.
    cellPlane.assign(3 * static_cast<size_t>(vertexCount), -1);
}

void uploadVertexData(KyDynamicsVertexData& v, const cl::Context& context)
{
    uploadArrays(context, v.objectId, v.currentPosition, v.pastPosition, v.velocity, v.vertNormal, v.pastNormal,
                 v.airNormal, v.lumoraPosition, v.lumoraPositionPast, v.interpolatedPosition,
                 v.interpolatedPositionPast);
    // `stretchDamping` is the only stiffness or damping array that goes to the device here; the
    // others are plain host vectors.
    uploadArrays(context, v.weight, v.vertMass, v.vertArea, v.scale, v.surfaceType, v.stretchDamping);
    uploadArrays(context, v.collisionOffset, v.friction, v.collisionLayer, v.visFlags, v.vertSphereRadius,
                 v.resultPosition, v.resultVelocity, v.collidedLastUpdate, v.contactNormal, v.contactKinds,
                 v.ownContactChange, v.ownContactNormal);
    uploadArrays(context, v.cellPlane, v.cellUVW, v.latticeRest, v.springSimResultCount);

    // Both scratch copies are made from the host values, so they hold the starting state before
    // any kernel has refreshed them.
    v.positionBefore = createBufferFromVector(context, v.currentPosition.host);
    v.velocityBefore = createBufferFromVector(context, v.velocity.host);
    v.resultPush = createBuffer<float4>(context, v.vertexCount);
    // These flags cover the leading simulated rows only, so a row from `simulatedVertexCount` on
    // must not index them.
    for (cl::Buffer* flags : {&v.enable, &v.enableByOther, &v.vHasRepulsed, &v.vHeldFirm})
        *flags = createBuffer<int>(context, v.simulatedVertexCount);

    uploadSmoothing(v.surfaceSmoothingWeight, v.surfaceSmoothingGroups, context);
    uploadSmoothing(v.velocitySmoothingWeight, v.velocitySmoothingGroups, context);
    uploadOffsetIndexList(v.triPairs, context);
    uploadOffsetIndexList(v.faceMembers, context);
    uploadOffsetIndexList(v.attachedFaces, context);
}

// The slot starts go up here but the slot counts in `uploadVertexData`, so a change to the slot
// layout concerns both uploads.
void uploadSimulatedVertexData(KyDynamicsVertexData& v, const cl::Context& context)
{
    uploadArrays(context, v.simIndex, v.simVertIndex, v.springSimResultStart, v.simResult);
    v.springSimResultPosition = createBuffer<float4>(context, static_cast<int>(v.springResultSlots.size()));
}

} // namespace KyMobrixSimulation
