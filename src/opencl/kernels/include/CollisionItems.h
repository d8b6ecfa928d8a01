// The private records of the vertices, edges and faces that a collision pass works on.
//
// A repulse pass (KY_IS_REPULSE_PASS) looks at the start of the step and gives items their collision offset as
// thickness. A collide pass looks at the whole step and gives them almost none.

#ifndef KY_COLLISION_ITEMS_H
#define KY_COLLISION_ITEMS_H

#include "Boxes.h"
#include "Friction.h"
#include "ItemFlags.h"
#include "VectorMath.h"

/// Half the thickness of a surface in a collide pass, in centimetres.
#define c_halfSmallOffset 0.0005f
#define c_ccdBoxPadding 1e-5f
/// The mass of what cannot be moved.
#define VERY_LARGE_MASS 1e30f

/// The columns of the vertex table that records are loaded from.
typedef struct {
    __global const float4* velocity;
    __global const float4* pastPositions;
    __global const float4* currentPositions;
    __global const float* mass;
    __global const float* weight;
    __global const float* collisionOffset;
    __global const float* friction;
} VertexColumns;

/// A vertex, an end of an edge or a corner of a face.
typedef struct {
    float3 m_v;    ///< Position at the start of the step.
    float3 m_vNew; ///< Position at its end.
    float3 m_vVel; ///< Centimetres per step.
    float m_vMass;
    bool m_vertSolid;      ///< Pinned, or part of a collider.
    bool m_vertHit;        ///< A response moved it.
    bool m_vertHitFirm;    ///< One of those responses was against something that cannot give way.
    bool m_vertHasRepulse; ///< An earlier pass of this step repulsed it.
    float3 m_vVelBefore;   ///< Its velocity before this pass.
    float3 m_pushed;       ///< What the normal impulses of its contacts have changed that velocity by.
    float m_largestLack;   ///< The most that one contact needed it moved along its normal, from the velocity before.
} CollisionPoint;

typedef struct {
    CollisionPoint m_point;
    float m_friction;
    float m_collisionOffset; ///< Half the setting, here and below: the other item brings the other half.
    float3 m_pushedAlong;    ///< The sum of the normals of the contacts that moved it, each towards where it went.
    float m_pushedFriction;  ///< The largest friction coefficient of those contacts.
} CollisionVertData;

typedef struct {
    CollisionPoint m_ends[2];
    float m_friction;
    float m_collisionOffset;
} CollisionEdgeData;

typedef struct {
    int4 m_indices; ///< As sortTriVertices leaves them; the corners are in that order.
    CollisionPoint m_corners[3];
    float3 m_vNormal; ///< This and the next two are set by updateFaceBounds.
    float3 m_vNormalNew;
    Box m_faceBox;
    float m_friction;
    float m_collisionOffset;
} CollisionFaceData;

FORCE_INLINE bool triHasSameWindingOrder(int4 raw, int4 sorted)
{
    return (raw.x == sorted.x && raw.y == sorted.y) || (raw.x == sorted.y && raw.y == sorted.z) ||
           (raw.x == sorted.z && raw.y == sorted.x);
}

/// The corners in ascending order, with KY_FLIP_NORMAL in the word when that turned the face over.
FORCE_INLINE int4 sortTriVertices(int4 raw)
{
    const int low = min(raw.x, raw.y), high = max(raw.x, raw.y);
    int4 sorted = (int4)(min(low, raw.z), max(low, min(high, raw.z)), max(high, raw.z), raw.w & ~KY_FLIP_NORMAL);
    if (!triHasSameWindingOrder(raw, sorted))
        sorted.w |= KY_FLIP_NORMAL;
    return sorted;
}

FORCE_INLINE CollisionPoint loadPoint(VertexColumns vertices, int vertex)
{
    return (CollisionPoint){vertices.pastPositions[vertex].xyz,
                            vertices.currentPositions[vertex].xyz,
                            vertices.velocity[vertex].xyz,
                            vertices.mass[vertex],
                            vertices.weight[vertex] <= 0.0f,
                            false,
                            false,
                            false,
                            vertices.velocity[vertex].xyz,
                            (float3)(0.0f),
                            0.0f};
}

FORCE_INLINE void fixIfSolid(CollisionPoint* point)
{
    if (point->m_vertSolid)
        point->m_vMass = VERY_LARGE_MASS;
}

