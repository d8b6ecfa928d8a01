// The discrete collision mode. A vertex is pushed out of spheres around the faces of its own cloth, then its way
// through the step is tested against the faces of other objects, and a vertex that began within the collision offset
// of a face is put back to it. Where a collider's face would come through one of the vertex's edges, or a corner of
// it through one of its triangles, the vertex is held where it began. Nothing recovers a vertex that got behind a face.

#include "include/ChordCrossing.h"
#include "include/ContactKinds.h"
#include "include/Friction.h"
#include "include/ItemFlags.h"
#include "include/LineFaceTest.h"
#include "include/StartingShape.h"
#include "include/TreeWalk.h"

/// The rows of the triangles around each vertex.
typedef struct {
    __global const int* firstOfVertex; ///< Vertex count + 1 offsets into `rows`.
    __global const int* rows;
} FanTable;

typedef struct {
    __global const float4* currentPosition;
    __global const float4* pastPosition;
    __global const float4* vertNormal;
    __global const float4* vertNormalPast;
    __global const float* friction;
    __global const float* sphereRadius;
    __global const int* layer;
    __global const int* surfaceType;
    __global const int4* findices;
    __global const float* faceOffset;
    __global const int* flags;
    __global const float4* latticeRest;
    Tree faceTree;
    FanTable fans;
} LineFaceScene;

typedef struct {
    float3 current;
    float3 past;
    float radius;
} MovingSphere;

typedef struct {
    MovingSphere sphere;
    Box reach;
    int vertex;
    int object;
    float offset;
    bool inelastic; ///< for a volume's skin, whose cells take what its collisions change
} LineFaceQuery;

typedef struct {
    float3 push;
    float count; ///< 1 when the spheres overlap, else all is zero.
    float squaredDistance;
} SphereOverlap;

/// How far outside a face, as a share of its size, a vertex's way still meets it.
#define c_borderSlack 1e-3f
/// Centimetres: what comes in no further from a surface than this comes in along it, for rounding.
#define c_alongSurface 1e-4f

FORCE_INLINE bool isVolumeSurface(int surfaceType)
{
    return surfaceType == SURFACE_SKIN || surfaceType == SURFACE_BONE;
}

FORCE_INLINE void loadSphere(const LineFaceScene* scene, int vertex, MovingSphere* sphere)
{
    sphere->current = scene->currentPosition[vertex].xyz;
    sphere->past = scene->pastPosition[vertex].xyz;
    sphere->radius = scene->sphereRadius[vertex];
}

/// Pushes `own` by half the overlap, towards the side that it was on in the past. Equal centres give no direction.
FORCE_INLINE SphereOverlap sphereCheck(MovingSphere own, MovingSphere other)
{
    const float3 gap = other.current - own.current;
    const float squaredDistance = squareDistanceF3(gap);
    const float squaredReach = sqr(own.radius + other.radius);
    if (!(squaredDistance > 0.0f && squaredDistance < squaredReach))
        return (SphereOverlap){(float3)(0.0f), 0.0f, 0.0f};
    const float3 overlap = gap * (sqrt(squaredReach / squaredDistance) - 1.0f);
    return (SphereOverlap){0.5f * sign(dotF3(own.past - other.past, overlap)) * overlap, 1.0f, squaredDistance};
}

/// The mean push of a face's seven spheres: at its centre, at its corners, and halfway between.
FORCE_INLINE float3 pushOfFace(MovingSphere own, const MovingSphere* corners, float3 centre, SphereOverlap sum)
{
    for (int i = 0; i < 6; ++i) {
        MovingSphere other = corners[i % 3];
        if (i >= 3)
            other.current = (other.current + centre) * 0.5f;
        const SphereOverlap overlap = sphereCheck(own, other);
        sum.push += overlap.push;
        sum.count += overlap.count;
    }
    return sum.push / sum.count;
}

