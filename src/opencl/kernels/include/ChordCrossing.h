// Where a collider comes through cloth between the cloth's vertices. A vertex's own way can stay clear of a sharp
// feature, a point or a ridge, while the feature comes through an edge or a face of the cloth next to that vertex:
//
//        A . . . . . . B     the edge, clear of the ridge at the start of the step
//             /\
//      A'----/--\----B'      at the end: both ends outside, the edge through the ridge
//           /    \

#ifndef KY_CHORD_CROSSING_H
#define KY_CHORD_CROSSING_H

#include "FaceCoordinates.h"

/// No crossing: a negative share.
#define NO_CROSSING ((float4)(0.0f, 0.0f, 0.0f, -1.0f))

/// Where the segment from `start` to `end` passes through the triangle: in x, y and z the weights of the point in the
/// triangle, in w its share of the way from `start`. An end in the face's plane does not pass through it.
FORCE_INLINE float4 segmentCrossing(Triangle face, float3 start, float3 end)
{
    const float3 normal = areaNormal(face);
    const float startHeight = dotF3(start - face.a, normal);
    const float endHeight = dotF3(end - face.a, normal);
    if (!((startHeight > 0.0f && endHeight < 0.0f) || (startHeight < 0.0f && endHeight > 0.0f)))
        return NO_CROSSING;
    const float share = startHeight / (startHeight - endHeight);
    const float3 weights = getBarycentric(face, start + share * (end - start));
    return isInsideTriangle(weights) ? (float4)(weights, share) : NO_CROSSING;
}

/// Whether an edge passes through a face at the end of the step and did not at its start. `crossing` gets the weights
/// of the point of the face that it passes, and `side` the height of that point of the edge above the face before, in
/// centimetres and positive in front: about zero where the edge came in along the face's plane, over one of its
/// borders.
FORCE_INLINE bool chordComesThrough(Triangle face, Triangle pastFace, float3 start, float3 end, float3 pastStart,
                                    float3 pastEnd, float3* crossing, float* side)
{
    const float4 now = segmentCrossing(face, start, end);
    if (now.w < 0.0f || segmentCrossing(pastFace, pastStart, pastEnd).w >= 0.0f)
        return false;
    *crossing = now.xyz;
    *side = dotF3(pastStart + now.w * (pastEnd - pastStart) - pastFace.a, normalizeF3(areaNormal(pastFace)));
    return true;
}

/// Whether a point passes through a moving triangle in the step, taking both as moving straight. `side` gets the
/// triangle's motion against the point's unit `normal` there, in centimetres: positive when the triangle met the point
/// from the side that the normal points to.
FORCE_INLINE bool pointComesThrough(Triangle face, Triangle pastFace, float3 point, float3 pastPoint, float3 normal,
                                    float* side)
{
    const float startHeight = dotF3(pastPoint - pastFace.a, areaNormal(pastFace));
    const float endHeight = dotF3(point - face.a, areaNormal(face));
    if (!((startHeight > 0.0f && endHeight < 0.0f) || (startHeight < 0.0f && endHeight > 0.0f)))
        return false;
    const float share = startHeight / (startHeight - endHeight);
    const Triangle then = {mix(pastFace.a, face.a, share), mix(pastFace.b, face.b, share),
                           mix(pastFace.c, face.c, share)};
    const float3 weights = getBarycentric(then, mix(pastPoint, point, share));
    if (!isInsideTriangle(weights))
        return false;
    *side = -dotF3(interpolate(face, weights) - interpolate(pastFace, weights) - (point - pastPoint), normal);
    return true;
}

#endif
