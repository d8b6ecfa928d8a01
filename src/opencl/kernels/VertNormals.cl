/// Eight vectors, one in each lane. Normals are computed in every iteration, and in this form all triangles around an
/// ordinary vertex are done at once.
typedef struct {
    float8 x, y, z;
} EightVectors;

/// The vectors from `origin` to eight vertices.
static inline void loadOffsets(EightVectors* offsets, __global const float4* positions, int8 rows, float4 origin)
{
    const float16 lo = (float16)(positions[rows.s0], positions[rows.s1], positions[rows.s2], positions[rows.s3]);
    const float16 hi = (float16)(positions[rows.s4], positions[rows.s5], positions[rows.s6], positions[rows.s7]);
    offsets->x = (float8)(lo.s048c, hi.s048c) - origin.x;
    offsets->y = (float8)(lo.s159d, hi.s159d) - origin.y;
    offsets->z = (float8)(lo.s26ae, hi.s26ae) - origin.z;
}

/// Entries `first` to `first + 7`, where `last` stands in for those beyond it. Written through a pointer, since a
/// returned vector of 16 would take another calling convention on processors without 512-bit registers.
static inline void loadPairs(int16* pairs, __global const int2* entries, int first, int last)
{
    *pairs = (int16)(entries[first], entries[min(first + 1, last)], entries[min(first + 2, last)],
                     entries[min(first + 3, last)], entries[min(first + 4, last)], entries[min(first + 5, last)],
                     entries[min(first + 6, last)], entries[min(first + 7, last)]);
}

static inline float sumOfLanes(float8 v)
{
    const float4 four = v.lo + v.hi;
    const float2 two = four.lo + four.hi;
    return two.x + two.y;
}

/// The unit normal of the first triangle of `pairs` that has one, else zero.
static inline float4 firstFaceNormal(__global const float4* positions, __global const int2* pairs, int first, int end,
                                     float4 origin, float smallestSquare)
{
    for (int k = first; k < end; ++k) {
        const float4 n = cross(positions[pairs[k].y] - origin, positions[pairs[k].x] - origin);
        const float square = dot(n, n);
        if (square > smallestSquare)
            return n * (1.0f / sqrt(square));
    }
    return (float4)(0.0f);
}

/// One item a vertex: the mean of the unit normals of its triangles, of which degenerate ones count for nothing.
/// A vertex without any keeps what it has, which for hair is the tangent.
///
/// When `writeAir` is set, `airNormal` also gets the mean with every triangle turned to face the way of its first
/// one: a normal up to its sign that does not depend on how the triangles are wound, where the plain mean of two
/// triangles wound against each other is nothing. The air acts along it.
__kernel void VertNormals(int vertCount, __global float4* vertNormal, __global float4* airNormal, int writeAir,
                          __global const int* triPairOffsets, __global const int2* triPairs,
                          __global const float4* positions)
{
    const float smallestSquare = 1e-7f;

    const int i = get_global_id(0);
    if (i >= vertCount)
        return;
    const int first = triPairOffsets[i];
    const int end = triPairOffsets[i + 1];
    if (first == end)
        return;

    const float4 origin = positions[i];
    const float4 reference = firstFaceNormal(positions, triPairs, first, end, origin, smallestSquare);
    float4 total = 0.0f;
    float4 turned = 0.0f;
    for (int k = first; k < end; k += 8) {
        int16 pairs;
        loadPairs(&pairs, triPairs, k, end - 1);
        EightVectors a, b;
        loadOffsets(&a, positions, pairs.odd, origin);
        loadOffsets(&b, positions, pairs.even, origin);

        const EightVectors n = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
        const float8 square = n.x * n.x + n.y * n.y + n.z * n.z;
        const int8 counts = (square > smallestSquare) & (k + (int8)(0, 1, 2, 3, 4, 5, 6, 7) < end);
        const float8 toUnit = counts ? 1.0f / sqrt(square) : 0.0f;
        const float8 facing = n.x * reference.x + n.y * reference.y + n.z * reference.z;
        const float8 toTurned = facing < 0.0f ? -toUnit : toUnit;
        total += (float4)(sumOfLanes(n.x * toUnit), sumOfLanes(n.y * toUnit), sumOfLanes(n.z * toUnit), 0.0f);
        turned += (float4)(sumOfLanes(n.x * toTurned), sumOfLanes(n.y * toTurned), sumOfLanes(n.z * toTurned), 0.0f);
    }

    const float square = dot(total, total);
    vertNormal[i] = square > smallestSquare ? total * (1.0f / sqrt(square)) : (float4)(0.0f);
    if (writeAir) {
        const float turnedSquare = dot(turned, turned);
        airNormal[i] = turnedSquare > smallestSquare ? turned * (1.0f / sqrt(turnedSquare)) : (float4)(0.0f);
    }
}