/// Of the overlapping faces in the vertex's object and layer, the one with the nearest centre gives the push. Those
/// that started within the collision offsets of the vertex and the face are left to the springs, as in the continuous
/// modes: the spheres are sized by the rest lengths, which are never below the offset, so on cells narrower than it
/// they overlap from the start.
FORCE_INLINE bool findSelfPush(const LineFaceScene* scene, const LineFaceQuery* query, int* stack, float3* push)
{
    const float4 rest = scene->latticeRest[query->vertex];
    float nearest = MAXFLOAT;
    PairWalk walk = beginPairWalk(scene->faceTree, stack);
    for (int leaf; (leaf = nextPairLeaf(&walk, query->reach));) {
        const int f = leafItem(scene->faceTree, leaf);
        const int4 face = scene->findices[f];
        if (isCornerOf(query->vertex, face) || decodeObjectID(face.w) != query->object ||
            scene->layer[face.x] != scene->layer[query->vertex])
            continue;

        MovingSphere corners[3];
        loadSphere(scene, face.x, &corners[0]);
        loadSphere(scene, face.y, &corners[1]);
        loadSphere(scene, face.z, &corners[2]);
        const MovingSphere centre = {centreOf(loadTriangle(scene->currentPosition, face.xyz)),
                                     centreOf(loadTriangle(scene->pastPosition, face.xyz)),
                                     (corners[0].radius + corners[1].radius + corners[2].radius) / 3.0f};
        const SphereOverlap overlap = sphereCheck(query->sphere, centre);
        if (overlap.count > 0.0f && overlap.squaredDistance < nearest &&
            !vertStartedAtFace(rest, scene->latticeRest[face.x], scene->latticeRest[face.y], scene->latticeRest[face.z],
                               query->offset, scene->faceOffset[f])) {
            nearest = overlap.squaredDistance;
            *push = pushOfFace(query->sphere, corners, centre.current, overlap);
        }
    }
    return nearest < MAXFLOAT;
}

/// A vertex meets the back of faces in its layer or above, and the front of those in its layer or below. Only the
/// front keeps the collision offset, and a volume has no back.
FORCE_INLINE void testBothSides(const LineFaceScene* scene, const LineFaceQuery* query, int3 corners, LineHit* nearest)
{
    const MovingFace face = {loadTriangle(scene->currentPosition, corners), loadTriangle(scene->pastPosition, corners)};
    if (!hasArea(face.current) || !hasArea(face.past))
        return;
    const int layer = scene->layer[query->vertex];
    const bool isVolume = isVolumeSurface(scene->surfaceType[corners.x]);
    const float friction = contactFriction(scene->friction[query->vertex], scene->friction[corners.x]);
    const float3 past = query->sphere.past, current = query->sphere.current;
    if (!isVolume && layer <= scene->layer[corners.x]) {
        const MovingFace back = {reversed(face.current), reversed(face.past)};
        testLineFaceWithin(back, areaNormal(back.current), past, current, friction, c_borderSlack, query->inelastic,
                           nearest);
    }
    if (isVolume || layer >= scene->layer[corners.x]) {
        const MovingFace front = {raised(face.current, loadTriangle(scene->vertNormal, corners), query->offset),
                                  raised(face.past, loadTriangle(scene->vertNormalPast, corners), query->offset)};
        testLineFaceWithin(front, areaNormal(front.current), past, current, friction, c_borderSlack, query->inelastic,
                           nearest);
        testWithinOffset(face, front, past, current, friction, query->inelastic, nearest);
    }
}

/// Tests the way against the faces that it may meet: those of other objects for `nearest`, and the vertex's own, where
/// it meets them, for `own`.
FORCE_INLINE void findCrossings(const LineFaceScene* scene, const LineFaceQuery* query, bool meetsOwnFaces, int* stack,
                                LineHit* nearest, LineHit* own)
{
    PairWalk walk = beginPairWalk(scene->faceTree, stack);
    for (int leaf; (leaf = nextPairLeaf(&walk, query->reach));) {
        const int4 face = scene->findices[leafItem(scene->faceTree, leaf)];
        if (decodeObjectID(face.w) != query->object)
            testBothSides(scene, query, face.xyz, nearest);
        else if (meetsOwnFaces && !isCornerOf(query->vertex, face))
            testBothSides(scene, query, face.xyz, own);
    }
}

/// Where a crushed part of a body puts its own faces in the way, the response to the nearest of them may take the skin
/// behind a collider, where nothing finds it again. So the way on to that response is tested against the other
/// objects' faces once more, and one that it crosses gives the response. Skin that passes through its own body is
/// placed by its cells again in the next sub-frame. Returns the contact kinds of the response (ContactKinds.h), and
/// gives in `ownMove` what the body's own faces moved the vertex by: a response to the body's own skin alone moves one
/// side of the contact only, so its cells must not take it, else the push would set the whole body moving; and where
/// a collider's face is met on the way on, its cells take that part apart from what the collider changed.
FORCE_INLINE int findCrossing(const LineFaceScene* scene, const LineFaceQuery* query, bool meetsOwnFaces, int* stack,
                              LineHit* nearest, float3* ownMove)
{
    *ownMove = (float3)(0.0f);
    LineHit own = *nearest;
    findCrossings(scene, query, meetsOwnFaces, stack, nearest, &own);
    if (!(own.distance < nearest->distance))
        return nearest->distance < MAXFLOAT ? CK_OTHER_OBJECT : 0;
    LineFaceQuery onward = *query;
    onward.sphere.current = own.position;
    onward.reach = boxGrown(boxOf(query->sphere.past, own.position), query->offset);
    *nearest = (LineHit){own.position, own.velocity, MAXFLOAT};
    findCrossings(scene, &onward, false, stack, nearest, &own);
    *ownMove = own.position - query->sphere.current;
    if (nearest->distance < MAXFLOAT)
        return CK_OWN_OBJECT | CK_OTHER_OBJECT;
    *nearest = own;
    return CK_OWN_OBJECT;
}

