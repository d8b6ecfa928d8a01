// Each dynamic edge against the edges near it. The dynamic edges are the first leaves of the tree.

#ifdef KY_IS_REPULSE_PASS
#define EDGE_KERNEL calcEdgeCollisionRepulseEdge
#else
#define EDGE_KERNEL calcEdgeCollisionCollideEdge
#endif

#include "include/PairKernels.h"

FORCE_INLINE bool shareVertex(int2 a, int2 b)
{
    return a.x == b.x || a.x == b.y || a.y == b.x || a.y == b.y;
}

/// Loads the query edge, with the marks of the ends that an earlier pass repulsed.
FORCE_INLINE void loadEdge(CollisionEdgeData* edge, VertexColumns vertices, int2 ends, __global const int* repulsed)
{
    initEdgeData(edge, vertices, ends, false);
    takeRepulsed(&edge->m_ends[0], repulsed, ends.x);
    takeRepulsed(&edge->m_ends[1], repulsed, ends.y);
}

/// Adds a contact of the kind `kind` to the edge's ends.
FORCE_INLINE void markEndKinds(__global int* contactKinds, int2 ends, int kind)
{
    atomic_or(&contactKinds[ends.x], kind);
    atomic_or(&contactKinds[ends.y], kind);
}

__kernel void EDGE_KERNEL(int dynamicLeafCount, int leafOffset, float repulseDepthRatio, float repulseStiffness,
                          int cancelsStep, __local SmallFixedFloatArray* scratchArrays, __global const int2* eindices,
                          __global const float* vertCollisionOffsets, __global const float* vertMass,
                          __global const float* vertexWeight, __global const float* vertFriction,
                          __global const int* vertCollisionLayer, __global const float4* nodesMinLeft,
                          __global const float4* nodesMaxRight, __global const int2* childIndicies,
                          __global const float4* velocity, __global const float4* pastPositions,
                          __global const float4* currentPositions, __global const int* k_visFlags,
                          __global float4* edgeVelocityResults, __global float4* edgeHitpointResults,
                          __global float4* edgePushResults, __global int* vertEnableCollideForOther,
                          __global const int* edgeEnableCollide, __global const int* vHasRepulsed,
                          __global const float4* latticeRest, __global int* contactKinds)
{
    if (get_global_id(0) >= dynamicLeafCount)
        return;
    const Tree edgeTree = {leafOffset, nodesMinLeft, nodesMaxRight, childIndicies};
    const int ownLeaf = leafOffset + get_global_id(0);
    const int e = leafItem(edgeTree, ownLeaf);
    const int2 ends = eindices[e];
    const int flags = k_visFlags[ends.x] | k_visFlags[ends.y];
    if (!edgeEnableCollide[e] || !testCanCollide(flags))
        return;

    const VertexColumns vertices = {velocity,     pastPositions,        currentPositions, vertMass,
                                    vertexWeight, vertCollisionOffsets, vertFriction};
    const ResponseSettings settings = settingsOfPass(repulseDepthRatio, repulseStiffness, scratchArrays, cancelsStep);
    const int ownObject = decodeObjectID(leafWord(edgeTree, ownLeaf));
    const int ignoredObject = testCanSelfCollide(flags) ? -1 : ownObject;
    const float4 restA = latticeRest[ends.x], restB = latticeRest[ends.y];
    const bool inALattice = isInALattice(restA) || isInALattice(restB);
    const float ownOffset = edgeCollisionOffset(vertices, ends);
    CollisionEdgeData edge;
    loadEdge(&edge, vertices, ends, vHasRepulsed);

    int stack[TREE_STACK_SIZE];
    DescendingWalk walk = beginDescendingWalk(edgeTree, stack);
    for (int leaf; (leaf = nextDescendingLeaf(&walk, edgeBox(&edge)));) {
        const int2 otherEnds = eindices[leafItem(edgeTree, leaf)];
        const int otherWord = leafWord(edgeTree, leaf);
        if (shareVertex(ends, otherEnds) || decodeObjectID(otherWord) == ignoredObject ||
            (decodeObjectID(otherWord) == ownObject &&
             edgesLeftAlone(inALattice, latticeRest, ends, otherEnds, ownOffset,
                            edgeCollisionOffset(vertices, otherEnds))))
            continue;
        CollisionEdgeData other;
        initEdgeData(&other, vertices, otherEnds, true);
        if (!respondEdgeToEdge(settings, &edge, &other))
            continue;
        markEnds(vertEnableCollideForOther, ends);
        if (inALattice)
            markEndKinds(contactKinds, ends, contactKindOf(ownObject, decodeObjectID(otherWord)));
        if (isDynamic(otherWord))
            markEnds(vertEnableCollideForOther, otherEnds);
    }
    leaveUnboundedInALattice(&edge.m_ends[0], restA);
    leaveUnboundedInALattice(&edge.m_ends[1], restB);
    recordEdgeResults((ResultRows){edgeVelocityResults, edgeHitpointResults, edgePushResults}, e, &edge);
}
