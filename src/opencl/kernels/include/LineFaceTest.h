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

/// Tests the side that `normal`, of the length of areaNormal, points out of. Replaces `nearest` by a nearer hit.
/// Without friction the point ends at its mirror image for a `rebound` of 1, and on the face for 0; `lift` moves that
/// end out along the normal.
FORCE_INLINE void testLineFace(MovingFace moving, float3 normal, float3 past, float3 current, float friction,
                               float rebound, float lift, LineHit* nearest)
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
    if (v < 0.0f || v > span || w < 0.0f || v + w > span)
        return;

    const float3 weights = (float3)(1.0f - v / span - w / span, v / span, w / span);
    const float3 hit = interpolate(face, weights);
    const float size = lengthF3(hit - past);
    if (!(size > 0.0f && size < nearest->distance))
        return;
    const float3 mirrored = current + ((1.0f + rebound) * dotF3(unitNormal, face.a - current) + lift) * unitNormal;
    const float3 response = mirrored + friction * (hit - mirrored);
    *nearest = (LineHit){response, response - hit + (hit - interpolate(moving.past, weights)), size};
}

#endif
