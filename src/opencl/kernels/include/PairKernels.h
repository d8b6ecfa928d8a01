// What the pair kernels share around the responses: the settings of their pass, the pairs of an object's own items
// that they leave alone, and the mark that a point keeps between the passes.

#ifndef KY_PAIR_KERNELS_H
#define KY_PAIR_KERNELS_H

#include "ItemFlags.h"
#include "PairResponses.h"
#include "SmallFloatArray.h"
#include "StartingShape.h"

FORCE_INLINE ResponseSettings settingsOfPass(float repulseDepthRatio, float repulseStiffness,
                                             __local SmallFixedFloatArray* scratchArrays, int cancelsStep)
{
    return (ResponseSettings){repulseDepthRatio, repulseStiffness, scratchOfWorkItem(scratchArrays), cancelsStep};
}

/// Whether a vertex and a face of one object are left alone: in a lattice, where the lattice holds them where they
/// are, and elsewhere where they started as neighbours. `rests` are the vertices' rows of `latticeRest`.
FORCE_INLINE bool vertAndFaceLeftAlone(bool inALattice, __global const float4* rests, int vertex, int4 corners,
                                       float vertexOffset, float faceOffset)
{
    const float4 rest = rests[vertex], a = rests[corners.x], b = rests[corners.y], c = rests[corners.z];
    return inALattice ? heldToFaceByTheLattice(rest, a, b, c)
                      : vertStartedAtFace(rest, a, b, c, vertexOffset, faceOffset);
}

/// Of two edges of one object, with their collision offsets (edgeCollisionOffset).
FORCE_INLINE bool edgesLeftAlone(bool inALattice, __global const float4* rests, int2 ends, int2 otherEnds,
                                 float edgeOffset, float otherOffset)
{
    const float4 a = rests[ends.x], b = rests[ends.y], c = rests[otherEnds.x], d = rests[otherEnds.y];
    return inALattice ? heldToEdgeByTheLattice(a, b, c, d) : edgeStartedAtEdge(a, b, c, d, edgeOffset, otherOffset);
}

/// A repulse pass takes over whether an earlier pass has repulsed the vertex; a collide pass has no such mark.
FORCE_INLINE void takeRepulsed(CollisionPoint* point, __global const int* repulsed, int vertex)
{
#ifdef KY_IS_REPULSE_PASS
    point->m_vertHasRepulse = repulsed[vertex];
#endif
}

#endif
