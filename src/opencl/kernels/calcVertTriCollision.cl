// Each dynamic vertex against the faces near it. Only the vertex is moved. With `collidersOnly`, every vertex meets
// only the faces of objects that are not simulated, whatever its enable flag says: the step's last word on which side
// of a collider each vertex ends.

#ifdef KY_IS_REPULSE_PASS
#define VERT_TRI_KERNEL calcVertTriCollisionRepulsePoint
#else
#define VERT_TRI_KERNEL calcVertTriCollisionCollidePoint
#endif

#include "include/PairKernels.h"

/// Lets the vertex respond to the face of `corners`; whether they are in contact.
FORCE_INLINE bool respondToFace(ResponseSettings settings, CollisionVertData* vertex, VertexColumns vertices,
                                int4 corners, float collisionOffset, float friction)
{
    CollisionFaceData face;
    initFaceData(&face, vertices, corners, collisionOffset, friction, true);
    if (vertStaysClearOfFace(vertex, &face))
        return false;
    updateFaceBounds(&face);
    return respondVertToFace(settings, vertex, &face);
}

/// A volume's cells tell the push of a contact from its friction by these, and take the friction that the push allows
/// them. Only contacts with other objects hold a volume against the world, so the skin's contacts with its own skin
/// alone leave the friction as it is.
FORCE_INLINE void recordSkinContacts(const CollisionVertData* vertex, int v, int kinds, __global float4* contactNormal,
                                     __global int* contactKinds, __global float4* ownContactNormal)
{
    if (!vertex->m_point.m_vertHit)
        return;
    contactNormal[v] =
        withContacts(contactNormal[v], vertex->m_pushedAlong, kinds == CK_OWN_OBJECT ? 0.0f : vertex->m_pushedFriction);
    if (kinds == CK_OWN_OBJECT)
        ownContactNormal[v] += (float4)(vertex->m_pushedAlong, 0.0f);
    contactKinds[v] |= kinds;
}

__kernel void VERT_TRI_KERNEL(
    int numVerts, int leafOffset, float repulseDepthRatio, float repulseStiffness, int cancelsStep, int collidersOnly,
    __global const int* sortedItemList, __local SmallFixedFloatArray* scratchArrays, __global const int4* findices,
    __global const int* excludeVertIndicies, __global const float* faceFriction, __global const int* faceCollisionLayer,
    __global const float* faceCollisionOffsets, __global const float* vertFriction,
    __global const int* vertCollisionLayer, __global const int* parentObjectIds,
    __global const float* vertCollisionOffsets, __global const float* vertMass, __global const float* vertexWeight,
    __global const float4* nodesMinLeft, __global const float4* nodesMaxRight, __global const int2* childIndicies,
    __global const float4* velocity, __global const float4* pastPositions, __global const float4* currentPositions,
    __global const int* k_visFlags, __global float4* vertVelocityResults, __global float4* vertHitpointResults,
    __global float4* vertPushResults, __global int* vertEnableCollideForOther, __global const int* vertEnableCollide,
    __global const int* vHasRepulsed, __global const float4* latticeRest, __global float4* contactNormal,
    __global int* contactKinds, __global float4* ownContactNormal)
{
    if (get_global_id(0) >= numVerts)
        return;
    const int v = sortedItemList[get_global_id(0)];
    if ((!collidersOnly && !vertEnableCollide[v]) || !testCanCollide(k_visFlags[v]))
        return;

    const Tree faceTree = {leafOffset, nodesMinLeft, nodesMaxRight, childIndicies};
    const VertexColumns vertices = {velocity,     pastPositions,        currentPositions, vertMass,
                                    vertexWeight, vertCollisionOffsets, vertFriction};
    const ResponseSettings settings = settingsOfPass(repulseDepthRatio, repulseStiffness, scratchArrays, cancelsStep);
    const int ownObject = parentObjectIds[v];
    const int ignoredObject = testCanSelfCollide(k_visFlags[v]) ? -1 : ownObject;
    const float4 rest = latticeRest[v];
    CollisionVertData vertex;
    initVertData(&vertex, vertices, v);
    int kinds = 0;

    int stack[TREE_STACK_SIZE];
    DescendingWalk walk = beginDescendingWalk(faceTree, stack);
    for (int leaf; (leaf = nextDescendingLeaf(&walk, vertBox(&vertex)));) {
        const int f = leafItem(faceTree, leaf);
        const int4 corners = findices[f];
        if (isCornerOf(v, corners) || v == excludeVertIndicies[f] || decodeObjectID(corners.w) == ignoredObject ||
            (collidersOnly && isDynamic(corners.w)))
            continue;
        if (decodeObjectID(corners.w) == ownObject &&
            vertAndFaceLeftAlone(isInALattice(rest), latticeRest, v, corners, vertCollisionOffsets[v],
                                 faceCollisionOffsets[f]))
            continue;
        if (!respondToFace(settings, &vertex, vertices, corners, faceCollisionOffsets[f], faceFriction[f]))
            continue;
        vertEnableCollideForOther[v] = 1;
        kinds |= contactKindOf(ownObject, decodeObjectID(corners.w));
        if (isDynamic(corners.w))
            markCorners(vertEnableCollideForOther, corners);
    }
    leaveUnboundedInALattice(&vertex.m_point, rest);
    recordPoint((ResultRows){vertVelocityResults, vertHitpointResults, vertPushResults}, v, &vertex.m_point);
    if (isInALattice(rest))
        recordSkinContacts(&vertex, v, kinds, contactNormal, contactKinds, ownContactNormal);
}
