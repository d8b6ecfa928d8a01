// What a contact does to a vertex and a face, or to two edges. Each response says whether the pair is in contact,
// which it can be although nothing was able to move.
//
// A repulse response pushes apart what is closer than the collision offsets at the start of the step, by no more
// than a spring would. A collide response stops what would cross during the step.

#ifndef KY_PAIR_RESPONSES_H
#define KY_PAIR_RESPONSES_H

#include "Impulse.h"
#include "SweptTests.h"

/// Velocities are displacements per step.
#define c_stepLength 1.0f
/// No swept test can hit across this gap: its tolerance, the shift of a face, and ample room for rounding.
#define c_clearGap 0.003f
/// The rounding that grows with the distance from the origin, per centimetre of it.
#define c_clearGapGrowth 2e-6f

/// How a pass responds. Repulse passes use the two numbers and collide passes the scratch and `cancelsStep`: 0 stops a
/// swept contact at the collision distance, 1 cancels the whole step's normal displacement.
typedef struct {
    float repulseDepthRatio;
    float repulseStiffness;
    __local SmallFixedFloatArray* scratch;
    int cancelsStep;
} ResponseSettings;

FORCE_INLINE Contact contactOf(const CollisionPoint* a, const CollisionPoint* b, const CollisionPoint* c,
                               const CollisionPoint* d, float4 weights, float3 normal, float friction)
{
    return (Contact){{a->m_vVel, b->m_vVel, c->m_vVel, d->m_vVel},
                     weights,
                     (float4)(a->m_vMass, b->m_vMass, c->m_vMass, d->m_vMass),
                     normal,
                     friction};
}

FORCE_INLINE Contact pointTriangleContact(const CollisionVertData* vertex, const CollisionFaceData* face,
                                          PointTriangleProximity closest)
{
    return contactOf(&vertex->m_point, &face->m_corners[0], &face->m_corners[1], &face->m_corners[2],
                     (float4)(1.0f, -closest.weights), closest.normal,
                     contactFriction(vertex->m_friction, face->m_friction));
}

FORCE_INLINE Contact edgeEdgeContact(const CollisionEdgeData* edge, const CollisionEdgeData* other,
                                     EdgeEdgeProximity closest)
{
    return contactOf(&edge->m_ends[0], &edge->m_ends[1], &other->m_ends[0], &other->m_ends[1],
                     (float4)(closest.s0, 1.0f - closest.s0, -closest.s2, -(1.0f - closest.s2)), closest.normal,
                     contactFriction(edge->m_friction, other->m_friction));
}

/// `weight` is the point's share in the contact; `againstFirm` tells that the other side cannot give way. `away` is the
/// contact's normal turned the way that the contact pushes this point.
FORCE_INLINE void movePoint(CollisionPoint* point, float3 velocity, bool isHeld, float weight, bool againstFirm,
                            float3 away)
{
    // Once something that cannot give way has stopped a point, nothing that can moves it again in this walk.
    if (point->m_vertHitFirm && !againstFirm)
        velocity = point->m_vVel;
    point->m_vertHitFirm = point->m_vertHitFirm || (againstFirm && weight >= g_degen_normal_epsilon);
    // Once repulsed, a point is only ever turned back, so that the passes do not add up to a kick.
    if (point->m_vertHasRepulse && !(dotF3(velocity, point->m_vVel) < 0.0f))
        velocity = point->m_vVel;
    const float3 before = point->m_vVel;
    point->m_vNew = point->m_v + c_stepLength * (isHeld ? point->m_vVel : roundVelocityF3(velocity));
    point->m_vVel = point->m_vNew - point->m_v;
    // Friction moves the point across `away` only, so this is the normal impulse's part of the change.
    point->m_pushed += dotF3(away, point->m_vVel - before) * away;
    if (weight >= g_degen_normal_epsilon) {
        point->m_vertHit = true;
        point->m_largestLack = max(point->m_largestLack, dotF3(away, point->m_vVel - point->m_vVelBefore));
    }
}

