// The push of a fan. It blows along `direction` through a cylinder with soft edges, on both sides of its plane:
//
//        plane |<-- falloffBegin -->|<-- falloffLength -->|
//              |. . . . . . . . . . . . . . . . . . . . . .   radiusFalloff
//              |--------------------+                     .
//     position o==> direction       |                     .   radius
//
// Follows kyccdfunctions, whose geometry it uses.

typedef struct {
    float radius, radiusFalloff, strength, falloffBegin, falloffLength;
    float3 direction, position;
} Fan;

/// 1 up to `begin`, then down to 0 over `length`. Not for a distance beyond that.
FORCE_INLINE float fade(float distance, float begin, float length)
{
    return distance > begin ? 1.0f - (distance - begin) / length : 1.0f;
}

/// `onPlane` is the point's foot on the fan's plane.
FORCE_INLINE float fanStrengthAt(Fan fan, float3 point, float3 onPlane)
{
    const float radial = lengthF3(fan.position - onPlane);
    const float axial = lengthF3(onPlane - point);
    if (radial > fan.radius + fan.radiusFalloff || axial > fan.falloffBegin + fan.falloffLength)
        return 0.0f;
    return fan.strength * fade(radial, fan.radius, fan.radiusFalloff) *
           fade(axial, fan.falloffBegin, fan.falloffLength);
}

/// The slab test. A ray parallel to an axis gives infinities and NaN, which `fmin` and `fmax` pass over.
FORCE_INLINE bool rayBoxInterection(float3 lower, float3 upper, float3 origin, float3 inverseDirection)
{
    const float3 t1 = (lower - origin) * inverseDirection;
    const float3 t2 = (upper - origin) * inverseDirection;
    const float3 enter = fmin(t1, t2);
    const float3 leave = fmax(t1, t2);
    return fmin(fmin(leave.x, leave.y), leave.z) > fmax(fmax(fmax(enter.x, enter.y), enter.z), 0.0f);
}

/// Whether a face lies between the fan's plane and `point`. The point's own faces do not count, as the segment ends
/// in their plane, and so a tree without inner nodes, of no face or one, shelters nothing.
FORCE_INLINE bool isSheltered(Fan fan, float3 point, float3 onPlane, Tree faceTree, __global const int4* findices,
                              __global const float4* positions)
{
    if (faceTree.leafOffset < 1)
        return false;
    const Box path = boxGrown(boxOf(point, onPlane), 2.0f * c_smallOffset);
    const float3 inverseDirection = 1.0f / fan.direction;

    // Not one of the common walks: for a slanting wind, the ray prunes far more than the path's box does.
    int stack[TREE_STACK_SIZE];
    int size = 0;
    stack[size++] = faceTree.childIndicies[0].x;
    stack[size++] = faceTree.childIndicies[0].y;
    while (size > 0) {
        const int node = stack[--size];
        if (!nodeOverlaps(faceTree, node, path) ||
            !rayBoxInterection(faceTree.nodesMinLeft[node].xyz, faceTree.nodesMaxRight[node].xyz, onPlane,
                               inverseDirection))
            continue;
        if (node < faceTree.leafOffset) {
            stack[size++] = faceTree.childIndicies[node].x;
            stack[size++] = faceTree.childIndicies[node].y;
            continue;
        }
        const int4 face = findices[leafItem(faceTree, node)];
        if (segment_triangle_intersection(c_smallOffset, point, onPlane, positions[face.x].xyz, positions[face.y].xyz,
                                          positions[face.z].xyz, false, false))
            return true;
    }
    return false;
}

/// The share of the area around a vertex that faces the wind: 1 head-on, 0 edge-on or without faces.
FORCE_INLINE float facingShare(Fan fan, float3 point, __global const int2* pairs, int pairCount,
                               __global const float4* positions)
{
    const float smallestArea = 1e-5f;
    float area = 0.0f;
    float shadowArea = 0.0f;
    for (int k = 0; k < pairCount; ++k) {
        const float3 areaNormal = 0.5f * triangleNormal(point, positions[pairs[k].x].xyz, positions[pairs[k].y].xyz);
        area += lengthF3(areaNormal);
        shadowArea += fabs(dotF3(areaNormal, fan.direction));
    }
    return area < smallestArea ? 0.0f : shadowArea / area;
}
