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
    /// Centimetres, under the Contraction-Expansion Ratio of the ends; 0 until `enqueueSetEdgeRests` has run. In the
    /// simulated table of a run whose springs approach them, the device array holds the rest lengths of the sub-frame.
    DeviceArray<float> restLengths;
    DeviceArray<float> shapeLengths; ///< centimetres: the rest lengths at a ratio of 1, from which a run sets out
    std::vector<int> springObject;
    DeviceArray<float> stiffness, damping;
    DeviceArray<float> bucklingStiffness; ///< as a fraction of `stiffness`
    DeviceArray<float> bucklingRatio;     ///< the fraction of its rest length at which a bend spring gives way

    // Only when `simulatedOnly`
    DeviceArray<int> resultPlace1, resultPlace2; ///< per spring: the result slots of its two ends
    DeviceArray<int> surfaceEdgeIndex;           ///< list of the springs that the spring kernel solves
    float widestRatioLog = 0;                    ///< the greatest |ln(rest length / shape length)| of a spring
    /// Whether a spring's rest length differs from its shape's, and so moves to it over the first sub-frames.
    bool approachesRestLengths() const { return widestRatioLog > 0; }
    cl::Buffer scaledRestLengths; ///< the host's `restLengths` on the device, while `approachesRestLengths`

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