/// The other two corners of a triangle around the vertex, or -1 for one that does not collide.
FORCE_INLINE int2 otherCorners(const LineFaceScene* scene, int vertex, int slot)
{
    const int4 face = scene->findices[scene->fans.rows[slot]];
    const int2 others = face.x == vertex ? face.yz : (face.y == vertex ? face.zx : face.xy);
    return (int2)(testCanCollide(scene->flags[others.x]) ? others.x : -1,
                  testCanCollide(scene->flags[others.y]) ? others.y : -1);
}

FORCE_INLINE Box fanReach(const LineFaceScene* scene, int vertex)
{
    Box reach = sweptBox(vertex, scene->currentPosition, scene->pastPosition);
    for (int slot = scene->fans.firstOfVertex[vertex]; slot < scene->fans.firstOfVertex[vertex + 1]; ++slot) {
        const int4 face = scene->findices[scene->fans.rows[slot]];
        reach = boxUnion(reach, sweptBox(face.x, scene->currentPosition, scene->pastPosition));
        reach = boxUnion(reach, sweptBox(face.y, scene->currentPosition, scene->pastPosition));
        reach = boxUnion(reach, sweptBox(face.z, scene->currentPosition, scene->pastPosition));
    }
    return reach;
}

/// Whether the layers let the vertex meet a collider from the side that `side` gives, in centimetres: positive in
/// front, negative behind, and within c_alongSurface of zero where it came in along the collider's surface, which
/// either side stops.
FORCE_INLINE bool meetsSide(const LineFaceScene* scene, int vertex, int colliderVertex, float side)
{
    const int layer = scene->layer[vertex], colliderLayer = scene->layer[colliderVertex];
    const bool isVolume = isVolumeSurface(scene->surfaceType[colliderVertex]);
    return (side >= -c_alongSurface && (isVolume || layer >= colliderLayer)) ||
           (side <= c_alongSurface && !isVolume && layer <= colliderLayer);
}

FORCE_INLINE bool edgeComesThrough(const LineFaceScene* scene, int vertex, int other, MovingFace face, int4 corners,
                                   float3* faceMotion)
{
    float3 weights;
    float side;
    if (other < 0 ||
        !chordComesThrough(face.current, face.past, scene->currentPosition[vertex].xyz,
                           scene->currentPosition[other].xyz, scene->pastPosition[vertex].xyz,
                           scene->pastPosition[other].xyz, &weights, &side) ||
        !meetsSide(scene, vertex, corners.x, side))
        return false;
    *faceMotion = interpolate(face.current, weights) - interpolate(face.past, weights);
    return true;
}

FORCE_INLINE bool cornerComesThrough(const LineFaceScene* scene, int vertex, int corner, Triangle fan, Triangle pastFan,
                                     float3* faceMotion)
{
    const float3 point = scene->currentPosition[corner].xyz, pastPoint = scene->pastPosition[corner].xyz;
    float side;
    if (!pointComesThrough(fan, pastFan, point, pastPoint, scene->vertNormal[corner].xyz, &side) ||
        !meetsSide(scene, vertex, corner, side))
        return false;
    *faceMotion = point - pastPoint;
    return true;
}

/// Whether a face of another object came through one of the vertex's edges in this step, or one of its corners
/// through one of the vertex's triangles, from a side that the layers let the vertex meet. `faceMotion` gets that
/// face's motion over the step where it came through.
FORCE_INLINE bool findFaceThroughFan(const LineFaceScene* scene, const LineFaceQuery* query, int* stack,
                                     float3* faceMotion)
{
    const int v = query->vertex;
    const int first = scene->fans.firstOfVertex[v], end = scene->fans.firstOfVertex[v + 1];
    if (first == end)
        return false;
    const Box reach = fanReach(scene, v);
    PairWalk walk = beginPairWalk(scene->faceTree, stack);
    for (int leaf; (leaf = nextPairLeaf(&walk, reach));) {
        const int4 corners = scene->findices[leafItem(scene->faceTree, leaf)];
        if (decodeObjectID(corners.w) == query->object)
            continue;
        const MovingFace face = {loadTriangle(scene->currentPosition, corners.xyz),
                                 loadTriangle(scene->pastPosition, corners.xyz)};
        if (!hasArea(face.current) || !hasArea(face.past))
            continue;
        for (int slot = first; slot < end; ++slot) {
            const int2 others = otherCorners(scene, v, slot);
            if (edgeComesThrough(scene, v, others.x, face, corners, faceMotion) ||
                edgeComesThrough(scene, v, others.y, face, corners, faceMotion))
                return true;
            if (others.x < 0 || others.y < 0)
                continue;
            const int3 fanCorners = (int3)(v, others.x, others.y);
            const Triangle fan = loadTriangle(scene->currentPosition, fanCorners);
            const Triangle pastFan = loadTriangle(scene->pastPosition, fanCorners);
            if (hasArea(fan) && hasArea(pastFan) &&
                (cornerComesThrough(scene, v, corners.x, fan, pastFan, faceMotion) ||
                 cornerComesThrough(scene, v, corners.y, fan, pastFan, faceMotion) ||
                 cornerComesThrough(scene, v, corners.z, fan, pastFan, faceMotion)))
                return true;
        }
    }
    return false;
}

