// The discrete collision mode. A vertex is pushed out of spheres around the faces of its own cloth, then its way
// through the step is tested against the faces of other objects. Nothing recovers a vertex that got behind a face.

#include "include/ItemFlags.h"
#include "include/LineFaceTest.h"
#include "include/TreeWalk.h"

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
    Tree faceTree;
} LineFaceScene;

typedef struct {
    float3 current;
    float3 past;
    float radius;
} MovingSphere;

/// In centimetres: far more than the rounding of a point in a face's plane, for faces of metres.
#define c_inPlaneTolerance 0.001f

/// Moved back along its normal by `depth`.
FORCE_INLINE Triangle lowered(Triangle face, float depth)
{
    const float3 shift = normalizeF3(areaNormal(face)) * depth;
    return (Triangle){face.a - shift, face.b - shift, face.c - shift};
}

typedef struct {
    MovingSphere sphere;
    Box reach;
    int vertex;
    int object;
    float offset;
} LineFaceQuery;

typedef struct {
    float3 push;
    float count; ///< 1 when the spheres overlap, else all is zero.
    float squaredDistance;
} SphereOverlap;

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

/// Of the overlapping faces in the vertex's object and layer, the one with the nearest centre gives the push.
FORCE_INLINE bool findSelfPush(const LineFaceScene* scene, const LineFaceQuery* query, int* stack, float3* push)
{
    float nearest = MAXFLOAT;
    PairWalk walk = beginPairWalk(scene->faceTree, stack);
    for (int leaf; (leaf = nextPairLeaf(&walk, query->reach));) {
        const int4 face = scene->findices[leafItem(scene->faceTree, leaf)];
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
        if (overlap.count > 0.0f && overlap.squaredDistance < nearest) {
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
    const float friction = 0.5f * (scene->friction[query->vertex] + scene->friction[corners.x]);
    if (!isVolume && layer <= scene->layer[corners.x]) {
        const MovingFace back = {reversed(face.current), reversed(face.past)};
        testLineFace(back, areaNormal(back.current), query->sphere.past, query->sphere.current, friction, 1.0f, 0.0f,
                     nearest);
    }
    if (isVolume || layer >= scene->layer[corners.x]) {
        const MovingFace front = {raised(face.current, loadTriangle(scene->vertNormal, corners), query->offset),
                                  raised(face.past, loadTriangle(scene->vertNormalPast, corners), query->offset)};
        testLineFace(front, areaNormal(front.current), query->sphere.past, query->sphere.current, friction, 1.0f, 0.0f,
                     nearest);
        // One that was already within the offset, in front, is held by the face itself: the raised face lies behind
        // it and would let it sink through. The test is against the face lowered by a little, so that one lying in its
        // plane is in front however its coordinates round, and it ends on the face itself. What rests there does not
        // bounce: a mirror image would throw back all that the step carried it through, however deep.
        const MovingFace held = {lowered(face.current, c_inPlaneTolerance), lowered(face.past, c_inPlaneTolerance)};
        testLineFace(held, areaNormal(held.current), query->sphere.past, query->sphere.current, friction, 0.0f,
                     c_inPlaneTolerance, nearest);
    }
}

FORCE_INLINE void findCrossing(const LineFaceScene* scene, const LineFaceQuery* query, bool meetsOwnFaces, int* stack,
                               LineHit* nearest)
{
    PairWalk walk = beginPairWalk(scene->faceTree, stack);
    for (int leaf; (leaf = nextPairLeaf(&walk, query->reach));) {
        const int4 face = scene->findices[leafItem(scene->faceTree, leaf)];
        if (decodeObjectID(face.w) != query->object || (meetsOwnFaces && !isCornerOf(query->vertex, face)))
            testBothSides(scene, query, face.xyz, nearest);
    }
}

__kernel void
LineFaceCollide(int numSimVerts, int leafOffset, __global const float4* currentPosition,
                __global const float4* pastPosition, __global const float4* velocity, __global float4* resultPosition,
                __global float4* resultVelocity, __global const float* collisionOffset, __global const float* frictionA,
                __global const float4* vertNormal, __global const float4* vertNormalPast,
                __global const float* vertMass, __global const int* simIndex, __global const float* weight,
                __global const float* vertSphereRadius, __global const int* collisionLayer,
                __global const int* vertObjectIds, __global const int4* findices, __global const float4* nodesMinLeft,
                __global const float4* nodesMaxRight, __global const int2* childIndicies,
                __global const int* k_visFlags, __global const int* d_surfaceType, __global int* d_collidedLastUpdate)
{
    if (get_global_id(0) >= numSimVerts)
        return;
    const int v = simIndex[get_global_id(0)];
    if (!testCanCollide(k_visFlags[v]))
        return;

    const Tree faceTree = {leafOffset, nodesMinLeft, nodesMaxRight, childIndicies};
    const LineFaceScene scene = {currentPosition,  pastPosition,   vertNormal,    vertNormalPast, frictionA,
                                 vertSphereRadius, collisionLayer, d_surfaceType, findices,       faceTree};
    LineFaceQuery query = {.reach = boxGrown(sweptBox(v, currentPosition, pastPosition), collisionOffset[v]),
                           .vertex = v,
                           .object = vertObjectIds[v],
                           .offset = collisionOffset[v]};
    loadSphere(&scene, v, &query.sphere);
    const bool canSelfCollide = testCanSelfCollide(k_visFlags[v]);
    const bool isOnVolume = isVolumeSurface(d_surfaceType[v]);

    int stack[TREE_STACK_SIZE];
    float3 push = (float3)(0.0f);
    const bool isPushed = canSelfCollide && !isOnVolume && findSelfPush(&scene, &query, stack, &push);
    query.sphere.current += push;
    LineHit response = {query.sphere.current, normalizeF3(push) * lengthF3(velocity[v].xyz), MAXFLOAT};
    findCrossing(&scene, &query, canSelfCollide && isOnVolume, stack, &response);

    if (isPushed || response.distance < MAXFLOAT) {
        resultPosition[v] = (float4)(response.position, 0.0f);
        resultVelocity[v] = (float4)(response.velocity, 0.0f);
        d_collidedLastUpdate[v] = 1;
    }
}
