// The force on each simulated cell from the cells of its volume, and on an inner one from the pinned vertices, that
// press into its sphere.
//
// The cells of one volume touch no other at rest, so that only a lattice crushed past its spacing pushes back. Two
// volumes meet through their skins alone, whose contacts keep them their collision offsets apart and hand each
// volume's cells what they do. Their outer cells lie on the skin, and spheres the size of the spacing would reach a
// cell's width into the other volume: they would hold a body that rests on another above where its skin lies, push it
// aside off every cell of the other that its own cells do not stand straight over, and tip its edge down over the
// other's. Spheres as small as the offsets would still push aside as they meet off centre.

#include "include/CellSpring.h"
#include "include/TreeWalk.h"

typedef struct {
    float3 position;
    float3 velocity;
    float stiffness;
    float damping;
} PressedCell;

/// The most cells that one walk gathers; a cell that presses into more takes further walks.
#define GATHERED_CELLS 32

FORCE_INLINE bool presses(PressedCell cell, float4 position, float reach)
{
    return lengthF3(cell.position - position.xyz) < reach;
}

FORCE_INLINE float3 contactForce(PressedCell cell, float4 position, float4 velocity, float reach)
{
    if (!presses(cell, position, reach))
        return (float3)(0.0f);
    return cellSpringForce(cell.position - position.xyz, cell.velocity - velocity.xyz, reach, cell.stiffness,
                           cell.damping);
}

/// The cells of the lattice that a cell may meet.
typedef struct {
    Tree tree;
    __global const float4* position;
    __global const float4* velocity;
    __global const float* radius;
    __global const int* walkOrder;
    __global const int* parent;
} CellTable;

/// Keeps the cell `j`, at `place` in the walk order, among the first GATHERED_CELLS that `order` and `gathered` hold in
/// that order.
FORCE_INLINE void keepInWalkOrder(int j, int place, int* order, int* gathered, int* kept)
{
    if (*kept == GATHERED_CELLS && place > order[*kept - 1])
        return;
    int k = *kept < GATHERED_CELLS ? (*kept)++ : *kept - 1;
    for (; k > 0 && order[k - 1] > place; --k) {
        order[k] = order[k - 1];
        gathered[k] = gathered[k - 1];
    }
    order[k] = place;
    gathered[k] = j;
}

/// The force of the cells of its volume that press into cell `i`, added in their walk order: each walk gathers the
/// first ones after those that the walks before it added.
FORCE_INLINE float3 forceOfPressingCells(const CellTable* cells, int i, PressedCell cell, float radius, Box box,
                                         int* stack)
{
    float3 sum = (float3)(0.0f);
    for (int after = -1, found = 1, kept = 0; found > kept;) {
        int order[GATHERED_CELLS], gathered[GATHERED_CELLS];
        found = 0;
        kept = 0;
        PairWalk walk = beginPairWalk(cells->tree, stack);
        for (int leaf; (leaf = nextPairLeaf(&walk, box));) {
            const int j = leafItem(cells->tree, leaf);
            const int place = cells->walkOrder[j];
            if (j == i || place <= after || cells->parent[j] != cells->parent[i] ||
                !presses(cell, cells->position[j], radius + cells->radius[j]))
                continue;
            ++found;
            keepInWalkOrder(j, place, order, gathered, &kept);
        }
        for (int k = 0; k < kept; ++k) {
            const int j = gathered[k];
            sum += contactForce(cell, cells->position[j], cells->velocity[j], radius + cells->radius[j]);
        }
        if (kept > 0)
            after = order[kept - 1];
    }
    return sum;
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
    __global const float4* d_vertNodesMaxRight, __global const int* d_isExterior, __global const int* d_cellWalkOrder,
    __global const int* d_cellParent)
{
    if (get_global_id(0) >= numSimCells)
        return;
    const int i = d_simCellIndex[get_global_id(0)];
    const float radius = d_cellSphereRadius[i];
    const PressedCell cell = {d_cellPosition[i].xyz, d_cellVelocity[i].xyz, d_compressionResistance[i], damp};
    if (d_cellWeight[i] == 0.0f || radius <= 0.0f || cell.stiffness == 0.0f || !isZeroF3(d_resultPosition[i].xyz))
        return;

    const Box box = boxAround(cell.position, radius);
    int stack[TREE_STACK_SIZE];
    const CellTable cells = {{cellLeafOffset, d_cellNodesMinLeft, d_cellNodesMaxRight, d_cellChildIndicies},
                             d_cellPosition,
                             d_cellVelocity,
                             d_cellSphereRadius,
                             d_cellWalkOrder,
                             d_cellParent};
    float3 sum = forceOfPressingCells(&cells, i, cell, radius, box, stack);

    // A vertex takes the cell's own radius. Only an inner cell meets the pinned vertices: what the skin touches, its
    // collisions already keep off the outer cells that carry it, and a pinned vertex under an outer cell would push it
    // up and aside as well, rolling a ball off every floor vertex beneath it.
    if (!d_isExterior[i]) {
        const Tree vertexTree = {vertLeafOffset, d_vertNodesMinLeft, d_vertNodesMaxRight, d_vertChildIndicies};
        PairWalk walk = beginPairWalk(vertexTree, stack);
        for (int leaf; (leaf = nextPairLeaf(&walk, box));) {
            const int v = leafItem(vertexTree, leaf);
            if (d_vertDynamicsStrength[v] == 0.0f)
                sum += contactForce(cell, d_vertPosition[v], d_vertVelocity[v], 2.0f * radius);
        }
    }
    d_resultPosition[i] = (float4)(sum, 0.0f);
}
