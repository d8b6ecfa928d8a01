#pragma once

#include "kycore/geometry/KyFacetMesh.h"
#include "opencl/IndexCpuBVHTree.h"

class KyIndexList;

namespace KyMobrixSimulation {

/// A tree whose items are facets of a mesh; there must be at least two.
struct KyFacetMeshBVHTree : IndexCpuBVHTree {
    /// A null or empty `subset` stands for all facets. It must not change until the tree is built.
    explicit KyFacetMeshBVHTree(const KyFacetMesh* facetMesh, const KyIndexList* subset = nullptr);

    void initIndices() override;
    void calcMortonCodes() override;
    void initLeafs() override;

    KyTSharedPointer<const KyFacetMesh> mesh;
    const KyIndexList* facetSubset; ///< Not owned; may be null.
};

} // namespace KyMobrixSimulation
