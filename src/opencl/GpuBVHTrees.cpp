/*
 * Builds and refits bounding-volume trees over vertices, faces, edges and cells by enqueuing
 * kernels. A build computes Morton codes, sorts them together with the item indices, derives the
 * hierarchy from the sorted codes and merges the leaf boxes upwards; a refit repeats only the leaf
 * and bounds passes. The base class owns the buffers and the shared passes, while the derived
 * classes supply the codes and leaf boxes of their kind of item. The base also tracks whether a
 * build has followed the last sort, which decides if an unchanged hierarchy may be kept.
 */
#include "opencl/GpuBVHTrees.h"

#include "opencl/HostLaunch.h"
#include "opencl/KyDynamicsSceneObjects.h"
#include "opencl/KyDynamicsVolumeData.h"
#include "opencl/KyFloat3wIdx.h"
#include "opencl/Launch.h"

namespace KyMobrixSimulation {

IndexGpuBVHTree::IndexGpuBVHTree(int count, const cl::Context& context, int requestedWorkGroupSize)
    : workGroupSize(requestedWorkGroupSize), internalCount(count - 1), leafCount(count), m_sorter(count, true)
{
    // A single leaf would leave no internal nodes, and OpenCL refuses buffers of size zero with
    // this same error code.
    if (count < 2)
        throw cl::Error(CL_INVALID_BUFFER_SIZE, "clCreateBuffer");
    // Internal nodes come first, then the leaves: four leaves give internal nodes 0 to 2 and leaf
    // nodes 3 to 6, seven in all.
    const int nodeCount = internalCount + leafCount;
    nodesMinLeft = createBuffer<KyFloat3wIdx>(context, nodeCount);
    nodesMaxRight = createBuffer<KyFloat3wIdx>(context, nodeCount);
    childIndicies = createBuffer<int2>(context, internalCount);
    leafNodeSpan = createBuffer<int>(context, internalCount);
    parentIndicies = createBuffer<int>(context, nodeCount);
    // The extra entry, at index leafCount, holds the sorter's mark behind the last code.
    mortonCodes = createBuffer<cl_uint>(context, leafCount + 1);
    sortedIndices = createBuffer<int>(context, leafCount);
    atomicFlags = createBuffer<int>(context, leafCount);
}

void IndexGpuBVHTree::initIndices(KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue)
{
    // Writes the identity order, so that a sort which carries these values along ends with the
    // item of each code.
    launch(queue, factory, Kernel::setValueToId, {leafCount, workGroupSize}, leafCount, sortedIndices);
}

void IndexGpuBVHTree::noteSort(const cl::CommandQueue& queue)
{
    // The mark compares a sort with the one before it, so it says something about the hierarchy
    // only if that earlier order was built from. After sort, build, sort it counts on a device
    // that runs host functions; after two sorts in a row it does not, because the second finds the
    // flag already cleared. The flag must be read before it is reset.
    m_markIsTrusted = m_builtSinceSort && runsHostFunctions(queue);
    m_builtSinceSort = false;
}

void IndexGpuBVHTree::sortMortonCodes(const cl::CommandQueue& queue)
{
    // This has to come before the sort is enqueued, as it looks back at what happened since the
    // previous one.
    noteSort(queue);
    m_sorter.sort(queue, mortonCodes, sortedIndices);
}

void IndexGpuBVHTree::sortCodesOfItems(KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue)
{
    noteSort(queue);
    // On success the sorter has filled sortedIndices itself, with no need for its earlier
    // contents. Otherwise the identity order is written first and sorted along with the codes.
    if (m_sorter.sortPlaces(queue, mortonCodes, sortedIndices))
        return;
    initIndices(factory, queue);
    sortMortonCodes(queue);
}

void IndexGpuBVHTree::sortCodesOfItems(const cl::CommandQueue& queue, std::shared_ptr<const std::vector<int>> items)
{
    noteSort(queue);
    // The list is shared with the sorter rather than borrowed, since work that is only enqueued
    // may outlast this call.
    m_sorter.sortItems(queue, mortonCodes, sortedIndices, std::move(items));
}

// Needs sorted codes. The last argument is 1 when the mark says nothing about the present
// hierarchy, as in the first build, and the kernel must then not rely on it; it is 0 when the mark
// may be used.
void IndexGpuBVHTree::buildHierarchy(KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue)
{
    // The hierarchy depends on the sorted codes alone, and in a resting cloth they often stay the same.
    launch(queue, factory, Kernel::buildLBVHFromMortonCodes, {internalCount, workGroupSize}, cl_uint(leafCount),
           mortonCodes, childIndicies, leafNodeSpan, parentIndicies, int(!m_markIsTrusted));
    // Set even if the kernel keeps the old hierarchy, because that one then matches the sorted
    // codes too.
    m_builtSinceSort = true;
}

// Needs the leaf boxes and the parent links in place, so it comes last in every build and refit.
void IndexGpuBVHTree::calcBounds(KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue)
{
    launch(queue, factory, Kernel::calcLBVHBounds, {leafCount, workGroupSize}, internalCount, nodesMinLeft,
           nodesMaxRight, childIndicies, leafNodeSpan, parentIndicies, atomicFlags);
}

// Vertices

void VertexGpuBVHTree::sortLeaves(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                                  const cl::CommandQueue& queue)
{
    const KyDynamicsVertexData& vertices = *objects.vertexData;
    // The codes are written in row order, with the item of code i being vertex i, which is what
    // sortCodesOfItems expects.
    launch(queue, factory, Kernel::calcMortonCodesFromVerts, {leafCount, workGroupSize}, leafCount, mortonCodes,
           vertices.weight, vertices.currentPosition, vertices.pastPosition, objects.meshSceneBox);
    sortCodesOfItems(factory, queue);
}

void VertexGpuBVHTree::initLeafs(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                                 const cl::CommandQueue& queue, bool isUpdate)
{
    const KyDynamicsVertexData& vertices = *objects.vertexData;
    // Dynamic items sort to the front, so a refit can stop after them: with 10 leaves of which 6
    // are dynamic, it renews slots 0 to 5 and the other boxes stay as the last build left them.
    const int count = isUpdate ? vertices.dynamicVertexCount : leafCount;
    launch(queue, factory, Kernel::initLBVHLeafNodesFromVerts, {count, workGroupSize}, internalCount, count,
           int(isUpdate), nodesMinLeft, nodesMaxRight, sortedIndices, vertices.objectId, vertices.currentPosition,
           vertices.pastPosition, vertices.collisionOffset);
}

void VertexGpuBVHTree::build(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                             const cl::CommandQueue& queue, bool resort)
{
    // Leaf boxes are looked up through sortedIndices, so any new order must be enqueued before the
    // leaf pass.
    if (resort)
        sortLeaves(objects, factory, queue);
    initLeafs(objects, factory, queue, false);
    buildHierarchy(factory, queue);
    calcBounds(factory, queue);
}

void VertexGpuBVHTree::refit(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                             const cl::CommandQueue& queue)
{
    // The order and the links between nodes are left alone; only boxes change.
    initLeafs(objects, factory, queue, true);
    calcBounds(factory, queue);
}

// Faces

void FaceGpuBVHTree::initLeafs(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                               const cl::CommandQueue& queue, bool isUpdate)
{
    const KyDynamicsVertexData& vertices = *objects.vertexData;
    const KyDynamicsTriangleData& faces = *objects.triangleData;
    const int count = isUpdate ? faces.dynamicTriangleCount : leafCount;
    launch(queue, factory, Kernel::initLBVHLeafNodes, {count, workGroupSize}, internalCount, count, int(isUpdate),
           nodesMinLeft, nodesMaxRight, sortedIndices, faces.triangles, vertices.currentPosition, vertices.pastPosition,
           faces.faceCollisionOffset);
}

void FaceGpuBVHTree::build(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                           const cl::CommandQueue& queue, bool copyIndices)
{
    const KyDynamicsVertexData& vertices = *objects.vertexData;
    const KyDynamicsTriangleData& faces = *objects.triangleData;
    if (copyIndices && runsHostFunctions(queue)) {
        // The host sort writes the listed faces in their new order itself, which spares a copy of the list first.
        if (!m_faceList || *m_faceList != faces.faceList.host)
            m_faceList = std::make_shared<const std::vector<int>>(faces.faceList.host);
        // The codes follow the order of faceList here, not that of sortedIndices, so the sort must
        // be given the same list to match each code with its face.
        launch(queue, factory, Kernel::calcMortonCodes, {leafCount, workGroupSize}, leafCount, mortonCodes,
               faces.triangles, vertices.currentPosition, vertices.pastPosition, objects.meshSceneBox, faces.faceList);
        sortCodesOfItems(queue, m_faceList);
    } else {
        // On this path sortedIndices is both the input and the output. It holds either the fresh
        // list or the order of the last build, the codes are computed in that order, and the sort
        // moves both together.
        if (copyIndices)
            faces.faceList.copyOnDevice(queue, sortedIndices);
        launch(queue, factory, Kernel::calcMortonCodes, {leafCount, workGroupSize}, leafCount, mortonCodes,
               faces.triangles, vertices.currentPosition, vertices.pastPosition, objects.meshSceneBox, sortedIndices);
        sortMortonCodes(queue);
    }
    initLeafs(objects, factory, queue, false);
    buildHierarchy(factory, queue);
    calcBounds(factory, queue);
}

void FaceGpuBVHTree::refit(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                           const cl::CommandQueue& queue)
{
    // With nothing that can move, all boxes are still valid, and the leaf pass would be launched
    // over an empty range.
    if (objects.triangleData->dynamicTriangleCount < 1)
        return;
    initLeafs(objects, factory, queue, true);
    calcBounds(factory, queue);
}

// Edges

void EdgeGpuBVHTree::initLeafs(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                               const cl::CommandQueue& queue, bool isUpdate)
{
    const KyDynamicsVertexData& vertices = *objects.vertexData;
    const KyDynamicsEdgeData& edges = *objects.edgeData;
    // As with vertices, a refit covers just the leading slots, which hold the dynamic edges.
    const int count = isUpdate ? edges.dynamicEdgeCount : leafCount;
    launch(queue, factory, Kernel::initLBVHLeafNodesFromEdges, {count, workGroupSize}, internalCount, count,
           int(isUpdate), nodesMinLeft, nodesMaxRight, sortedIndices, edges.collisionEdges, edges.groupAndFlags,
           vertices.currentPosition, vertices.pastPosition, vertices.collisionOffset);
}

void EdgeGpuBVHTree::build(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                           const cl::CommandQueue& queue)
{
    const KyDynamicsVertexData& vertices = *objects.vertexData;
    const KyDynamicsEdgeData& edges = *objects.edgeData;
    // Code i belongs to collision edge i, so the sort can supply the indices itself.
    launch(queue, factory, Kernel::calcMortonCodesFromEdges, {leafCount, workGroupSize}, leafCount, mortonCodes,
           edges.collisionEdges, edges.groupAndFlags, vertices.currentPosition, vertices.pastPosition,
           objects.meshSceneBox);
    sortCodesOfItems(factory, queue);
    initLeafs(objects, factory, queue, false);
    buildHierarchy(factory, queue);
    calcBounds(factory, queue);
}

void EdgeGpuBVHTree::refit(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                           const cl::CommandQueue& queue)
{
    initLeafs(objects, factory, queue, true);
    calcBounds(factory, queue);
}

// Cells

CellGpuBVHTree::CellGpuBVHTree(int count, const cl::Context& context, int requestedWorkGroupSize)
    : IndexGpuBVHTree(count, context, requestedWorkGroupSize), walkOrder(createBuffer<int>(context, count))
{}

void CellGpuBVHTree::sortLeaves(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                                const cl::CommandQueue& queue)
{
    // Cells are placed by their position within a scene box of their own, not the one the meshes
    // use.
    launch(queue, factory, Kernel::VolCalcCellMortonCodes, {leafCount, workGroupSize}, leafCount, mortonCodes,
           objects.volumeData->cellPosition, objects.cellSceneBox);
    sortCodesOfItems(factory, queue);
}

void CellGpuBVHTree::build(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                           const cl::CommandQueue& queue, bool resort)
{
    if (resort)
        sortLeaves(objects, factory, queue);
    sortLeaves(objects, factory, queue);
    buildHierarchy(factory, queue);
    // Unlike in the other trees, the leaf pass comes after the hierarchy, because it is handed the
    // child, span and parent buffers. It also runs the bounds pass.
    fitLeaves(objects, factory, queue, true);
}

void CellGpuBVHTree::refit(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                           const cl::CommandQueue& queue)
{
    // Covers all cells, as there is no dynamic subset here, and passes false so that walkOrder
    // stays that of the last build.
    fitLeaves(objects, factory, queue, false);
}

void CellGpuBVHTree::fitLeaves(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                               const cl::CommandQueue& queue, bool orderLeaves)
{
    const KyDynamicsVolumeData& cells = *objects.volumeData;
    launch(queue, factory, Kernel::VolInitCellBVHLeafNodes, {leafCount, workGroupSize}, internalCount, nodesMinLeft,
           nodesMaxRight, sortedIndices, cells.sphereRadius, cells.cellPosition, cells.cellParent, childIndicies,
           leafNodeSpan, parentIndicies, walkOrder, int(orderLeaves));
    calcBounds(factory, queue);
}

} // namespace KyMobrixSimulation
