/*
 * Supplies the mesh-specific steps of building a bounding box tree: which facets become leaves, a
 * Morton code for each facet's centre, and each leaf's box. `initIndices` has to run first, since
 * the other two steps find their facets through `sortedIndices`. `initLeafs` stores leaves by
 * slot, so that array must have its final order by then. The parallel loops need no lock because
 * each slot is written by one iteration.
 */
#include "opencl/KyFacetMeshBVHTree.h"

#include "common/ParallelFor.h"
#include "kycore/geometry/KyIndexList.h"

// Last, since it defines the address spaces away.
#include "opencl/kernels/kymortoncode.cl"

namespace KyMobrixSimulation {

namespace {

/// Gives a flat facet a box with some thickness.
constexpr float leafPadding = 1e-5f;

bool isGiven(const KyIndexList* subset)
{
    return subset && !subset->isEmpty();
}

float4 toFloat4(const float* point)
{
    return {point[0], point[1], point[2], 0};
}

/// The box of no point, which any box merged into it replaces.
constexpr float8 emptyBox{{FLT_MAX, FLT_MAX, FLT_MAX, 0}, {-FLT_MAX, -FLT_MAX, -FLT_MAX, 0}};

float8 merged(const float8& a, const float8& b)
{
    using DeviceBuiltins::max;
    using DeviceBuiltins::min;
    return {min(a.lo, b.lo), max(a.hi, b.hi)};
}

// With `indices`, the range runs over that array and each entry picks a point; without, it runs
// over the points themselves. An empty range returns `emptyBox`, whose minimum lies above its
// maximum.
float8 boxAround(const KyPnt3* points, int begin, int end, const int* indices = nullptr)
{
    float8 box = emptyBox;
    for (int i = begin; i < end; ++i) {
        const float4 point = toFloat4(points[indices ? indices[i] : i]);
        box = merged(box, {point, point});
    }
    return box;
}

/// A reduction on worker threads whatever the host's setting, since minima and maxima come out the same in any split.
float8 meshBox(const KyPnt3* points, int count)
{
    constexpr int pointsPerTask = 256;
    // `emptyBox` can serve as the start of any number of partial ranges, since merging it into a
    // box changes nothing.
    return tbb::parallel_reduce(
        tbb::blocked_range<int>(0, count, pointsPerTask), emptyBox,
        [&](const tbb::blocked_range<int>& range, const float8& box) {
            return merged(box, boxAround(points, range.begin(), range.end()));
        },
        merged);
}

} // namespace

// The leaf count is fixed here but the subset's entries are copied only in `initIndices`, so a
// change of its size in between would leave the two at odds. The base is constructed before
// `mesh`, hence the use of the parameter.
KyFacetMeshBVHTree::KyFacetMeshBVHTree(const KyFacetMesh* facetMesh, const KyIndexList* subset)
    : IndexCpuBVHTree(isGiven(subset) ? subset->count() : facetMesh->getNumFacets()), mesh(facetMesh),
      facetSubset(subset)
{}

void KyFacetMeshBVHTree::initIndices()
{
    if (isGiven(facetSubset))
        sortedIndices.assign(facetSubset->begin(), facetSubset->end());
    else
        IndexCpuBVHTree::initIndices();
}

void KyFacetMeshBVHTree::calcMortonCodes()
{
    const KyFacet* facets = mesh->getFacetsPtr();
    const KyPnt3* points = mesh->getConstVerticesPtr();
    // The box spans all vertices of the mesh even when the tree holds a subset, whose codes may
    // then fill only part of the range.
    const float8 box = meshBox(points, mesh->getNumVertices());
    parallelFor(int(leafCount), grainSize, [&](int slot) {
        const KyFacet& facet = facets[sortedIndices[slot]];
        float4 centre;
        for (int corner = 0; corner < facet.cornerCount(); ++corner)
            centre += toFloat4(points[facet.m_vertIdx[corner]]);
        // The centre is the mean of the corners: x values 0, 0, 2 and 2 give 1.
        centre *= 1.0f / float(facet.cornerCount());
        mortonCodes[slot] = CollisionFunctions::morton3DNormalized(centre.x, centre.y, centre.z, 0, box);
    });
}

void KyFacetMeshBVHTree::initLeafs()
{
    const KyFacet* facets = mesh->getFacetsPtr();
    const KyPnt3* points = mesh->getConstVerticesPtr();
    parallelFor(int(leafCount), grainSize, [&](int slot) {
        const int index = sortedIndices[slot];
        const auto [lo, hi] = boxAround(points, 0, facets[index].cornerCount(), facets[index].m_vertIdx);
        // Leaves follow the internal nodes: with 7 internal nodes, slot 0 is node 7. The minimum
        // carries the facet's index in the mesh, not its slot, so a hit leads straight to the
        // facet.
        nodesMinLeft[internalCount + slot] = {lo.x - leafPadding, lo.y - leafPadding, lo.z - leafPadding, index};
        nodesMaxRight[internalCount + slot] = {hi.x + leafPadding, hi.y + leafPadding, hi.z + leafPadding, 0};
    });
}

} // namespace KyMobrixSimulation