/// Friction takes at most `slidingShare` of the sliding.
FORCE_INLINE void apply_triangle_point_impulse(CollisionVertData* vertex, CollisionFaceData* face, Contact* contact,
                                               float magnitude, float slidingShare, bool holdSolidCorners)
{
    if (!applyBoundedImpulse(contact, magnitude, slidingShare))
        return;
    CollisionPoint* corners = face->m_corners;
    const bool firmFace = all(contact->masses.yzw >= VERY_LARGE_MASS);
    const bool firmPoint = contact->masses.x >= VERY_LARGE_MASS;
    const float3 normal = contact->normal;
    movePoint(&vertex->m_point, contact->velocities[0], false, 1.0f, firmFace, normal);
    vertex->m_pushedAlong += normal;
    // The bound of what all the vertex's contacts allow together, as a volume's cells take it (Friction.h).
    vertex->m_pushedFriction = max(vertex->m_pushedFriction, contact->friction);
    movePoint(&corners[0], contact->velocities[1], holdSolidCorners && corners[0].m_vertSolid, -contact->weights.y,
              firmPoint, -normal);
    movePoint(&corners[1], contact->velocities[2], holdSolidCorners && corners[1].m_vertSolid, -contact->weights.z,
              firmPoint, -normal);
    movePoint(&corners[2], contact->velocities[3], holdSolidCorners && corners[2].m_vertSolid, -contact->weights.w,
              firmPoint, -normal);
    updateFaceBounds(face);
}

/// Only the first edge is moved: the other gets its share when it is the query.
FORCE_INLINE void apply_edge_edge_impulse(CollisionEdgeData* edge, Contact* contact, float magnitude,
                                          float slidingShare)
{
    if (!applyBoundedImpulse(contact, magnitude, slidingShare))
        return;
    const bool firmOther = all(contact->masses.zw >= VERY_LARGE_MASS);
    movePoint(&edge->m_ends[0], contact->velocities[0], edge->m_ends[0].m_vertSolid, contact->weights.x, firmOther,
              contact->normal);
    movePoint(&edge->m_ends[1], contact->velocities[1], edge->m_ends[1].m_vertSolid, contact->weights.y, firmOther,
              contact->normal);
}

#ifdef KY_IS_REPULSE_PASS

/// False when the items part fast enough by themselves. `depth` is how far they are inside each other's offset.
FORCE_INLINE bool findRepulsion(ResponseSettings settings, const Contact* contact, float depth, float* magnitude)
{
    const float wanted = settings.repulseDepthRatio * depth / c_stepLength;
    const float parting = calcRelativeNormalDisplacement(contact);
    *magnitude = min(max(0.0f, wanted - parting), c_stepLength * settings.repulseStiffness * depth);
    return parting <= wanted;
}

/// The face's bounds must be up to date.
FORCE_INLINE bool repulseVertFromOtherFace(ResponseSettings settings, CollisionVertData* vertex,
                                           CollisionFaceData* face)
{
    if (!boxesOverlap(vertBox(vertex), face->m_faceBox))
        return false;
    const float3 x = vertex->m_point.m_v;
    const float3 a = face->m_corners[0].m_v, b = face->m_corners[1].m_v, c = face->m_corners[2].m_v;
    const PointTriangleProximity closest = check_point_triangle_proximity_with_hit_data(x, a, b, c);
    const float thickness = vertex->m_collisionOffset + face->m_collisionOffset;
    if (!(closest.distance < thickness && dotF3(closest.normal, x - weightedSum(closest.weights, a, b, c)) >= 0.0f))
        return false;

    Contact contact = pointTriangleContact(vertex, face, closest);
    float magnitude;
    if (!findRepulsion(settings, &contact, thickness - closest.distance, &magnitude))
        return false;
    apply_triangle_point_impulse(vertex, face, &contact, magnitude, 1.0f, false);
    return true;
}

FORCE_INLINE bool repulseSingleEdgeFromEdge(ResponseSettings settings, CollisionEdgeData* edge,
                                            const CollisionEdgeData* other)
{
    if (!boxesOverlap(edgeBox(edge), edgeBox(other)) || isEdgeSolid(edge))
        return false;
    const float3 x0 = edge->m_ends[0].m_v, x1 = edge->m_ends[1].m_v;
    const float3 x2 = other->m_ends[0].m_v, x3 = other->m_ends[1].m_v;
    const EdgeEdgeProximity closest = check_edge_edge_proximity_with_hit_data(x0, x1, x2, x3);
    const float thickness = edge->m_collisionOffset + other->m_collisionOffset;
    const float3 gap = pointOnSegment(closest.s0, x0, x1) - pointOnSegment(closest.s2, x2, x3);
    if (!(closest.distance < thickness && dotF3(closest.normal, gap) >= 0.0f))
        return false;

    Contact contact = edgeEdgeContact(edge, other, closest);
    float magnitude;
    if (!findRepulsion(settings, &contact, thickness - closest.distance, &magnitude))
        return false;
    apply_edge_edge_impulse(edge, &contact, magnitude, 1.0f);
    return true;
}

