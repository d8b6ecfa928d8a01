/// Zero for a vector too short to have a direction, so that degenerate triangles count for nothing.
static inline float4 safeNormal(float4 v)
{
    const float smallestSquare = 1e-7f;
    const float square = dot(v, v);
    return square > smallestSquare ? v * (1.0f / sqrt(square)) : (float4)(0.0f);
}

/// One item a vertex: the mean of the unit normals of its triangles. A vertex without any keeps what it has, which
/// for hair is the tangent.
__kernel void VertNormals(int vertCount, __global float4* vertNormal, __global const int* triPairOffsets,
                          __global const int2* triPairs, __global const float4* positions)
{
    const int i = get_global_id(0);
    if (i >= vertCount)
        return;
    const int first = triPairOffsets[i];
    const int last = triPairOffsets[i + 1];
    if (first == last)
        return;

    const float4 p = positions[i];
    float4 sum = 0.0f;
    for (int k = first; k < last; ++k) {
        const float4 a = positions[triPairs[k].x];
        sum += safeNormal(cross(p - a, positions[triPairs[k].y] - a));
    }
    vertNormal[i] = safeNormal(sum);
}
