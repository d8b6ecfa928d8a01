#pragma once

#include "opencl/KeySorter.h"

namespace KyMobrixSimulation {

class KyOpenCLKernelFactory;
struct KyDynamicsSceneObjects;

/// A linear bounding-volume hierarchy on the device. Node 0 is the root and the nodes from `internalCount` on are the
/// leaves, in Morton order with the dynamic items first. A build needs the scene box (SceneBounds.h); a refit keeps the
/// shape of the last build and renews only the boxes of what can move.
///
/// The buffers mean nothing before the first build. Operations enqueue their work, and throw `cl::Error` or an error
/// of Boost.Compute.
class IndexGpuBVHTree
{
public:
    /// Fewer than two leaves make no tree: that throws `cl::Error` for "clCreateBuffer".
    IndexGpuBVHTree(int count, const cl::Context& context, int requestedWorkGroupSize);

    int workGroupSize; ///< Also for fewer leaves than that: a CPU device would compile each smaller size anew.
    int internalCount;
    int leafCount;
    cl::Buffer nodesMinLeft, nodesMaxRight; ///< A `KyFloat3wIdx` for each node.
    cl::Buffer childIndicies;               ///< An `int2` for each internal node.
    cl::Buffer leafNodeSpan;                ///< For each internal node, the slot at the far end of its leaves.
    cl::Buffer parentIndicies;              ///< -1 for the root.
    cl::Buffer mortonCodes;                 ///< And after them, the sorter's mark of a change.
    cl::Buffer sortedIndices;               ///< The item of each code.
    cl::Buffer atomicFlags;                 ///< The counters of the bounds pass, which leaves them at zero.

protected:
    void initIndices(KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue);
    void sortMortonCodes(const cl::CommandQueue& queue);
    /// Sorts the codes, and gives `sortedIndices` the item of each, for leaves whose items are their places in the
    /// unsorted codes.
    void sortCodesOfItems(KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue);
    /// Sorts the codes, and gives `sortedIndices` the item of each, for leaves whose items are in `items`. Only for a
    /// device that runs host functions.
    void sortCodesOfItems(const cl::CommandQueue& queue, std::shared_ptr<const std::vector<int>> items);
    void buildHierarchy(KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue);
    void calcBounds(KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue);

private:
    /// Notes a sort: its mark of a change can spare the next hierarchy only if the sort before it was built from.
    void noteSort(const cl::CommandQueue& queue);

    KeySorter m_sorter;
    bool m_builtSinceSort = false;
    bool m_markIsTrusted = false;
};

/// Over all rows of the vertex table.
class VertexGpuBVHTree : public IndexGpuBVHTree
{
public:
    using IndexGpuBVHTree::IndexGpuBVHTree;

    void sortLeaves(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                    const cl::CommandQueue& queue);
    /// Without `resort` it takes the order of the last `sortLeaves`.
    void build(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue,
               bool resort);
    void refit(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue);

private:
    void initLeafs(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue,
                   bool isUpdate);
};

/// Over the triangle table's `faceList`.
class FaceGpuBVHTree : public IndexGpuBVHTree
{
public:
    using IndexGpuBVHTree::IndexGpuBVHTree;

    /// Without `copyIndices` it starts from the order of the last build.
    void build(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue,
               bool copyIndices = true);
    void refit(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue);

private:
    void initLeafs(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue,
                   bool isUpdate);

    std::shared_ptr<const std::vector<int>> m_faceList; ///< The list of the last build, which the sorts share.
};

/// Over all `collisionEdges` of the full spring table.
class EdgeGpuBVHTree : public IndexGpuBVHTree
{
public:
    using IndexGpuBVHTree::IndexGpuBVHTree;

    void build(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue);
    void refit(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue);

private:
    void initLeafs(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue,
                   bool isUpdate);
};

/// Over the cells of the volumes. Its leaves stay in cell order; the sorted codes only shape the hierarchy.
class CellGpuBVHTree : public IndexGpuBVHTree
{
public:
    CellGpuBVHTree(int count, const cl::Context& context, int requestedWorkGroupSize);

    void sortLeaves(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                    const cl::CommandQueue& queue);
    /// Sorts the codes in any case; `resort` does so once more beforehand.
    void build(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue,
               bool resort);
    void refit(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue);

    /// For each cell, the place at which a walk of the last build's hierarchy would reach it if leaf k held cell k.
    /// The leaves are in the sorted order, which keeps walks short; a query that sums over cells adds them in this
    /// order, so that its sum does not depend on where the leaves are.
    cl::Buffer walkOrder;

private:
    void fitLeaves(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue,
                   bool orderLeaves);
};

} // namespace KyMobrixSimulation
