// The flags of vertices and faces, and the word that gives a face or an edge its object.

#ifndef KY_ITEM_FLAGS_H
#define KY_ITEM_FLAGS_H

#include "DeviceMacros.h"
#include "VectorMath.h"

// An item word is the object's row above KY_OBJECT_DATA_BITS bits of flags.
#define KY_OBJECT_DATA_BITS 8
#define KY_OBJECT_MASK 0x00FFFFFF
#define KY_DATA_MASK 0xFFFFFF00
#define KY_IS_DYNAMIC 0x00000008
#define KY_FLIP_NORMAL 0x00000080

enum VisiblityFlags {
    VF_CAN_COLLIDE = 0x01,
    VF_CAN_SELF_COLLIDE = 0x02,
    VF_WIND_MOVES = 0x04,
    VF_WIND_BY_TANGENT = 0x08
};

FORCE_INLINE int decodeObjectID(int word)
{
    return (word >> KY_OBJECT_DATA_BITS) & KY_OBJECT_MASK;
}
FORCE_INLINE bool isDynamic(int word)
{
    return (word & KY_IS_DYNAMIC) != 0;
}
FORCE_INLINE bool shouldFlipNormal(int word)
{
    return (word & KY_FLIP_NORMAL) != 0;
}
FORCE_INLINE bool testCanCollide(int flags)
{
    return (flags & VF_CAN_COLLIDE) != 0;
}
FORCE_INLINE bool testCanSelfCollide(int flags)
{
    return (flags & VF_CAN_SELF_COLLIDE) != 0;
}
FORCE_INLINE bool testWindMoves(int flags)
{
    return (flags & VF_WIND_MOVES) != 0;
}
FORCE_INLINE bool testWindByTangent(int flags)
{
    return (flags & VF_WIND_BY_TANGENT) != 0;
}

FORCE_INLINE bool isCornerOf(int vertex, int4 face)
{
    return vertex == face.x || vertex == face.y || vertex == face.z;
}

FORCE_INLINE bool isInALattice(float4 rest)
{
    return rest.w > 0.0f;
}

/// Whether two vertices of the same volume lay within a cell of each other when its lattice was laid out, from their
/// rows of `latticeRest`. The lattice holds such a pair where it is, one to the other: a collision between them could
/// only bend the skin off its cells, which place it back in the next step, so the same push would come back in every
/// step and act on the cells as a force that nothing answers.
FORCE_INLINE bool heldByTheLattice(float4 a, float4 b)
{
    return isInALattice(a) && isInALattice(b) && squareDistanceF3(a.xyz - b.xyz) < a.w * b.w;
}

/// Of a vertex and a face's three corners.
FORCE_INLINE bool heldToFaceByTheLattice(float4 vertex, float4 a, float4 b, float4 c)
{
    return heldByTheLattice(vertex, a) || heldByTheLattice(vertex, b) || heldByTheLattice(vertex, c);
}

/// Of the ends of one edge and those of another.
FORCE_INLINE bool heldToEdgeByTheLattice(float4 a, float4 b, float4 c, float4 d)
{
    return heldByTheLattice(a, c) || heldByTheLattice(a, d) || heldByTheLattice(b, c) || heldByTheLattice(b, d);
}

/// A surface's "Simulation Type".
enum SurfaceType { SURFACE_PLAIN = 0, SURFACE_SKIN = 1, SURFACE_BONE = 2 };

#endif