__kernel void LineFaceCollide(
    int numSimVerts, int leafOffset, __global const float4* currentPosition, __global const float4* pastPosition,
    __global const float4* velocity, __global float4* resultPosition, __global float4* resultVelocity,
    __global const float* collisionOffset, __global const float* frictionA, __global const float4* vertNormal,
    __global const float4* vertNormalPast, __global const float* vertMass, __global const int* simIndex,
    __global const float* weight, __global const float* vertSphereRadius, __global const int* collisionLayer,
    __global const int* vertObjectIds, __global const int4* findices, __global const float* faceCollisionOffset,
    __global const float4* nodesMinLeft, __global const float4* nodesMaxRight, __global const int2* childIndicies,
    __global const int* k_visFlags, __global const int* d_surfaceType, __global int* d_collidedLastUpdate,
    __global const int* attachedFaceOffsets, __global const int* attachedFaceIndicies, __global float4* d_contactNormal,
    __global const float4* latticeRest, __global int* d_contactKinds, __global float4* d_ownContactChange)
{
    if (get_global_id(0) >= numSimVerts)
        return;
    const int v = simIndex[get_global_id(0)];
    if (!testCanCollide(k_visFlags[v]))
        return;

    const Tree faceTree = {leafOffset, nodesMinLeft, nodesMaxRight, childIndicies};
    const FanTable fans = {attachedFaceOffsets, attachedFaceIndicies};
    const LineFaceScene scene = {
        currentPosition, pastPosition,  vertNormal, vertNormalPast,      frictionA,  vertSphereRadius,
        collisionLayer,  d_surfaceType, findices,   faceCollisionOffset, k_visFlags, latticeRest,
        faceTree,        fans};
    const bool isOnVolume = isVolumeSurface(d_surfaceType[v]);
    LineFaceQuery query = {.reach = boxGrown(sweptBox(v, currentPosition, pastPosition), collisionOffset[v]),
                           .vertex = v,
                           .object = vertObjectIds[v],
                           .offset = collisionOffset[v],
                           .inelastic = isOnVolume};
    loadSphere(&scene, v, &query.sphere);
    const bool canSelfCollide = testCanSelfCollide(k_visFlags[v]);

    int stack[TREE_STACK_SIZE];
    float3 push = (float3)(0.0f);
    const bool isPushed = canSelfCollide && !isOnVolume && findSelfPush(&scene, &query, stack, &push);
    query.sphere.current += push;
    LineHit response = {query.sphere.current, normalizeF3(push) * lengthF3(velocity[v].xyz), MAXFLOAT};
    float3 ownMove;
    const int kinds = findCrossing(&scene, &query, canSelfCollide && isOnVolume, stack, &response, &ownMove);
    // The corners of such an edge or triangle all see it alike, so all stay where they began, moving only with the
    // face that came through. A volume's skin rides on its cells, which holding it would not stop.
    float3 faceMotion;
    if (weight[v] > 0.0f && !isOnVolume && findFaceThroughFan(&scene, &query, stack, &faceMotion))
        response = (LineHit){pastPosition[v].xyz + faceMotion, faceMotion, 0.0f};

    if (isPushed || response.distance < MAXFLOAT) {
        resultPosition[v] = (float4)(response.position, 0.0f);
        resultVelocity[v] = (float4)(response.velocity, 0.0f);
        if (isOnVolume) {
            d_contactKinds[v] |= kinds << CK_STEP_SHIFT;
            d_ownContactChange[v].xyz += ownMove;
        }
        if (kinds != CK_OWN_OBJECT) {
            d_collidedLastUpdate[v] = 1;
            if (isOnVolume)
                d_contactNormal[v] = withContacts(d_contactNormal[v], response.normal, response.friction);
        }
    }
}
