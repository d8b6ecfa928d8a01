// The discrete test: a point's way through the step against one side of a moving face.
//
//        past q        . M   mirror image: where the point ends without friction
//              \     .
//     ---------- H ----------  face; with friction 1 the point stays at H
//                  \     (behind)
//                   p   current position

#ifndef KY_LINE_FACE_TEST_H
#define KY_LINE_FACE_TEST_H

#include "FaceCoordinates.h"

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

/// Tests the side that `normal`, of the length of areaNormal, points out of. Replaces `nearest` by a nearer hit. A way
/// that passes within `slack` times the face's size outside its borders also meets it, so that a way through the edge
/// that two faces share is not missed by both for rounding.
FORCE_INLINE void testLineFaceWithin(MovingFace moving, float3 normal, float3 past, float3 current, float friction,
                                     float slack, LineHit* nearest)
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
    const float3 mirrored = current + 2.0f * dotF3(unitNormal, face.a - current) * unitNormal;
    const float3 response = mirrored + friction * (hit - mirrored);
    *nearest = (LineHit){response, response - hit + (hit - interpolate(moving.past, weights)), size, unitNormal};
}

FORCE_INLINE void testLineFace(MovingFace moving, float3 normal, float3 past, float3 current, float friction,
                               LineHit* nearest)
{
    testLineFaceWithin(moving, normal, past, current, friction, 0.0f, nearest);
}

/// A point that was already within the offset in front of a face, between the face and its raised copy, has no way
/// into the raised face for testLineFace to find. If it moved further in, it is put back onto the raised face, and
/// keeps its motion along it but for friction; it gains no speed from the lift. A point that was behind the face
/// itself, or that moves out, is left alone: it may be passing from the back.
FORCE_INLINE void testWithinOffset(MovingFace bare, MovingFace raisedFace, float3 past, float3 current, float friction,
                                   LineHit* nearest)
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
    const float3 held = interpolate(face, start.xyz);
    const float3 response = landing + friction * (held - landing);
    *nearest = (LineHit){response, response - interpolate(raisedFace.past, start.xyz), size, unitNormal};
}

#endif
