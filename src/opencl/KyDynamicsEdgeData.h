#pragma once

#include "opencl/KyDynamicsOffsetIndexList.h"
#include "opencl/SolverConstants.h"

namespace KyMobrixSimulation {

struct KyDynamicsVertexData;

/// A spring table. A run has two: one with all springs and the collision edges, and one (`simulatedOnly`) with just
/// the springs that touch a movable vertex, and their result slots.
struct KyDynamicsEdgeData {
    explicit KyDynamicsEdgeData(bool onlySimulatedSprings = false) : simulatedOnly(onlySimulatedSprings) {}

    bool simulatedOnly;
    int springCount = 0;
    int itemCount = 0;        ///< the leading collision edges, which belong to simulated objects
    int dynamicEdgeCount = 0; ///< collision edges whose word has `KY_IS_DYNAMIC`

    /// Sizes the per-spring arrays for `springCount` and empties `surfaceEdgeIndex`.
    void resize();

    // One entry a spring
    DeviceArray<int> springType;    ///< `SpringType`
    DeviceArray<int2> edgeIndicies; ///< the two vertex rows, the smaller first
    DeviceArray<float> restLengths; ///< centimetres; 0 until `enqueueSetEdgeRests` has run
    std::vector<int> springObject;
    DeviceArray<float> stiffness, damping;
    DeviceArray<float> bucklingStiffness; ///< as a fraction of `stiffness`
    DeviceArray<float> bucklingRatio;     ///< the fraction of its rest length at which a bend spring gives way

    // Only when `simulatedOnly`
    DeviceArray<int> resultPlace1, resultPlace2; ///< per spring: the result slots of its two ends
    DeviceArray<int> surfaceEdgeIndex;           ///< list of the springs that the spring kernel solves

    // Only when not `simulatedOnly`
    DeviceArray<int2> collisionEdges;             ///< two vertex rows, sorted; the kernels' `eindices`
    DeviceArray<int> groupAndFlags;               ///< per collision edge: its `itemWord`
    KyDynamicsOffsetIndexList<int> edgeNeighbors; ///< per vertex row: its collision edges, ascending
    cl::Buffer edgeVelocityResults, edgeHitpointResults, edgePushResults; ///< 2 * `itemCount` float4 each
    cl::Buffer enable, enableByOther;                                     ///< `itemCount` ints each
};

/// Creates the buffers that kernels bind. Only the simulated springs need their material on the device.
void uploadEdgeData(KyDynamicsEdgeData& edges, const cl::Context& context);

/// Sets `springSimResultCount` of every vertex to the number of springs that end there.
void countVertexEdges(KyDynamicsVertexData& vertices, const KyDynamicsEdgeData& edges);

} // namespace KyMobrixSimulation
