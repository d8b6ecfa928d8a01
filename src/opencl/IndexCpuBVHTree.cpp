/*
 * Builds a bounding-volume tree on the host with the same functions that the kernels use. Codes
 * are computed and sorted with their items, then the leaves, the links and the merged boxes
 * follow, each step using the results before it.
 */
#include "opencl/IndexCpuBVHTree.h"

#include "common/ParallelFor.h"

#pragma push_macro("emit")
#undef emit
#include <thrust/sort.h>
#include <thrust/system/tbb/execution_policy.h>
#pragma pop_macro("emit")

#include <numeric>
#include <stdexcept>

// Last, since it defines the address spaces away.
#include "opencl/kernels/kybvhbuildfunctions.cl"

namespace KyMobrixSimulation {

IndexCpuBVHTree::IndexCpuBVHTree(std::uint32_t count) : internalCount(count - 1), leafCount(count)
{
    // For a count of 0 internalCount has already wrapped around, so this check must precede the
    // sizing.
    if (count < 2)
        throw std::invalid_argument("A tree needs at least two leaves.");
    const size_t nodeCount = size_t(internalCount) + leafCount;
    nodesMinLeft.resize(nodeCount);
    nodesMaxRight.resize(nodeCount);
    childIndicies.resize(internalCount);
    parentIndicies.resize(nodeCount);
    mortonCodes.resize(leafCount);
    sortedIndices.resize(leafCount);
    atomicFlags.resize(leafCount);
}

void IndexCpuBVHTree::initIndices()
{
    std::iota(sortedIndices.begin(), sortedIndices.end(), 0);
}

void IndexCpuBVHTree::build(bool resetIndices)
{
    using namespace CollisionFunctions;

    if (resetIndices)
        initIndices();
    calcMortonCodes();
    thrust::stable_sort_by_key(thrust::tbb::par, mortonCodes.begin(), mortonCodes.end(), sortedIndices.begin());
    initLeafs();
    // Each node is derived from the sorted codes alone, so the nodes can be built in parallel.
    parallelFor(int(internalCount), grainSize, [&](int node) {
        buildNodeFromMortonCodes(node, leafCount, mortonCodes.data(), childIndicies.data(), parentIndicies.data());
    });
    // Climbs from each leaf through the finished parent links, with atomic counters where paths
    // meet. With five leaves, slot 0 is node 4.
    parallelFor(int(leafCount), grainSize, [&](int slot) {
        calcParentLBVHBounds(int(internalCount) + slot, nodesMinLeft.data(), nodesMaxRight.data(), childIndicies.data(),
                             parentIndicies.data(), {atomicFlags.data()});
    });
}

} // namespace KyMobrixSimulation