FORCE_INLINE void initVertData(CollisionVertData* record, VertexColumns vertices, int vertex)
{
    record->m_point = loadPoint(vertices, vertex);
    fixIfSolid(&record->m_point);
    record->m_pushedAlong = (float3)(0.0f);
    record->m_pushedFriction = 0.0f;
    record->m_friction = vertices.friction[vertex];
    record->m_collisionOffset = vertices.collisionOffset[vertex] * 0.5f;
}

FORCE_INLINE bool isEdgeSolid(const CollisionEdgeData* edge)
{
    return edge->m_ends[0].m_vertSolid && edge->m_ends[1].m_vertSolid;
}

/// The collision offset of an edge, the whole setting: the larger of its ends'.
FORCE_INLINE float edgeCollisionOffset(VertexColumns vertices, int2 ends)
{
    return max(vertices.collisionOffset[ends.x], vertices.collisionOffset[ends.y]);
}

/// A partly pinned query keeps its real masses; the pinned points of an item met in a tree cannot be moved.
FORCE_INLINE void initEdgeData(CollisionEdgeData* record, VertexColumns vertices, int2 ends, bool isTreeElement)
{
    record->m_ends[0] = loadPoint(vertices, ends.x);
    record->m_ends[1] = loadPoint(vertices, ends.y);
    if (isTreeElement || isEdgeSolid(record)) {
        fixIfSolid(&record->m_ends[0]);
        fixIfSolid(&record->m_ends[1]);
    }
    record->m_friction = contactFriction(vertices.friction[ends.x], vertices.friction[ends.y]);
    record->m_collisionOffset = edgeCollisionOffset(vertices, ends) * 0.5f;
}

/// Masses as in initEdgeData. The normals and the box are left to updateFaceBounds: most faces met never need them.
FORCE_INLINE void initFaceData(CollisionFaceData* record, VertexColumns vertices, int4 face, float collisionOffset,
                               float friction, bool isTreeElement)
{
    CollisionPoint* corners = record->m_corners;
    record->m_indices = sortTriVertices(face);
    corners[0] = loadPoint(vertices, record->m_indices.x);
    corners[1] = loadPoint(vertices, record->m_indices.y);
    corners[2] = loadPoint(vertices, record->m_indices.z);
    if (isTreeElement || (corners[0].m_vertSolid && corners[1].m_vertSolid && corners[2].m_vertSolid)) {
        fixIfSolid(&corners[0]);
        fixIfSolid(&corners[1]);
        fixIfSolid(&corners[2]);
    }
    record->m_friction = friction;
    record->m_collisionOffset = collisionOffset * 0.5f;
}

FORCE_INLINE Box pointBox(const CollisionPoint* point, float collisionOffset)
{
#ifdef KY_IS_REPULSE_PASS
    return boxAround(point->m_v, collisionOffset + c_ccdBoxPadding);
#else
    return boxGrown(boxOf(point->m_v, point->m_vNew), c_halfSmallOffset + c_ccdBoxPadding);
#endif
}

FORCE_INLINE Box vertBox(const CollisionVertData* vertex)
{
    return pointBox(&vertex->m_point, vertex->m_collisionOffset);
}

FORCE_INLINE Box edgeBox(const CollisionEdgeData* edge)
{
    return boxUnion(pointBox(&edge->m_ends[0], edge->m_collisionOffset),
                    pointBox(&edge->m_ends[1], edge->m_collisionOffset));
}

FORCE_INLINE Box cornerBox(const CollisionFaceData* face, int corner)
{
    const CollisionPoint* point = &face->m_corners[corner];
#ifdef KY_IS_REPULSE_PASS
    return pointBox(point, face->m_collisionOffset);
#else
    const float3 startShift = face->m_vNormal * c_halfSmallOffset, endShift = face->m_vNormalNew * c_halfSmallOffset;
    return boxGrown(boxUnion(boxOf(point->m_v - startShift, point->m_v + startShift),
                             boxOf(point->m_vNew - endShift, point->m_vNew + endShift)),
                    c_ccdBoxPadding);
#endif
}

FORCE_INLINE void updateFaceBounds(CollisionFaceData* face)
{
    const CollisionPoint* corners = face->m_corners;
    const bool flip = shouldFlipNormal(face->m_indices.w);
    face->m_vNormal = calcSafeNormal(corners[0].m_v, corners[1].m_v, corners[2].m_v, flip);
    face->m_vNormalNew = calcSafeNormal(corners[0].m_vNew, corners[1].m_vNew, corners[2].m_vNew, flip);
    face->m_faceBox = boxUnion(boxUnion(cornerBox(face, 0), cornerBox(face, 1)), cornerBox(face, 2));
}

#endif
