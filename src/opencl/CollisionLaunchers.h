#pragma once

#include "opencl/OpenCL.h"

#include <vector>

// A collision pass leaves its hits in result rows, and the sum of the same mode, which must follow it, moves the
// vertices. The tree that a pass walks must bound the present positions. The launchers skip an empty range, do not
// wait unless they say so, and throw `cl::Error`.
namespace KyMobrixSimulation {

class EdgeGpuBVHTree;
class FaceGpuBVHTree;
class KyOpenCLKernelFactory;
class VertexGpuBVHTree;
struct KyDynamicsSceneObjects;
struct SimulationSettings;

/// Repulsion keeps items their collision offsets apart; collision stops those that would still cross in this step.
enum CollideMode : int {
    CM_DYNAMIC_REPULSE = 0, ///< faces against vertices
    CM_DYNAMIC_REPULSE_POINT = 1,
    CM_DYNAMIC_REPULSE_EDGE = 2,
    CM_DYNAMIC_COLLIDE = 3, ///< faces against vertices
    CM_DYNAMIC_COLLIDE_POINT = 4,
    CM_DYNAMIC_COLLIDE_EDGE = 5,
    CM_DIRECT_DETANGLE_EDGES = 6, ///< no pass has this mode
};

/// How a collide pass answers a swept contact; repulse passes ignore it. Stopping at the collision distance keeps the
/// motion before the contact but takes the point where the pass has not looked, so a pass after which nothing checks
/// again cancels the step's normal displacement instead.
enum SweptResponse : int {
    SR_STOP_AT_DISTANCE = 0,
    SR_CANCEL_STEP = 1,
};

/// Which faces a vertex pass meets. Only colliders, met by every vertex whatever its enable flag, settle the side of a
/// collider that each vertex ends on, which no contact within the simulated cloth may change.
enum class MetFaces : int {
    All = 0,
    CollidersOnly = 1,
};

/// Vertices against the face tree. Of the vertex tree it needs only the sorted leaves.
void enqueueVertTriCollision(const SimulationSettings& settings, CollideMode mode, SweptResponse response,
                             const VertexGpuBVHTree& vertexTree, const FaceGpuBVHTree& faceTree, int workGroupSize,
                             const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                             const cl::CommandQueue& queue, MetFaces faces = MetFaces::All);

/// Faces against the vertex tree. Without continuous collision this is the discrete pass of vertices against the face
/// tree instead, whatever the mode, and `vertexTree` may be null.
void enqueueTriVertCollision(const SimulationSettings& settings, CollideMode mode, SweptResponse response,
                             const VertexGpuBVHTree* vertexTree, const FaceGpuBVHTree& faceTree, int workGroupSize,
                             const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                             const cl::CommandQueue& queue);

void enqueueEdgeCollision(const SimulationSettings& settings, CollideMode mode, SweptResponse response,
                          const EdgeGpuBVHTree& edgeTree, int workGroupSize, const KyDynamicsSceneObjects& objects,
                          KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue);

void enqueueCollisionSum(CollideMode mode, const KyDynamicsSceneObjects& objects, int workGroupSize,
                         const SimulationSettings& settings, KyOpenCLKernelFactory& factory,
                         const cl::CommandQueue& queue);

/// Sets `flags`, one for each vertex row, to 1 for the ends of every collision edge that passes through a face and for
/// the corners of that face. Waits for the result.
void enqueueCalcCollideAtStart(std::vector<int>& flags, const FaceGpuBVHTree& faceTree, int workGroupSize,
                               const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                               const cl::CommandQueue& queue);

} // namespace KyMobrixSimulation
