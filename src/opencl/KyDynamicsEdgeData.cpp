#include "opencl/KyDynamicsEdgeData.h"

#include "opencl/KyDynamicsVertexData.h"

#include <algorithm>
#include <cmath>

namespace KyMobrixSimulation {

namespace {

void uploadCollisionEdges(KyDynamicsEdgeData& edges, const cl::Context& context)
{
    uploadArrays(context, edges.collisionEdges, edges.groupAndFlags);
    uploadOffsetIndexList(edges.edgeNeighbors, context);

    // The sums also read the results of edges that no pass has written, so these must start as "no hit".
    edges.edgeVelocityResults = createBuffer(context, 2 * edges.itemCount, noHitVelocity);
    edges.edgeHitpointResults = createBuffer<float4>(context, 2 * edges.itemCount);
    edges.edgePushResults = createBuffer<float4>(context, 2 * edges.itemCount);
    edges.enable = createBuffer<int>(context, edges.itemCount);
    edges.enableByOther = createBuffer<int>(context, edges.itemCount);
}

// Springs set out from the shape: given their scaled rest lengths at once, they would snap to them in one sub-frame and
// keep that speed. A table whose shape lengths were never set keeps its rest lengths as given.
void uploadRestLengthApproach(KyDynamicsEdgeData& edges, const cl::Context& context)
{
    edges.widestRatioLog = 0;
    for (int spring = 0; spring < edges.springCount; ++spring) {
        const float shape = edges.shapeLengths[spring], rest = edges.restLengths[spring];
        if (shape > 0 && rest > 0)
            edges.widestRatioLog = std::max(edges.widestRatioLog, std::abs(std::log(rest / shape)));
    }
    if (edges.approachesRestLengths()) {
        edges.shapeLengths.upload(context);
        edges.scaledRestLengths = edges.restLengths.device;
        edges.restLengths.device = createBufferFromVector(context, edges.shapeLengths.host);
    }
}

} // namespace

void KyDynamicsEdgeData::resize()
{
    assignZeros(springCount, springType, edgeIndicies, restLengths, shapeLengths, springObject, stiffness, damping,
                bucklingStiffness, bucklingRatio);
    assignZeros(simulatedOnly ? springCount : 0, resultPlace1, resultPlace2);
    surfaceEdgeIndex.host.clear();
}

void uploadEdgeData(KyDynamicsEdgeData& edges, const cl::Context& context)
{
    uploadArrays(context, edges.edgeIndicies, edges.restLengths);
    if (edges.simulatedOnly) {
        uploadArrays(context, edges.springType, edges.stiffness, edges.damping, edges.bucklingStiffness,
                     edges.bucklingRatio, edges.resultPlace1, edges.resultPlace2, edges.surfaceEdgeIndex);
        uploadRestLengthApproach(edges, context);
    } else {
        uploadCollisionEdges(edges, context);
    }
}

void countVertexEdges(KyDynamicsVertexData& vertices, const KyDynamicsEdgeData& edges)
{
    vertices.springSimResultCount.assign(vertices.vertexCount, 0);
    for (const int2 ends : edges.edgeIndicies.host) {
        ++vertices.springSimResultCount[ends.x];
        ++vertices.springSimResultCount[ends.y];
    }
}

} // namespace KyMobrixSimulation
