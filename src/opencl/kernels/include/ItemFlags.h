// The flags of vertices and faces, and the word that gives a face or an edge its object.

#ifndef KY_ITEM_FLAGS_H
#define KY_ITEM_FLAGS_H

#include "DeviceMacros.h"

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

/// A surface's "Simulation Type".
enum SurfaceType { SURFACE_PLAIN = 0, SURFACE_SKIN = 1, SURFACE_BONE = 2 };

#endif
