// Each dynamic face against the vertices near it. Only the face's corners are moved.

#ifdef KY_IS_REPULSE_PASS
#define TRI_VERT_KERNEL calcTriVertCollisionRepulseFace
#else
#define TRI_VERT_KERNEL calcTriVertCollisionCollideFace
#endif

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
    const ResponseSettings settings = {repulseDepthRatio, repulseStiffness, scratchOfWorkItem(scratchArrays),
                                       cancelsStep};
    const int4 corners = findices[f];
    const int excludedVertex = excludeVertIndicies[f];
    const int ignoredObject = testCanSelfCollide(k_visFlags[f]) ? -1 : decodeObjectID(corners.w);
    const float4 restA = latticeRest[corners.x], restB = latticeRest[corners.y], restC = latticeRest[corners.z];
    const bool inALattice = isInALattice(restA) || isInALattice(restB) || isInALattice(restC);
    CollisionFaceData face;
    initFaceData(&face, vertices, corners, faceCollisionOffsets[f], faceFriction[f], false);
    updateFaceBounds(&face);
#ifdef KY_IS_REPULSE_PASS
    face.m_corners[0].m_vertHasRepulse = vHasRepulsed[face.m_indices.x];
    face.m_corners[1].m_vertHasRepulse = vHasRepulsed[face.m_indices.y];
    face.m_corners[2].m_vertHasRepulse = vHasRepulsed[face.m_indices.z];
#endif

    int stack[TREE_STACK_SIZE];
    DescendingWalk walk = beginDescendingWalk(vertexTree, stack);
    for (int leaf; (leaf = nextDescendingLeaf(&walk, face.m_faceBox));) {
        // The word of a vertex leaf is its plain object row.
        const int v = leafItem(vertexTree, leaf);
        if (isCornerOf(v, corners) || v == excludedVertex || leafWord(vertexTree, leaf) == ignoredObject ||
            !testCanCollide(k_vertVisFlags[v]))
            continue;
        if (leafWord(vertexTree, leaf) == decodeObjectID(corners.w) &&
            (inALattice ? heldToFaceByTheLattice(latticeRest[v], restA, restB, restC)
                        : vertStartedAtFace(latticeRest[v], restA, restB, restC, vertCollisionOffsets[v],
                                            faceCollisionOffsets[f])))
            continue;

        CollisionVertData vertex;
        initVertData(&vertex, vertices, v);
        if (vertStaysClearOfFace(&vertex, &face) || !respondVertToFace(settings, &vertex, &face))
            continue;
        markCorners(vertEnableCollideForOther, corners);
        if (inALattice) {
            const int kind = contactKindOf(decodeObjectID(corners.w), leafWord(vertexTree, leaf));
            atomic_or(&contactKinds[corners.x], kind);
            atomic_or(&contactKinds[corners.y], kind);
            atomic_or(&contactKinds[corners.z], kind);
        }
        if (!vertex.m_point.m_vertSolid)
            vertEnableCollideForOther[v] = 1;
    }
    if (inALattice) {
        leaveUnboundedInALattice(&face.m_corners[0], latticeRest[face.m_indices.x]);
        leaveUnboundedInALattice(&face.m_corners[1], latticeRest[face.m_indices.y]);
        leaveUnboundedInALattice(&face.m_corners[2], latticeRest[face.m_indices.z]);
    }
    recordResults((ResultRows){faceVelocityResults, faceHitpointResults, facePushResults}, f, &face);
}
