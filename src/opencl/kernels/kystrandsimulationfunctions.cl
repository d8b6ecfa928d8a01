// Mathematics of the strand solver, shared by its kernels and by the host code that prepares their rest state.
//
// All strands of one object have the same even number of vertices and lie one after the other, root first:
//
//     root
//      o---o---*---*---*...x...x       o  pinned to the scalp (w = 0)     x  padding of a short strand (w <= 0)
//      0   1   2   3   4   5   6       *  movable (w > 0)
//
// Lengths are centimetres; quaternions are (x, y, z, w). A "pass" is one run of all the strand kernels.

#ifndef __OPENCL_VERSION__
#pragma once
#include "opencl/HairKernelArguments.h"
#include "opencl/kernels/kyopencldefines.h"
#define STRAND_MAX_NUM_BONES hairMaxBoneCount
namespace KyMobrixSimulation::StrandFunctions {
using namespace DeviceBuiltins;
#else
static inline float3 xyz(float4 v)
{
    return v.xyz;
}

static inline float4 withW(float3 v, float w)
{
    return (float4)(v, w);
}
#endif

/// Vertices at the start of every strand that follow the scalp and are never simulated.
#define STRAND_PINNED_VERTICES 2

/// The 400-byte constant block of one strand object.
struct strandSimParameters {
    float4 g_Wind;        ///< unused: wind comes from the cloth solver
    float4 g_Wind1;       ///< local tip stiffness, local stiffness bias, local stiffness gain, stretch stiffness
    float4 g_Wind2;       ///< unused
    float4 g_Wind3;       ///< unused
    float4 g_Shape;       ///< damping, local root stiffness, global stiffness, global range
    float4 g_GravTimeTip; ///< gravity along -y in cm/s^2, seconds per pass, tip separation
    int4 g_SimInts;       ///< length iterations, local iterations, collision flag
    int4 g_Counts;        ///< strands per work group, follow hairs per guide, vertices per strand, strands
    float4 g_VSP;         ///< velocity shock propagation: coefficient, acceleration threshold in cm per pass^2
    /// Four rows a bone. Not float16, whose 64-byte alignment would pad the block.
    float4 g_BoneSkinningMatrix[4 * STRAND_MAX_NUM_BONES];
};

/// The four bones that carry a strand.
struct BoneSkinningData {
    float4 boneIndex;
    float4 boneWeight;
};

/// Affine transform of row vectors, m[row][column]; the last row is the translation.
struct StrandMatrix {
    float m[4][4];
};

// ---- Vectors ----

static inline float2 makeFloat2(float x, float y)
{
    const float2 v = {x, y};
    return v;
}

static inline float3 makeFloat3(float x, float y, float z)
{
    const float3 v = {x, y, z};
    return v;
}

static inline float4 makeFloat4(float x, float y, float z, float w)
{
    const float4 v = {x, y, z, w};
    return v;
}

/// Zero for a zero vector: padding and doubled points make zero segments in every pass.
static inline float3 NormalizeOrZero(float3 v)
{
    const float squaredLength = dot(v, v);
    return squaredLength > 1e-30f ? v / sqrt(squaredLength) : makeFloat3(0.0f, 0.0f, 0.0f);
}

static inline bool IsMovable(float4 vertex)
{
    return vertex.w > 0.0f;
}

// ---- Quaternions ----

static inline float4 IdentityQuaternion(void)
{
    return makeFloat4(0.0f, 0.0f, 0.0f, 1.0f);
}

/// Rotation by `angle` radians about a unit axis.
static inline float4 MakeQuaternion(float angle, float3 axis)
{
    return withW(axis * sin(0.5f * angle), cos(0.5f * angle));
}

static inline float3 MultQuaternionAndVector(float4 q, float3 v)
{
    const float3 uv = cross(xyz(q), v);
    return v + uv * (2.0f * q.w) + cross(xyz(q), uv) * 2.0f;
}

/// Hamilton product: turns by `b`, then by `a`.
static inline float4 MultQuaternionAndQuaternion(float4 a, float4 b)
{
    return withW(xyz(b) * a.w + xyz(a) * b.w + cross(xyz(a), xyz(b)), a.w * b.w - dot(xyz(a), xyz(b)));
}

/// The identity for a quaternion too short to invert.
static inline float4 InverseQuaternion(float4 q)
{
    const float squaredLength = dot(q, q);
    if (squaredLength < 0.001f)
        return IdentityQuaternion();
    return makeFloat4(-q.x, -q.y, -q.z, q.w) / squaredLength;
}

static inline float4 NormalizeQuaternion(float4 q)
{
    const float squaredLength = dot(q, q);
    return squaredLength < 1e-10f ? withW(xyz(q), 1.0f) : q / sqrt(squaredLength);
}

/// Blend along the shorter arc: q and -q are one rotation, and a turning root changes from one to the other.
static inline float4 BlendQuaternions(float4 from, float4 to, float t)
{
    const float4 nearer = dot(from, to) < 0.0f ? to * -1.0f : to;
    return NormalizeQuaternion(from + (nearer - from) * t);
}

/// Shortest rotation of `u` onto `v`; the identity when either is zero.
static inline float4 QuatFromTwoUnitVectors(float3 u, float3 v)
{
    const float r = 1.0f + dot(u, v);
    if (r >= 1e-7f)
        return NormalizeQuaternion(withW(cross(u, v), r));
    return NormalizeQuaternion(fabs(u.x) > fabs(u.z) ? makeFloat4(-u.y, u.x, 0.0f, 0.0f)
                                                     : makeFloat4(0.0f, -u.z, u.y, 0.0f));
}

/// Quaternion of the upper 3 x 3 part read as a rotation of *column* vectors.
static inline float4 MakeQuaternion_from_matrix(struct StrandMatrix a)
{
    const float trace = a.m[0][0] + a.m[1][1] + a.m[2][2];
    if (trace >= 0.0f) {
        const float s = sqrt(trace + 1.0f);
        const float3 skew = makeFloat3(a.m[2][1] - a.m[1][2], a.m[0][2] - a.m[2][0], a.m[1][0] - a.m[0][1]);
        return withW(skew * (0.5f / s), 0.5f * s);
    }

    int i = a.m[1][1] > a.m[0][0] ? 1 : 0;
    if (a.m[2][2] > a.m[i][i])
        i = 2;
    const int j = (i + 1) % 3;
    const int k = (i + 2) % 3;
    const float s = sqrt(a.m[i][i] - (a.m[j][j] + a.m[k][k]) + 1.0f);
    const float scale = 0.5f / s;
    float q[3];
    q[i] = 0.5f * s;
    q[j] = (a.m[i][j] + a.m[j][i]) * scale;
    q[k] = (a.m[i][k] + a.m[k][i]) * scale;
    return makeFloat4(q[0], q[1], q[2], (a.m[k][j] - a.m[j][k]) * scale);
}

// ---- Matrices and frames ----

static inline struct StrandMatrix MatrixFromRows(float3 x, float3 y, float3 z, float3 origin)
{
    const struct StrandMatrix result = {
        {{x.x, x.y, x.z, 0.0f}, {y.x, y.y, y.z, 0.0f}, {z.x, z.y, z.z, 0.0f}, {origin.x, origin.y, origin.z, 1.0f}}};
    return result;
}

static inline float3 MatrixRow(struct StrandMatrix a, int row)
{
    return makeFloat3(a.m[row][0], a.m[row][1], a.m[row][2]);
}

static inline struct StrandMatrix TransposeMatrix(struct StrandMatrix a)
{
    struct StrandMatrix result;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            result.m[row][column] = a.m[column][row];
    return result;
}

static inline float3 TransformDirection(float3 v, struct StrandMatrix a)
{
    return MatrixRow(a, 0) * v.x + MatrixRow(a, 1) * v.y + MatrixRow(a, 2) * v.z;
}

/// Applies `a`, then `b`.
static inline struct StrandMatrix MultiplyMatrices(struct StrandMatrix a, struct StrandMatrix b)
{
    return MatrixFromRows(TransformDirection(MatrixRow(a, 0), b), TransformDirection(MatrixRow(a, 1), b),
                          TransformDirection(MatrixRow(a, 2), b),
                          TransformDirection(MatrixRow(a, 3), b) + MatrixRow(b, 3));
}

/// Rows tangent, normal and binormal of a triangle.
static inline struct StrandMatrix TriangleFrame(float3 c1, float3 c2, float3 c3)
{
    const float3 tangent = NormalizeOrZero(c1 - c3);
    const float3 normal = NormalizeOrZero(cross(tangent, c2 - c3));
    return MatrixFromRows(tangent, normal, NormalizeOrZero(cross(normal, tangent)), makeFloat3(0.0f, 0.0f, 0.0f));
}

/// Rigid transform that turns triangle p like triangle q and carries `initialPos` to `tfmPos`.
static inline struct StrandMatrix TriBaseToSkinnedMatrix(float3 p1, float3 p2, float3 p3, float3 q1, float3 q2,
                                                         float3 q3, float3 tfmPos, float3 initialPos)
{
    const struct StrandMatrix turn =
        MultiplyMatrices(TransposeMatrix(TriangleFrame(p1, p2, p3)), TriangleFrame(q1, q2, q3));
    return MatrixFromRows(MatrixRow(turn, 0), MatrixRow(turn, 1), MatrixRow(turn, 2),
                          tfmPos - TransformDirection(initialPos, turn));
}

/// Quaternion of TriBaseToSkinnedMatrix. That matrix acts on rows and the conversion reads columns, so the result
/// turns triangle q back into triangle p.
static inline float4 CalcTriBaseToSkinnedTransform(float3 p1, float3 p2, float3 p3, float3 q1, float3 q2, float3 q3,
                                                   float3 tfmPos, float3 initialPos)
{
    return MakeQuaternion_from_matrix(TriBaseToSkinnedMatrix(p1, p2, p3, q1, q2, q3, tfmPos, initialPos));
}

/// Every vertex has a frame whose x axis lies along the segment that arrives at it. Returns the frame after `frame`,
/// for a segment given in the coordinates of `frame`. A segment without a clear axis to turn about (zero, straight
/// on or straight back) carries the frame over.
static inline float4 NextStrandFrame(float4 frame, float3 localSegment)
{
    const float3 direction = NormalizeOrZero(localSegment);
    const float3 axis = makeFloat3(0.0f, -direction.z, direction.y);
    if (1.0f - direction.x < 1e-5f || dot(axis, axis) < 1e-6f)
        return frame;
    // (sin a * n, 1 + cos a) is a multiple of (sin(a/2) * n, cos(a/2)), which spares the trigonometry.
    return MultQuaternionAndQuaternion(frame, NormalizeQuaternion(withW(axis, 1.0f + direction.x)));
}

// ---- Stiffness along a strand ----

/// Bends the ramp t in [0, 1]; a bias of 0.5 leaves it straight and a bias of 0 flattens it to 0.
static inline float GetBias(float t, float bias)
{
    return bias > 1e-5f ? t / ((1.0f / bias - 2.0f) * (1.0f - t) + 1.0f) : 0.0f;
}

static inline float GetGain(float t, float gain)
{
    return t < 0.5f ? GetBias(2.0f * t, gain) * 0.5f : GetBias(2.0f * t - 1.0f, 1.0f - gain) * 0.5f + 0.5f;
}

static inline float GetBiasAndGain(float t, float bias, float gain)
{
    return GetGain(GetBias(t, bias), gain);
}

/// Share of the local shape error that each end of a segment takes, at t from 0 (root) to 1 (tip). Below one half,
/// or the two ends together would overshoot.
static inline float LocalShapeStiffness(__constant struct strandSimParameters* cb, float t)
{
    const float root = 0.5f * fmin(cb->g_Shape.y, 0.95f);
    const float tip = 0.5f * fmin(cb->g_Wind1.x, 0.95f);
    const float blend = GetBiasAndGain(t, cb->g_Wind1.y, cb->g_Wind1.z);
    return (1.0f - blend) * root + blend * tip;
}

// ---- The steps of a pass ----

/// Verlet step with gravity; `damping` is the share of the velocity lost in a pass.
static inline float4 Integrate(__constant struct strandSimParameters* cb, float4 current, float4 old, float damping)
{
    const float timeStep = cb->g_GravTimeTip.y;
    const float3 fall = makeFloat3(0.0f, -cb->g_GravTimeTip.x * timeStep * timeStep, 0.0f);
    return withW(xyz(current) + ((xyz(current) - xyz(old)) * (1.0f - damping) + fall), current.w);
}

/// Moves a free vertex and pulls it towards its unsimulated place; puts any other vertex right there.
static inline void IntegrateStrandVertex(__constant struct strandSimParameters* cb, int vertex,
                                         __global float4* positions, __global float4* previous,
                                         __global float4* beforePrevious, __global const float4* initialPositions)
{
    const int verticesPerStrand = cb->g_Counts.z;
    const float globalStiffness = cb->g_Shape.z;
    const float4 initial = initialPositions[vertex];
    const float4 current = positions[vertex];
    const float4 old = previous[vertex];

    float4 next = IsMovable(current) ? Integrate(cb, current, old, cb->g_Shape.x) : initial;
    const bool inGlobalRange = (float)(vertex % verticesPerStrand) < cb->g_Shape.w * (float)verticesPerStrand;
    if (globalStiffness > 0.0f && inGlobalRange && IsMovable(next))
        next = withW(xyz(next) + (xyz(initial) - xyz(next)) * globalStiffness, next.w);

    beforePrevious[vertex] = old;
    previous[vertex] = current;
    positions[vertex] = next;
}

static inline float4 BlendTowardsRigidMotion(float4 vertex, float4 rotation, float3 translation, float share)
{
    const float3 moved = MultQuaternionAndVector(rotation, xyz(vertex)) + translation;
    return withW(xyz(vertex) * (1.0f - share) + moved * share, vertex.w);
}

/// Carries a share of the root segment's motion to the rest of the strand without adding velocity, and all of it
/// when the root is jerked, so that a fast head does not stretch its hair.
static inline void PropagateVelocityShock(__constant struct strandSimParameters* cb, int strand,
                                          __global float4* positions, __global float4* previous,
                                          __global const float4* beforePrevious)
{
    const int root = strand * cb->g_Counts.z;
    const float4 acceleration = positions[root + 1] - previous[root + 1] * 2.0f + beforePrevious[root + 1];
    const float share = sqrt(dot(acceleration, acceleration)) > cb->g_VSP.y ? 1.0f : cb->g_VSP.x;
    if (share == 0.0f)
        return;

    const float4 rotation = QuatFromTwoUnitVectors(NormalizeOrZero(xyz(previous[root + 1] - previous[root])),
                                                   NormalizeOrZero(xyz(positions[root + 1] - positions[root])));
    const float3 translation = xyz(positions[root]) - MultQuaternionAndVector(rotation, xyz(previous[root]));
    for (int i = root + STRAND_PINNED_VERTICES; i < root + cb->g_Counts.z; ++i) {
        positions[i] = BlendTowardsRigidMotion(positions[i], rotation, translation, share);
        previous[i] = BlendTowardsRigidMotion(previous[i], rotation, translation, share);
    }
}

/// Walks from root to tip and pulls every segment towards its rest direction in the frame of the one before it.
static inline void ConstrainLocalShape(__constant struct strandSimParameters* cb, int strand,
                                       __global float4* positions, __global const float4* rootRotations,
                                       __global const float4* restFrames, __global const float4* referenceVectors)
{
    const int verticesPerStrand = cb->g_Counts.z;
    const int root = strand * verticesPerStrand;
    const float blendStep = 1.0f / (float)(verticesPerStrand - 1);
    const float4 rootRotation = rootRotations[strand];
    float4 frame = restFrames[root];
    float4 vertex = positions[root + 1];

    for (int k = 1; k < verticesPerStrand - 1; ++k) {
        const int i = root + k;
        const float4 worldFrame = MultQuaternionAndQuaternion(rootRotation, frame);
        const float3 reference = xyz(referenceVectors[i + 1]);
        float4 next = positions[i + 1];

        if (IsMovable(next)) {
            const float3 error = MultQuaternionAndVector(worldFrame, reference) - xyz(next - vertex);
            const float4 correction = withW(error * LocalShapeStiffness(cb, (float)k * blendStep), 0.0f);
            if (IsMovable(vertex)) {
                vertex = vertex - correction;
                next = next + correction;
            } else {
                next = next + correction * 2.0f;
            }
        }

        // Doubled points open a tiny gap of any direction; the frame must not turn along it.
        if (dot(reference, reference) > 0.0f)
            frame = NextStrandFrame(frame, MultQuaternionAndVector(InverseQuaternion(worldFrame), xyz(next - vertex)));

        positions[i] = vertex;
        positions[i + 1] = next;
        vertex = next;
    }
}

/// Shares of a length correction that the near and the far end take. Padding never pulls on the tip before it.
static inline float2 ConstraintMultiplier(float4 nearEnd, float4 farEnd)
{
    if (!IsMovable(farEnd))
        return makeFloat2(0.0f, 0.0f);
    return IsMovable(nearEnd) ? makeFloat2(0.5f, 0.5f) : makeFloat2(0.0f, 1.0f);
}

static inline void ApplyDistanceConstraint(__global float4* p0, __global float4* p1, float restLength, float stiffness)
{
    const float3 segment = xyz(*p1 - *p0);
    const float4 excess = withW(segment * (1.0f - restLength / fmax(sqrt(dot(segment, segment)), 1e-7f)), 0.0f);
    const float2 shares = ConstraintMultiplier(*p0, *p1);
    *p0 = *p0 + excess * (shares.x * stiffness);
    *p1 = *p1 - excess * (shares.y * stiffness);
}

/// Segments of a strand that one length launch solves.
static inline int LengthSegmentsPerStrand(int verticesPerStrand)
{
    return (verticesPerStrand - STRAND_PINNED_VERTICES) / 2;
}

/// Solves segments (1, 2), (3, 4), ... for offset 0 and (2, 3), (4, 5), ... for offset 1, so that no two work items of
/// a launch share a vertex.
static inline void ConstrainSegmentLength(__constant struct strandSimParameters* cb, int item, int offset,
                                          __global float4* positions, __global const float* restLengths)
{
    const int segments = LengthSegmentsPerStrand(cb->g_Counts.z);
    const int i = item / segments * cb->g_Counts.z + 1 + 2 * (item % segments) + offset;
    ApplyDistanceConstraint(positions + i, positions + i + 1, restLengths[i], cb->g_Wind1.w);
}

static inline bool IsPadding(float4 vertex)
{
    return vertex.w < 0.0f;
}

/// Direction of the segment that leaves a vertex; for a strand's last real vertex, of the one that arrives, since the
/// padding behind a short strand stays where it was set up. Padding itself has no direction.
static inline float3 StrandTangent(int verticesPerStrand, int vertex, __global const float4* positions)
{
    const float3 none = makeFloat3(0.0f, 0.0f, 0.0f);
    const int point = vertex % verticesPerStrand;
    if (IsPadding(positions[vertex]))
        return none;
    const bool isTip = point == verticesPerStrand - 1 || IsPadding(positions[vertex + 1]);
    if (isTip && point == 0)
        return none;
    const int start = isTip ? vertex - 1 : vertex;
    return NormalizeOrZero(xyz(positions[start + 1] - positions[start]));
}

#ifndef __OPENCL_VERSION__
} // namespace KyMobrixSimulation::StrandFunctions
#endif
