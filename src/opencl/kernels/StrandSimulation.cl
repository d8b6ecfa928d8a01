// Kernels of the strand solver. The hair dispatcher binds their parameters by name, from the factory's argument tables.

__kernel void IntegrationAndGlobalShapeConstraints(__constant struct strandSimParameters* cb,
                                                   __global float4* g_HairVertexPositions,
                                                   __global float4* g_HairVertexPositionsPrev,
                                                   __global float4* g_HairVertexPositionsPrevPrev,
                                                   __global const float4* g_InitialHairPositions)
{
    const int vertex = get_global_id(0);
    if (vertex < cb->g_Counts.z * cb->g_Counts.w)
        IntegrateStrandVertex(cb, vertex, g_HairVertexPositions, g_HairVertexPositionsPrev,
                              g_HairVertexPositionsPrevPrev, g_InitialHairPositions);
}

__kernel void VelocityShockPropagation(__constant struct strandSimParameters* cb,
                                       __global float4* g_HairVertexPositions,
                                       __global float4* g_HairVertexPositionsPrev,
                                       __global const float4* g_HairVertexPositionsPrevPrev,
                                       __global const float* g_HairRestLengthSRV)
{
    const int strand = get_global_id(0);
    if (strand < cb->g_Counts.w)
        PropagateVelocityShock(cb, strand, g_HairVertexPositions, g_HairVertexPositionsPrev,
                               g_HairVertexPositionsPrevPrev);
}

/// Until CalcTangent ends the pass, the start of the tangent buffer holds one root rotation a strand.
__kernel void LocalShapeConstraints(__constant struct strandSimParameters* cb, __global float4* g_HairVertexPositions,
                                    __global const float4* g_HairVertexTangents,
                                    __global const float4* g_GlobalRotations,
                                    __global const float4* g_HairRefVecsInLocalFrame,
                                    __global const float* g_HairRestLengthSRV)
{
    const int strand = get_global_id(0);
    if (strand < cb->g_Counts.w)
        ConstrainLocalShape(cb, strand, g_HairVertexPositions, g_HairVertexTangents, g_GlobalRotations,
                            g_HairRefVecsInLocalFrame);
}

/// Lengths only: wind and collisions reach the strands through the cloth solver.
__kernel void LengthConstriantsWindAndCollision(__constant struct strandSimParameters* cb, int increment_offset,
                                                __global float4* g_HairVertexPositions,
                                                __global const float* g_HairRestLengthSRV)
{
    const int item = get_global_id(0);
    if (item < LengthSegmentsPerStrand(cb->g_Counts.z) * cb->g_Counts.w)
        ConstrainSegmentLength(cb, item, increment_offset, g_HairVertexPositions, g_HairRestLengthSRV);
}

__kernel void CalcTangent(__constant struct strandSimParameters* cb, __global const float4* g_HairVertexPositions,
                          __global float4* g_HairVertexTangents)
{
    const int vertex = get_global_id(0);
    if (vertex < cb->g_Counts.z * cb->g_Counts.w)
        g_HairVertexTangents[vertex] =
            withW(StrandTangent(cb->g_Counts.z, vertex, g_HairVertexPositions), g_HairVertexTangents[vertex].w);
}

/// Takes each strand's target shape and root rotation for sub-frame `iteration` from the driving geometry.
__kernel void UpdateStrandsFromUnsimulated(int strandCount, int numVerticesPerStrand, int vStart, float iteration,
                                           float totalIterations, __global const float4* basePositions,
                                           __global const float4* interpolatedPositions,
                                           __global float4* initialPositions, __global const float4* pastRootRotations,
                                           __global const float4* rootRotations, __global float4* rotations)
{
#ifdef SKIP_BONE_TRANSFORM
    const int strand = get_global_id(0);
    if (strand >= strandCount)
        return;

    rotations[strand] = BlendQuaternions(pastRootRotations[strand], rootRotations[strand], iteration / totalIterations);
    const int root = strand * numVerticesPerStrand;
    // The driving geometry gives the place; w, which tells pinned points from padding, stays the strand's own.
    for (int i = root; i < root + numVerticesPerStrand; ++i)
        initialPositions[i] = withW(xyz(interpolatedPositions[vStart + i]), initialPositions[i].w);
#endif
}

/// Where a strand's root lies on a mesh of unshared triangle corners.
struct HairToTriangleMapping {
    int meshIndex;
    int triangleIndex;
    float3 barycentric;
    int reserved;
};

struct Transforms {
    struct StrandMatrix transform;
    float4 quaternion;
};

/// Rigid motion of each strand's root from the undeformed to the deformed mesh. A run computes its root rotations on
/// the host instead, so the factory makes no kernel of this.
__kernel void GenerateTransforms(__constant struct strandSimParameters* cb, __global const float4* g_MeshVertices,
                                 __global const float4* g_TransformedVerts,
                                 __global const float4* g_InitialHairPositions,
                                 __global const struct HairToTriangleMapping* g_HairToMeshMapping,
                                 __global struct Transforms* g_Transforms)
{
    const int strand = get_global_id(0);
    if (strand >= cb->g_Counts.w)
        return;

    const struct HairToTriangleMapping mapping = g_HairToMeshMapping[strand];
    __global const float4* p = g_MeshVertices + 3 * mapping.triangleIndex;
    __global const float4* q = g_TransformedVerts + 3 * mapping.triangleIndex;
    const float4 root = q[0] * mapping.barycentric.x + q[1] * mapping.barycentric.y + q[2] * mapping.barycentric.z;
    const struct StrandMatrix transform =
        TriBaseToSkinnedMatrix(xyz(p[0]), xyz(p[1]), xyz(p[2]), xyz(q[0]), xyz(q[1]), xyz(q[2]), xyz(root),
                               xyz(g_InitialHairPositions[strand * cb->g_Counts.z]));
    g_Transforms[strand].transform = transform;
    g_Transforms[strand].quaternion = MakeQuaternion_from_matrix(transform);
}
