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

float8 boxAround(const KyPnt3* points, int count, const int* indices = nullptr)
{
    using DeviceBuiltins::max;
    using DeviceBuiltins::min;

    float8 box{{FLT_MAX, FLT_MAX, FLT_MAX, 0}, {-FLT_MAX, -FLT_MAX, -FLT_MAX, 0}};
    for (int i = 0; i < count; ++i) {
        const float4 point = toFloat4(points[indices ? indices[i] : i]);
        box = {min(box.lo, point), max(box.hi, point)};
    }
    return box;
}

} // namespace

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
    const float8 meshBox = boxAround(points, mesh->getNumVertices());
    parallelFor(int(leafCount), grainSize, [&](int slot) {
        const KyFacet& facet = facets[sortedIndices[slot]];
        float4 centre;
        for (int corner = 0; corner < facet.cornerCount(); ++corner)
            centre += toFloat4(points[facet.m_vertIdx[corner]]);
        centre *= 1.0f / float(facet.cornerCount());
        mortonCodes[slot] = CollisionFunctions::morton3DNormalized(centre.x, centre.y, centre.z, 0, meshBox);
    });
}

void KyFacetMeshBVHTree::initLeafs()
{
    const KyFacet* facets = mesh->getFacetsPtr();
    const KyPnt3* points = mesh->getConstVerticesPtr();
    parallelFor(int(leafCount), grainSize, [&](int slot) {
        const int index = sortedIndices[slot];
        const auto [lo, hi] = boxAround(points, facets[index].cornerCount(), facets[index].m_vertIdx);
        nodesMinLeft[internalCount + slot] = {lo.x - leafPadding, lo.y - leafPadding, lo.z - leafPadding, index};
        nodesMaxRight[internalCount + slot] = {hi.x + leafPadding, hi.y + leafPadding, hi.z + leafPadding, 0};
    });
}

} // namespace KyMobrixSimulation
