/*
 * Enqueues the collision kernels: passes of vertices against faces, faces against vertices and
 * edges against edges, and the sum that applies what they found. `mode` picks the kernel in a pass
 * and again in the sum, which then reads the result rows of that kind of item, so both calls need
 * the same mode. They also need the same `enableCCDCollision`, because without it the face pass
 * and the sum both switch to a discrete pair of kernels that ignores the mode. The check for
 * crossings at the start stands alone: it moves nothing and returns flags to the host.
 */
#include "opencl/CollisionLaunchers.h"

#include "opencl/GpuBVHTrees.h"
#include "opencl/KyDynamicsSceneObjects.h"
#include "opencl/Launch.h"
#include "opencl/SimulationSettings.h"

namespace KyMobrixSimulation {

namespace {

/// The root finder's three lists of seven floats and a count.
constexpr size_t scratchBytesPerItem = 96;

// The discrete pass: it takes each vertex of `simIndex` down the face tree. Its outcome goes to
// `resultPosition` and `resultVelocity`, while `currentPosition` stays as it is until the sum runs
// `UpdateLineFaceCollideResults`. Other vertices can therefore still read unchanged positions
// during the pass.
void enqueueLineFaceCollide(const FaceGpuBVHTree& tree, int workGroupSize, const KyDynamicsSceneObjects& objects,
                            KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue)
{
    const KyDynamicsVertexData& v = *objects.vertexData;
    const int count = v.simIndex.size();
    launch(queue, factory, Kernel::LineFaceCollide, {count, workGroupSize}, count, tree.internalCount,
           v.currentPosition, v.pastPosition, v.velocity, v.resultPosition, v.resultVelocity, v.collisionOffset,
           v.friction, v.vertNormal, v.pastNormal, v.vertMass, v.simIndex, v.weight, v.vertSphereRadius,
           v.collisionLayer, v.objectId, objects.triangleData->triangles, objects.triangleData->faceCollisionOffset,
           tree.nodesMinLeft, tree.nodesMaxRight, tree.childIndicies, v.visFlags, v.surfaceType, v.collidedLastUpdate,
           v.attachedFaces.offsets, v.attachedFaces.items, v.contactNormal, v.latticeRest, v.contactKinds,
           v.ownContactChange);
}

} // namespace

void enqueueVertTriCollision(const SimulationSettings& settings, CollideMode mode, SweptResponse response,
                             const VertexGpuBVHTree& vertexTree, const FaceGpuBVHTree& faceTree, int workGroupSize,
                             const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                             const cl::CommandQueue& queue, MetFaces faces)
{
    const KyDynamicsVertexData& v = *objects.vertexData;
    const KyDynamicsTriangleData& f = *objects.triangleData;
    // Every mode but the repulsing one selects the collide kernel, so the caller must pass one of
    // the two point modes.
    const Kernel kernel = mode == CM_DYNAMIC_REPULSE_POINT ? Kernel::calcVertTriCollisionRepulsePoint
                                                           : Kernel::calcVertTriCollisionCollidePoint;
    // Each item takes its vertex from `sortedIndices`, so the vertex tree must have at least this
    // many leaves.
    const WorkItems items{v.dynamicVertexCount, workGroupSize};
    // The scratch memory is local and counted per item: three lists of seven four-byte floats,
    // each with a four-byte count, make 3 * (28 + 4) = 96 bytes. A group of 128 items thus needs
    // 12288 bytes, which limits how large a group a device can take. The enums are cast so that
    // the arguments have the size of the kernel's `int`.
    launch(queue, factory, kernel, items, items.count, faceTree.internalCount, settings.repulseDepthRatio,
           settings.repulseStiffness, int(response), int(faces), vertexTree.sortedIndices,
           localMemory(factory, kernel, items, scratchBytesPerItem), f.triangles, f.excludeVertex, f.faceFriction,
           f.faceCollisionLayer, f.faceCollisionOffset, v.friction, v.collisionLayer, v.objectId, v.collisionOffset,
           v.vertMass, v.weight, faceTree.nodesMinLeft, faceTree.nodesMaxRight, faceTree.childIndicies, v.velocity,
           v.pastPosition, v.currentPosition, v.visFlags, v.resultVelocity, v.resultPosition, v.resultPush,
           v.enableByOther, v.enable, v.vHasRepulsed, v.latticeRest, v.contactNormal, v.contactKinds,
           v.ownContactNormal);
}

void enqueueTriVertCollision(const SimulationSettings& settings, CollideMode mode, SweptResponse response,
                             const VertexGpuBVHTree* vertexTree, const FaceGpuBVHTree& faceTree, int workGroupSize,
                             const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                             const cl::CommandQueue& queue)
{
    // This must come before anything reads `vertexTree`, which may be null here. `mode` and
    // `response` have no effect on this path.
    if (!settings.enableCCDCollision) {
        enqueueLineFaceCollide(faceTree, workGroupSize, objects, factory, queue);
        return;
    }
    const KyDynamicsVertexData& v = *objects.vertexData;
    const KyDynamicsTriangleData& f = *objects.triangleData;
    // As in the vertex pass, anything but the repulsing mode means collide, here for faces.
    const Kernel kernel =
        mode == CM_DYNAMIC_REPULSE ? Kernel::calcTriVertCollisionRepulseFace : Kernel::calcTriVertCollisionCollideFace;
    // The items are faces, taken from the leaves of the face tree, and the tree they walk is that
    // of the vertices: the roles of the two trees are swapped against the vertex pass.
    const WorkItems items{f.dynamicTriangleCount, workGroupSize};
    // The hits are written to rows of the faces and not of the vertices. Several faces share a
    // vertex, so writing to it directly would let parallel items overwrite each other; the sum
    // gathers the rows for each vertex instead.
    launch(queue, factory, kernel, items, items.count, vertexTree->internalCount, settings.repulseDepthRatio,
           settings.repulseStiffness, int(response), faceTree.sortedIndices,
           localMemory(factory, kernel, items, scratchBytesPerItem), f.triangles, f.excludeVertex, f.faceFriction,
           f.faceCollisionLayer, f.faceCollisionOffset, v.friction, v.collisionLayer, v.collisionOffset, v.visFlags,
           v.vertMass, v.weight, vertexTree->nodesMinLeft, vertexTree->nodesMaxRight, vertexTree->childIndicies,
           v.velocity, v.pastPosition, v.currentPosition, f.faceFlags, f.faceVelocityResults, f.faceHitpointResults,
           f.facePushResults, v.enableByOther, f.enable, v.vHasRepulsed, v.latticeRest, v.contactKinds);
}

void enqueueEdgeCollision(const SimulationSettings& settings, CollideMode mode, SweptResponse response,
                          const EdgeGpuBVHTree& edgeTree, int workGroupSize, const KyDynamicsSceneObjects& objects,
                          KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue)
{
    const KyDynamicsVertexData& v = *objects.vertexData;
    const KyDynamicsEdgeData& e = *objects.edgeData;
    // Only the two edge modes belong here; any other than the repulsing one would run the collide
    // kernel.
    const Kernel kernel =
        mode == CM_DYNAMIC_REPULSE_EDGE ? Kernel::calcEdgeCollisionRepulseEdge : Kernel::calcEdgeCollisionCollideEdge;
    const WorkItems items{e.dynamicEdgeCount, workGroupSize};
    // Edges meet edges, so one table supplies both the items and the leaves of the tree. Unlike
    // the other two passes, this one takes its items in table order and needs no sorted list.
    launch(queue, factory, kernel, items, items.count, edgeTree.internalCount, settings.repulseDepthRatio,
           settings.repulseStiffness, int(response), localMemory(factory, kernel, items, scratchBytesPerItem),
           e.collisionEdges, v.collisionOffset, v.vertMass, v.weight, v.friction, v.collisionLayer,
           edgeTree.nodesMinLeft, edgeTree.nodesMaxRight, edgeTree.childIndicies, v.velocity, v.pastPosition,
           v.currentPosition, v.visFlags, e.edgeVelocityResults, e.edgeHitpointResults, e.edgePushResults,
           v.enableByOther, e.enable, v.vHasRepulsed, v.latticeRest, v.contactKinds);
}

// The one place where the results of a pass reach `currentPosition` and `velocity`. It runs over
// the simulated vertices whatever the kind of pass, so results found per face or per edge have to
// be gathered by vertex.
void enqueueCollisionSum(CollideMode mode, const KyDynamicsSceneObjects& objects, int workGroupSize,
                         const SimulationSettings& settings, KyOpenCLKernelFactory& factory,
                         const cl::CommandQueue& queue)
{
    const KyDynamicsVertexData& v = *objects.vertexData;
    const KyDynamicsTriangleData& f = *objects.triangleData;
    const WorkItems items{v.simIndex.size(), workGroupSize};

    // Tested before the mode, since the discrete pass leaves the same kind of results for every
    // mode.
    if (!settings.enableCCDCollision) {
        launch(queue, factory, Kernel::UpdateLineFaceCollideResults, items, items.count, v.currentPosition,
               v.resultPosition, v.velocity, v.resultVelocity, v.simIndex);
    } else if (mode == CM_DYNAMIC_REPULSE_POINT || mode == CM_DYNAMIC_COLLIDE_POINT) {
        // The vertex pass has left one result per vertex, so no neighbour list is needed. One
        // kernel sums both repulsion and collision, which is why it is told the mode.
        launch(queue, factory, Kernel::sumVertTriCollision, items, items.count, int(mode), v.simIndex, v.weight,
               v.currentPosition, v.velocity, v.resultVelocity, v.resultPosition, v.resultPush, v.vHasRepulsed,
               v.collidedLastUpdate, v.vHeldFirm, v.contactKinds, v.ownContactChange);
    } else if (mode == CM_DYNAMIC_REPULSE_EDGE || mode == CM_DYNAMIC_COLLIDE_EDGE) {
        const KyDynamicsEdgeData& e = *objects.edgeData;
        // `edgeNeighbors` leads from a vertex to the edges that end in it, whose result rows are
        // then combined.
        launch(queue, factory, Kernel::sumEdgeCollision, items, items.count, int(mode), v.simIndex, e.collisionEdges,
               v.weight, e.edgeNeighbors.offsets, e.edgeNeighbors.items, v.currentPosition, v.velocity,
               e.edgeVelocityResults, e.edgeHitpointResults, e.edgePushResults, v.enableByOther, e.enableByOther,
               v.vHasRepulsed, v.collidedLastUpdate, v.vHeldFirm, v.contactKinds, v.ownContactChange);
    } else if (f.itemCount > 0) { // Hair alone has no faces, and so no face results.
        // Takes the modes that the branches above leave over, such as `CM_DYNAMIC_COLLIDE`.
        // `attachedFaces` leads from a vertex to its faces, as `edgeNeighbors` does to its edges.
        launch(queue, factory, Kernel::sumTriTriCollision, items, items.count, int(mode), v.simIndex, f.triangles,
               v.weight, v.attachedFaces.offsets, v.attachedFaces.items, v.currentPosition, v.velocity,
               v.resultVelocity, v.resultPosition, v.resultPush, f.faceVelocityResults, f.faceHitpointResults,
               f.facePushResults, v.enableByOther, f.enableByOther, v.vHasRepulsed, v.collidedLastUpdate, v.vHeldFirm,
               v.contactKinds, v.ownContactChange);
    }
}

void enqueueCalcCollideAtStart(std::vector<int>& flags, const FaceGpuBVHTree& faceTree, int workGroupSize,
                               const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                               const cl::CommandQueue& queue)
{
    const KyDynamicsVertexData& v = *objects.vertexData;
    const KyDynamicsTriangleData& f = *objects.triangleData;
    // All collision edges are tested, not just the first `dynamicEdgeCount` that the edge pass
    // takes.
    const DeviceArray<int2>& edges = objects.edgeData->collisionEdges;
    // Sized by vertices although the items are edges, because a hit marks the two ends of the edge
    // and the three corners of the face.
    const cl::Buffer result = createBuffer<int>(factory.getContext(), v.vertexCount);
    // The kernel gets `pastPosition` and no current positions, so it judges a standing state and
    // no motion. The past positions must be set before the call, and the face tree must bound the
    // faces there.
    launch(queue, factory, Kernel::calcCollideAtStart, {edges.size(), workGroupSize}, edges.size(),
           faceTree.internalCount, f.triangles, f.excludeVertex, f.faceFriction, f.faceCollisionLayer,
           f.faceCollisionOffset, edges, v.collisionOffset, v.vertMass, v.weight, v.friction, v.collisionLayer,
           faceTree.nodesMinLeft, faceTree.nodesMaxRight, faceTree.childIndicies, v.velocity, v.pastPosition,
           v.visFlags, v.objectId, result);
    // Replaces whatever `flags` held, so the caller need not size or clear it.
    flags = readBuffer<int>(queue, result);
}

} // namespace KyMobrixSimulation
