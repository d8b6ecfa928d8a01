// The force on each simulated cell from the cells, and on an inner one from the pinned vertices, that press into its
// sphere.

#include "include/CellSpring.h"
#include "include/TreeWalk.h"

typedef struct {
    float3 position;
    float3 velocity;
    float stiffness;
    float damping;
} PressedCell;

FORCE_INLINE float3 contactForce(PressedCell cell, float4 position, float4 velocity, float reach)
{
    const float3 gap = cell.position - position.xyz;
    if (!(lengthF3(gap) < reach))
        return (float3)(0.0f);
    return cellSpringForce(gap, cell.velocity - velocity.xyz, reach, cell.stiffness, cell.damping);
}

__kernel void VolCellSelfCollide(
    int numSimCells, int cellLeafOffset, int vertLeafOffset, __global const int* d_simCellIndex,
    __global const float4* d_cellPosition, __global const float4* d_cellVelocity, __global const float4* d_vertPosition,
    __global const float4* d_vertVelocity, __global float4* d_resultPosition, __global const float4* d_resultVelocity,
    __global const float* d_cellWeight, __global const float* d_cellMass, __global const float* d_cellSphereRadius,
    __global const float* d_vertSphereRadius, __global const float* d_compressionResistance,
    __global const float* d_vertDynamicsStrength, float damp, __global const int2* d_cellChildIndicies,
    __global const float4* d_cellNodesMinLeft, __global const float4* d_cellNodesMaxRight,
    __global const int2* d_vertChildIndicies, __global const float4* d_vertNodesMinLeft,
    __global const float4* d_vertNodesMaxRight, __global const int* d_isExterior)
{
    if (get_global_id(0) >= numSimCells)
        return;
    const int i = d_simCellIndex[get_global_id(0)];
    const float radius = d_cellSphereRadius[i];
    const PressedCell cell = {d_cellPosition[i].xyz, d_cellVelocity[i].xyz, d_compressionResistance[i], damp};
    if (d_cellWeight[i] == 0.0f || radius <= 0.0f || cell.stiffness == 0.0f || !isZeroF3(d_resultPosition[i].xyz))
        return;

    const Box box = boxAround(cell.position, radius);
    float3 sum = (float3)(0.0f);
    int stack[TREE_STACK_SIZE];

    const Tree cellTree = {cellLeafOffset, d_cellNodesMinLeft, d_cellNodesMaxRight, d_cellChildIndicies};
    PairWalk walk = beginPairWalk(cellTree, stack);
    for (int leaf; (leaf = nextPairLeaf(&walk, box));) {
        const int j = leafItem(cellTree, leaf);
        if (j != i)
            sum += contactForce(cell, d_cellPosition[j], d_cellVelocity[j], radius + d_cellSphereRadius[j]);
    }

    // A vertex takes the cell's own radius. Only an inner cell meets the pinned vertices: what the skin touches, its
    // collisions already keep off the outer cells that carry it, and a pinned vertex under an outer cell pushed it
    // up and aside as well, so that a ball on a floor rolled off every floor vertex beneath it. A vertex reaches an
    // inner cell only through the skin.
    if (!d_isExterior[i]) {
        const Tree vertexTree = {vertLeafOffset, d_vertNodesMinLeft, d_vertNodesMaxRight, d_vertChildIndicies};
        walk = beginPairWalk(vertexTree, stack);
        for (int leaf; (leaf = nextPairLeaf(&walk, box));) {
            const int v = leafItem(vertexTree, leaf);
            if (d_vertDynamicsStrength[v] == 0.0f)
                sum += contactForce(cell, d_vertPosition[v], d_vertVelocity[v], 2.0f * radius);
        }
    }
    d_resultPosition[i] = (float4)(sum, 0.0f);
}
