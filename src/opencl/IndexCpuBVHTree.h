#pragma once

#include "opencl/KyFloat3wIdx.h"
#include "opencl/VectorTypes.h"

#include <cstdint>
#include <vector>

namespace KyMobrixSimulation {

/// A linear bounding-volume hierarchy in host memory, laid out like those on the device: node 0 is the root, the nodes
/// from `internalCount` on are leaves, and a leaf's item is the `m_idx` of its minimum. Once built, any number of
/// threads may read it.
struct IndexCpuBVHTree {
    /// Throws `std::invalid_argument` for fewer than two leaves, which make no tree.
    explicit IndexCpuBVHTree(std::uint32_t count);
    virtual ~IndexCpuBVHTree() = default;

    /// Without `resetIndices` the items are those already in `sortedIndices`.
    void build(bool resetIndices);

    /// Fills `sortedIndices` with the items: by default 0, 1, 2 and so on.
    virtual void initIndices();
    /// Fills `mortonCodes` with a code for each entry of `sortedIndices`.
    virtual void calcMortonCodes() = 0;
    /// Writes the leaf of each entry of `sortedIndices`.
    virtual void initLeafs() = 0;

    std::uint32_t internalCount;
    std::uint32_t leafCount;
    std::vector<KyFloat3wIdx> nodesMinLeft;
    std::vector<KyFloat3wIdx> nodesMaxRight;
    std::vector<int2> childIndicies; ///< Left in x, right in y.
    std::vector<int> parentIndicies; ///< -1 for the root.
    std::vector<std::uint32_t> mortonCodes;
    std::vector<int> sortedIndices;
    std::vector<int> atomicFlags;

protected:
    /// Loops over fewer leaves than this are not worth a thread.
    static constexpr int grainSize = 200;
};

} // namespace KyMobrixSimulation
