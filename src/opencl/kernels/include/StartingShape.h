// Two parts of one surface that lay within the collision offsets of each other in the shape that the run started from
// are neighbours in it: in its rings of faces, across a seam that is not welded, or in a feature smaller than the
// offset. They did not collide, they started there. So are those that lay just beyond the offsets, as the next ring of
// a mesh whose cells are half the offset wide does: the slightest bend between them brings them within it. A response
// would push apart what the springs hold together in every step, and the pushes feed each other until the cloth flies
// off. So such a pair is left to the springs, as it is with Self Collide off, for the whole run; parts that start
// apart meet as ever. A distance of their own for such pairs would leave those that start at none (a seam's
// coincident vertices, a sliver's corners) to a response that has no side to push towards.
//
// The start positions are the xyz of `latticeRest`; a volume's skin, whose lattice holds it, has its own rule.

#ifndef KY_STARTING_SHAPE_H
#define KY_STARTING_SHAPE_H

#include "Proximity.h"

/// How far beyond their starting thickness two parts may have started and still be neighbours.
#define c_startingReach 1.5f

/// The thickness, in centimetres, that two parts of one surface are measured by at the start: the mean of their
/// collision offsets, each the whole setting. It is the gap that the continuous modes keep between them, and it is
/// the same whichever of the two asks and in every mode, so that a pair counts as neighbours in all or in none.
FORCE_INLINE float startingThickness(float firstOffset, float secondOffset)
{
    return 0.5f * (firstOffset + secondOffset);
}

/// Whether `point` is within `reach` of the box of the three others along every axis.
FORCE_INLINE bool nearBoxOf(float3 point, float3 a, float3 b, float3 c, float reach)
{
    const float3 lower = fmin(fmin(a, b), c) - reach;
    const float3 upper = fmax(fmax(a, b), c) + reach;
    return all(point >= lower) && all(point <= upper);
}

/// Of a vertex and a face, from their rows of `latticeRest` and their collision offsets.
FORCE_INLINE bool vertStartedAtFace(float4 vertex, float4 a, float4 b, float4 c, float vertexOffset, float faceOffset)
{
    const float reach = c_startingReach * startingThickness(vertexOffset, faceOffset);
    return nearBoxOf(vertex.xyz, a.xyz, b.xyz, c.xyz, reach) &&
           check_point_triangle_proximity_with_hit_data(vertex.xyz, a.xyz, b.xyz, c.xyz).distance < reach;
}

/// Of the ends of one edge and those of another, and the edges' collision offsets (edgeCollisionOffset).
FORCE_INLINE bool edgeStartedAtEdge(float4 a, float4 b, float4 c, float4 d, float edgeOffset, float otherOffset)
{
    const float reach = c_startingReach * startingThickness(edgeOffset, otherOffset);
    const bool boxesNear =
        all(fmin(a.xyz, b.xyz) - reach <= fmax(c.xyz, d.xyz)) && all(fmin(c.xyz, d.xyz) - reach <= fmax(a.xyz, b.xyz));
    return boxesNear && check_edge_edge_proximity_with_hit_data(a.xyz, b.xyz, c.xyz, d.xyz).distance < reach;
}

#endif
