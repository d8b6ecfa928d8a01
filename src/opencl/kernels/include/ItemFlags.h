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

/// Whether a vertex of a volume and another of the same volume lay within a cell of each other when its lattice was
/// laid out; `rest` is the first one's row of `latticeRest`. The lattice holds such a pair where it is, one to the
/// other: a collision between them could only bend the skin off its cells, which place it back in the next step, so the
/// same push would come back in every step and act on the cells as a force that nothing answers.
FORCE_INLINE bool heldByTheLattice(float4 rest, int other, __global const float4* latticeRest)
{
    if (rest.w <= 0.0f)
        return false;
    const float4 q = latticeRest[other];
    return q.w > 0.0f && squareDistanceF3(rest.xyz - q.xyz) < rest.w * q.w;
}

FORCE_INLINE bool faceHeldByTheLattice(int vertex, int4 face, __global const float4* latticeRest)
{
    const float4 rest = latticeRest[vertex];
    return heldByTheLattice(rest, face.x, latticeRest) || heldByTheLattice(rest, face.y, latticeRest) ||
           heldByTheLattice(rest, face.z, latticeRest);
}

FORCE_INLINE bool edgeHeldByTheLattice(int2 ends, int2 other, __global const float4* latticeRest)
{
    const float4 a = latticeRest[ends.x];
    const float4 b = latticeRest[ends.y];
    return heldByTheLattice(a, other.x, latticeRest) || heldByTheLattice(a, other.y, latticeRest) ||
           heldByTheLattice(b, other.x, latticeRest) || heldByTheLattice(b, other.y, latticeRest);
}

/// A surface's "Simulation Type".
enum SurfaceType { SURFACE_PLAIN = 0, SURFACE_SKIN = 1, SURFACE_BONE = 2 };

#endif
