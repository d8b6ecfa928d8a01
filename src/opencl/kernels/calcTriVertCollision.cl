// Each dynamic face against the vertices near it. Only the face's corners are moved.

#ifdef KY_IS_REPULSE_PASS
#define TRI_VERT_KERNEL calcTriVertCollisionRepulseFace
#else
#define TRI_VERT_KERNEL calcTriVertCollisionCollideFace
#endif

#include "include/PairKernels.h"

/// Loads the face with its bounds, and with the marks of the corners that an earlier pass repulsed.
FORCE_INLINE void loadFace(CollisionFaceData* face, VertexColumns vertices, int4 corners, float collisionOffset,
                           float friction, __global const int* repulsed)
{
    initFaceData(face, vertices, corners, collisionOffset, friction, false);
    updateFaceBounds(face);
    takeRepulsed(&face->m_corners[0], repulsed, face->m_indices.x);
    takeRepulsed(&face->m_corners[1], repulsed, face->m_indices.y);
    takeRepulsed(&face->m_corners[2], repulsed, face->m_indices.z);
}

/// Adds a contact of the kind `kind` to the face's corners.
FORCE_INLINE void markCornerKinds(__global int* contactKinds, int4 corners, int kind)
{
    atomic_or(&contactKinds[corners.x], kind);
    atomic_or(&contactKinds[corners.y], kind);
    atomic_or(&contactKinds[corners.z], kind);
}

__kernel void TRI_VERT_KERNEL(
    int numFaces, int leafOffset, float repulseDepthRatio, float repulseStiffness, int cancelsStep,
    __global const int* sortedItemList, __local SmallFixedFloatArray* scratchArrays, __global const int4* findices,
    __global const int* excludeVertIndicies, __global const float* faceFriction, __global const int* faceCollisionLayer,
    __global const float* faceCollisionOffsets, __global const float* vertFriction,
    __global const int* vertCollisionLayer, __global const float* vertCollisionOffsets,
    __global const int* k_vertVisFlags, __global const float* vertMass, __global const float* vertexWeight,
    __global const float4* nodesMinLeft, __global const float4* nodesMaxRight, __global const int2* childIndicies,
    __global const float4* velocity, __global const float4* pastPositions, __global const float4* currentPositions,
    __global const int* k_visFlags, __global float4* faceVelocityResults, __global float4* faceHitpointResults,
    __global float4* facePushResults, __global int* vertEnableCollideForOther, __global const int* faceEnableCollide,
    __global const int* vHasRepulsed, __global const float4* latticeRest, __global int* contactKinds)
{
    if (get_global_id(0) >= numFaces)
        return;
    const int f = sortedItemList[get_global_id(0)];
    if (!faceEnableCollide[f] || !testCanCollide(k_visFlags[f]))
        return;

    const Tree vertexTree = {leafOffset, nodesMinLeft, nodesMaxRight, childIndicies};
    const VertexColumns vertices = {velocity,     pastPositions,        currentPositions, vertMass,
                                    vertexWeight, vertCollisionOffsets, vertFriction};
    const ResponseSettings settings = settingsOfPass(repulseDepthRatio, repulseStiffness, scratchArrays, cancelsStep);
    const int4 corners = findices[f];
    const int excludedVertex = excludeVertIndicies[f];
    const int ignoredObject = testCanSelfCollide(k_visFlags[f]) ? -1 : decodeObjectID(corners.w);
    const bool inALattice = isInALattice(latticeRest[corners.x]) || isInALattice(latticeRest[corners.y]) ||
                            isInALattice(latticeRest[corners.z]);
    CollisionFaceData face;
    loadFace(&face, vertices, corners, faceCollisionOffsets[f], faceFriction[f], vHasRepulsed);

    int stack[TREE_STACK_SIZE];
    DescendingWalk walk = beginDescendingWalk(vertexTree, stack);
    for (int leaf; (leaf = nextDescendingLeaf(&walk, face.m_faceBox));) {
        // The word of a vertex leaf is its plain object row.
        const int v = leafItem(vertexTree, leaf);
        if (isCornerOf(v, corners) || v == excludedVertex || leafWord(vertexTree, leaf) == ignoredObject ||
            !testCanCollide(k_vertVisFlags[v]))
            continue;
        if (leafWord(vertexTree, leaf) == decodeObjectID(corners.w) &&
            vertAndFaceLeftAlone(inALattice, latticeRest, v, corners, vertCollisionOffsets[v], faceCollisionOffsets[f]))
            continue;
        CollisionVertData vertex;
        initVertData(&vertex, vertices, v);
        if (vertStaysClearOfFace(&vertex, &face) || !respondVertToFace(settings, &vertex, &face))
            continue;
        markCorners(vertEnableCollideForOther, corners);
        if (inALattice)
            markCornerKinds(contactKinds, corners,
                            contactKindOf(decodeObjectID(corners.w), leafWord(vertexTree, leaf)));
        if (!vertex.m_point.m_vertSolid)
            vertEnableCollideForOther[v] = 1;
    }
    leaveUnboundedInALattice(&face.m_corners[0], latticeRest[face.m_indices.x]);
    leaveUnboundedInALattice(&face.m_corners[1], latticeRest[face.m_indices.y]);
    leaveUnboundedInALattice(&face.m_corners[2], latticeRest[face.m_indices.z]);
    recordResults((ResultRows){faceVelocityResults, faceHitpointResults, facePushResults}, f, &face);
}