/// The box test of the response is as cheap as any that could come before it.
FORCE_INLINE bool vertStaysClearOfFace(const CollisionVertData* vertex, const CollisionFaceData* face)
{
    return false;
}

#define respondVertToFace repulseVertFromOtherFace
#define respondEdgeToEdge repulseSingleEdgeFromEdge

#else

// Neighbours in a moving cloth sweep through each other's boxes all the time. Seen from one of them the other hardly
// moves, which rules out nearly every pair before the root finder is asked.

/// Where `point` is during the step, as seen from `viewer`.
FORCE_INLINE Box relativeBox(const CollisionPoint* point, const CollisionPoint* viewer)
{
    return boxOf(point->m_v - viewer->m_v, point->m_vNew - viewer->m_vNew);
}

FORCE_INLINE float3 clearGapAt(float3 position)
{
    return c_clearGap + c_clearGapGrowth * fabs(position);
}

FORCE_INLINE bool staysClearOfViewer(Box relative, const CollisionPoint* viewer)
{
    const float3 gap = clearGapAt(viewer->m_v);
    return !checkOverlap_f3(relative.lower, relative.upper, -gap, gap);
}

/// True only where the response would find nothing. Needs no bounds.
FORCE_INLINE bool vertStaysClearOfFace(const CollisionVertData* vertex, const CollisionFaceData* face)
{
    const CollisionPoint *point = &vertex->m_point, *corners = face->m_corners;
    return staysClearOfViewer(boxUnion(boxUnion(relativeBox(&corners[0], point), relativeBox(&corners[1], point)),
                                       relativeBox(&corners[2], point)),
                              point);
}

FORCE_INLINE bool edgeStaysClearOfEdge(const CollisionEdgeData* edge, const CollisionEdgeData* other)
{
    const CollisionPoint *own = edge->m_ends, *ends = other->m_ends;
    return staysClearOfViewer(boxUnion(boxUnion(relativeBox(&ends[0], &own[0]), relativeBox(&ends[1], &own[0])),
                                       boxUnion(relativeBox(&ends[0], &own[1]), relativeBox(&ends[1], &own[1]))),
                              own);
}

/// Whether the face stays clear to one side of point 0 along `axis`, as a body does under the cloth that rests on it.
FORCE_INLINE bool faceStaysToOneSide(const MovingPoints* points, float3 axis)
{
    float lowest = INFINITY, highest = -INFINITY;
    for (int i = 1; i < 4; ++i) {
        const float2 heights =
            ascending(dotF3(axis, points->start[i] - points->start[0]), dotF3(axis, points->end[i] - points->end[0]));
        lowest = min(lowest, heights.x);
        highest = max(highest, heights.y);
    }
    const float gap = dotF3(fabs(axis), clearGapAt(fabs(points->start[0]) + fabs(points->start[1])));
    return lowest > gap || highest < -gap;
}

/// The normal impulse of a swept contact, and the share of the step's sliding that friction may take away.
typedef struct {
    float magnitude;
    float slidingShare;
} Stop;

/// Stops an approach found at `time` of the step at `distance` from the surface. The motion before that is kept: the
/// point slides on until it gets there, and friction brakes only the rest of the step. What starts closer than
/// `distance`, and what does not approach, keeps the normal displacement of the start.
///
///     start o
///            `.          the gap at the start: -displacement * time
///     - - - - -o- - -    `distance` from the surface: the point stops here
///     __________`.___    the surface, met at `time`
FORCE_INLINE Stop stopAtDistance(float displacement, float time, float distance)
{
    if (!(displacement < 0.0f))
        return (Stop){calculateImpluse(displacement, c_stepLength), 1.0f};
    const float magnitude = max(0.0f, -displacement - max(0.0f, -displacement * time - distance));
    return (Stop){magnitude, min(1.0f, magnitude / -displacement)};
}

/// A friction that takes all the sliding, however small the normal impulse.
#define c_holdingFriction 1e30f

/// Stopping at the collision distance moves a point on along the surface to where no other face has looked, so only a
/// pass that is checked again may do it. The last pass cancels the whole normal displacement instead, which only ever
/// turns the point back towards its start, where it was clear.
FORCE_INLINE Stop sweptStop(ResponseSettings settings, float displacement, float time, float distance)
{
    if (settings.cancelsStep)
        return (Stop){calculateImpluse(displacement, c_stepLength), 1.0f};
    return stopAtDistance(displacement, time, distance);
}

