// The discrete test: a point's way through the step against one side of a moving face.
//
//        past q        . M   mirror image: where the point ends without friction
//              \     .
//     ---------- H ---L------  face
//                  \  |  (behind)
//                   p   current position
//
// A point of cloth that crosses the face is mirrored to M and drawn toward H by the friction coefficient: with 1 it
// stays at H. This is the one response that does not brake by the rule of Friction.h, because the mode has no
// restitution of its own and the draw toward H is what takes the rebound out of the mirror, as much as the slide; a
// mirror braked along the face alone keeps all of its rebound, and cloth dropped onto a floor bounces on it. An
// inelastic contact instead puts the point at L on the face, straight out from p, and a point that starts within the
// offset lands on the raised face; those brake their slide from H, or from where they began, by the rule, bounded by
// the coefficient times the depth that the face took off. The skin of a volume meets faces inelastically: its cells
// take what its collisions change, and a mirror would hand them a rebound of twice the depth that the lattice's own
// springs pressed the skin in by, which no fall gave them.

#ifndef KY_LINE_FACE_TEST_H
#define KY_LINE_FACE_TEST_H

#include "FaceCoordinates.h"
#include "Friction.h"
#include "InelasticContact.h"

typedef struct {
    Triangle current;
    Triangle past;
} MovingFace;

/// The response to the crossing that is nearest to the point's past position.
typedef struct {
    float3 position;
    float3 velocity;
    float distance; ///< MAXFLOAT while there is none.
    float3 normal;  ///< of the face met, out of the side that the point came from
    float friction; ///< the contact's friction coefficient
} LineHit;

FORCE_INLINE Triangle reversed(Triangle face)
{
    return (Triangle){face.c, face.b, face.a};
}

FORCE_INLINE float3 raisedCorner(float3 corner, float3 vertexNormal, float3 faceNormal, float offset)
{
    return corner + vertexNormal * max(dotF3(vertexNormal, faceNormal * offset), offset);
}

/// Moves the corners out along their vertex normals, so that neighbouring faces stay joined.
FORCE_INLINE Triangle raised(Triangle face, Triangle vertexNormals, float offset)
{
    const float3 normal = normalizeF3(areaNormal(face));
    return (Triangle){raisedCorner(face.a, vertexNormals.a, normal, offset),
                      raisedCorner(face.b, vertexNormals.b, normal, offset),
                      raisedCorner(face.c, vertexNormals.c, normal, offset)};
}

/// Where a contact puts a point `depth` behind a face of unit normal `unitNormal`: onto the face, its slide along the
/// face since `held` braked by friction, and a little in front of the face if `inelastic`.
FORCE_INLINE float3 landingResponse(float3 current, float depth, float3 unitNormal, float3 held, float friction,
                                    bool inelastic)
{
    const float3 landing = current + depth * unitNormal;
    float3 sliding = landing - held;
    sliding -= dotF3(sliding, unitNormal) * unitNormal;
    const float3 landed = landing - frictionBrake(sliding, depth, friction, 1.0f);
    return inelastic ? landed + c_inelasticClearance * unitNormal : landed;
}

/// Tests the side that `normal`, of the length of areaNormal, points out of. Replaces `nearest` by a nearer hit. A way
/// that passes within `slack` times the face's size outside its borders also meets it, so that a way through the edge
/// that two faces share is not missed by both for rounding. An `inelastic` contact puts the point on the face, else
/// it is mirrored through it.
FORCE_INLINE void testLineFaceWithin(MovingFace moving, float3 normal, float3 past, float3 current, float friction,
                                     float slack, bool inelastic, LineHit* nearest)
{
    const Triangle face = moving.current;
    const float depth = dotF3(face.a - current, normal);
    if (!(depth > 0.0f) || !hasArea(moving.past))
        return;

    // Carried along with the face, the past position makes this a test against a face at rest.
    const float3 unitNormal = normalizeF3(normal);
    const float4 coordinates = toFaceCoordinates(moving.past, past);
    const float3 way = interpolate(face, coordinates.xyz) + coordinates.w * unitNormal - current;
    const float span = dotF3(way, normal);
    if (!(depth <= span))
        return;
    const float3 across = crossF3(way, face.a - current);
    const float v = dotF3(face.a - face.c, across);
    const float w = -dotF3(face.a - face.b, across);
    const float margin = slack * span;
    if (v < -margin || v > span + margin || w < -margin || v + w > span + margin)
        return;

    float vs = v / span, ws = w / span;
    if (slack > 0.0f) {
        vs = clamp(vs, 0.0f, 1.0f);
        ws = clamp(ws, 0.0f, 1.0f - vs);
    }
    const float3 weights = (float3)(1.0f - vs - ws, vs, ws);
    const float3 hit = interpolate(face, weights);
    const float size = lengthF3(hit - past);
    if (!(size > 0.0f && size < nearest->distance))
        return;
    const float behind = dotF3(unitNormal, face.a - current);
    const float3 mirrored = current + 2.0f * behind * unitNormal;
    const float3 response = inelastic ? landingResponse(current, behind, unitNormal, hit, friction, true)
                                      : mirrored + friction * (hit - mirrored);
    *nearest =
        (LineHit){response, response - hit + (hit - interpolate(moving.past, weights)), size, unitNormal, friction};
}

/// A point that was already within the offset in front of a face, between the face and its raised copy, has no way
/// into the raised face for testLineFaceWithin to find. If it moved further in, it is put back onto the raised face,
/// and keeps its motion along it but for friction, which brakes its slide from where it began; it gains no speed from
/// the lift. A point that was behind the face itself, or that moves out, is left alone: it may be passing from the
/// back.
FORCE_INLINE void testWithinOffset(MovingFace bare, MovingFace raisedFace, float3 past, float3 current, float friction,
                                   bool inelastic, LineHit* nearest)
{
    const Triangle face = raisedFace.current;
    if (!hasArea(face) || !hasArea(raisedFace.past) || !hasArea(bare.past))
        return;
    const float3 unitNormal = normalizeF3(areaNormal(face));
    const float depth = dotF3(face.a - current, unitNormal);
    const float4 start = toFaceCoordinates(raisedFace.past, past);
    if (!(depth > 0.0f && start.w <= 0.0f && depth > -start.w && isInsideTriangle(start.xyz)) ||
        dotF3(past - bare.past.a, areaNormal(bare.past)) < 0.0f)
        return;
    const float3 landing = current + depth * unitNormal;
    if (!isInsideTriangle(getBarycentric(face, landing)))
        return;

    // Ranked as a hit where the way begins, ahead of any crossing further on.
    const float size = max(-start.w, FLT_MIN);
    if (!(size < nearest->distance))
        return;
    const float3 response =
        landingResponse(current, depth, unitNormal, interpolate(face, start.xyz), friction, inelastic);
    *nearest = (LineHit){response, response - interpolate(raisedFace.past, start.xyz), size, unitNormal, friction};
}

#endif
