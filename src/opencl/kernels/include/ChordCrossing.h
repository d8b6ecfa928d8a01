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

/// An edge that passes through a face at the end of the step and did not at its start. The result is 1 when the edge
/// came from the face's front, -1 from its back, and 0 when it did not come through. `crossing` gets the weights of
/// the point of the face that the edge passes.
FORCE_INLINE int chordComesThrough(Triangle face, Triangle pastFace, float3 start, float3 end, float3 pastStart,
                                   float3 pastEnd, float3* crossing)
{
    const float4 now = segmentCrossing(face, start, end);
    if (now.w < 0.0f || segmentCrossing(pastFace, pastStart, pastEnd).w >= 0.0f)
        return 0;
    *crossing = now.xyz;
    // The side that the point of the edge now in the face was on before.
    const float height = dotF3(pastStart + now.w * (pastEnd - pastStart) - pastFace.a, areaNormal(pastFace));
    return height > 0.0f ? 1 : (height < 0.0f ? -1 : 0);
}

/// A point that passes through a moving triangle in the step, taking both as moving straight. The result is 1 when
/// the triangle met the point moving against `side`, a direction at the point, -1 when moving along it, and 0 when the
/// point did not come through.
FORCE_INLINE int pointComesThrough(Triangle face, Triangle pastFace, float3 point, float3 pastPoint, float3 side)
{
    const float startHeight = dotF3(pastPoint - pastFace.a, areaNormal(pastFace));
    const float endHeight = dotF3(point - face.a, areaNormal(face));
    if (!((startHeight > 0.0f && endHeight < 0.0f) || (startHeight < 0.0f && endHeight > 0.0f)))
        return 0;
    const float share = startHeight / (startHeight - endHeight);
    const Triangle then = {mix(pastFace.a, face.a, share), mix(pastFace.b, face.b, share),
                           mix(pastFace.c, face.c, share)};
    const float3 weights = getBarycentric(then, mix(pastPoint, point, share));
    if (!isInsideTriangle(weights))
        return 0;
    const float3 motion = interpolate(face, weights) - interpolate(pastFace, weights) - (point - pastPoint);
    const float along = dotF3(motion, side);
    return along < 0.0f ? 1 : (along > 0.0f ? -1 : 0);
}

#endif