FORCE_INLINE MovingPoints movingPointsOf(const CollisionPoint* a, const CollisionPoint* b, const CollisionPoint* c,
                                         const CollisionPoint* d)
{
    return (MovingPoints){{a->m_v, b->m_v, c->m_v, d->m_v}, {a->m_vNew, b->m_vNew, c->m_vNew, d->m_vNew}};
}

/// Whether point 0 meets the triangle of the other three during the step: the side of the triangle's start plane that
/// it comes from (1 in front, -1 behind), or 0 for no contact. The triangle is moved a little towards the point first,
/// so that the contact still has a side. A path that crosses the triangle near a border at a shallow angle can pass
/// the moved triangle outside it, so the triangle where it is is tried as well; the hit is that of the moved one when
/// both are met.
FORCE_INLINE float vertMeetsFace(__local SmallFixedFloatArray* scratch, const MovingPoints* points, float3 startNormal,
                                 float3 endNormal, PointTriangleHit* hit)
{
    const float side = pointIsAbovePlane(startNormal, points->start[1], points->start[0]) ? 1.0f : -1.0f;
    const float3 shift = side * endNormal * c_halfSmallOffset;
    MovingPoints shifted = *points;
    for (int i = 1; i < 4; ++i) {
        shifted.start[i] += shift;
        shifted.end[i] += shift;
    }
    const bool meets = check_point_triangle_collision_with_hit_data(scratch, &shifted, c_smallOffset, hit) ||
                       check_point_triangle_collision_with_hit_data(scratch, points, c_smallOffset, hit);
    return meets ? side : 0.0f;
}

/// The face's bounds must be up to date.
FORCE_INLINE bool collideVertWithOtherFace(ResponseSettings settings, CollisionVertData* vertex,
                                           CollisionFaceData* face)
{
    const CollisionPoint* corners = face->m_corners;
    const MovingPoints points = movingPointsOf(&vertex->m_point, &corners[0], &corners[1], &corners[2]);
    if (!boxesOverlap(vertBox(vertex), face->m_faceBox) || faceStaysToOneSide(&points, face->m_vNormal))
        return false;

    PointTriangleHit hit;
    const float side = vertMeetsFace(settings.scratch, &points, face->m_vNormal, face->m_vNormalNew, &hit);
    if (side == 0.0f)
        return false;

    PointTriangleProximity closest = pointTriangleProximityAt(&points, hit.time);
    // A contact of no width has the face's normal, which must face the point.
    if (closest.distance < g_degen_normal_epsilon && side * dotF3(closest.normal, face->m_vNormal) < 0.0f)
        closest.normal = -closest.normal;
    Contact contact = pointTriangleContact(vertex, face, closest);
    // In the last pass the vertex also keeps none of its sliding across the face: it ends where it started, as seen
    // from the face, whichever face it meets first, and so where the faces walked before it had found it clear.
    if (settings.cancelsStep)
        contact.friction = c_holdingFriction;
    const Stop stop = sweptStop(settings, calcRelativeNormalDisplacement(&contact), hit.time,
                                vertex->m_collisionOffset + face->m_collisionOffset);
    apply_triangle_point_impulse(vertex, face, &contact, stop.magnitude, stop.slidingShare, true);
    return true;
}

FORCE_INLINE bool collideSingleEdgeToEdge(ResponseSettings settings, CollisionEdgeData* edge,
                                          const CollisionEdgeData* other)
{
    if (edgeStaysClearOfEdge(edge, other) || !boxesOverlap(edgeBox(edge), edgeBox(other)) || isEdgeSolid(edge))
        return false;
    const MovingPoints points =
        movingPointsOf(&edge->m_ends[0], &edge->m_ends[1], &other->m_ends[0], &other->m_ends[1]);
    EdgeEdgeHit hit;
    if (!check_edge_edge_collision_with_hit_data(settings.scratch, &points, c_smallOffset, &hit))
        return false;

    Contact contact = edgeEdgeContact(edge, other, hit.closest);
    const Stop stop = sweptStop(settings, calcRelativeNormalDisplacement(&contact), hit.time,
                                edge->m_collisionOffset + other->m_collisionOffset);
    apply_edge_edge_impulse(edge, &contact, stop.magnitude, stop.slidingShare);
    return true;
}

#define respondVertToFace collideVertWithOtherFace
#define respondEdgeToEdge collideSingleEdgeToEdge

#endif

#endif
