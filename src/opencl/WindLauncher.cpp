/*
 * Queues one kernel launch over the simulated vertices for each fan that blows, after a single
 * copy between the current and the earlier positions ahead of the loop.
 */
#include "opencl/WindLauncher.h"

#include "opencl/GpuBVHTrees.h"
#include "opencl/KyDynamicsSceneObjects.h"
#include "opencl/KyDynamicsWindData.h"
#include "opencl/Launch.h"

namespace KyMobrixSimulation {

void enqueueApplyFan(const KyDynamicsSceneObjects& objects, const KyDynamicsWindData& wind,
                     KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue, const FaceGpuBVHTree* faceTree,
                     int groupSize)
{
    constexpr float weakestWind = 1e-5f;

    const KyDynamicsVertexData& v = *objects.vertexData;
    const int count = v.simIndex.size();
    v.currentPosition.copyOnDevice(queue, v.positionBefore);
    for (int fan = 0; fan < wind.count; ++fan) {
        // The size of the strength counts, so a negative one still blows. Written as a negated
        // comparison, the test also skips a strength that is NaN.
        if (!(std::fabs(wind.strength[fan]) > weakestWind))
            continue;
        // OpenCL needs every kernel argument set, so without a tree other buffers fill the three
        // node arguments, and an internal count of 0 goes with them.
        launch(queue, factory, Kernel::ApplyFan, {count, groupSize}, count, v.currentPosition, v.positionBefore,
               v.vertNormal, v.vertArea, v.simIndex, v.vertMass, v.triPairs.offsets, v.triPairs.items, v.visFlags,
               wind.radius[fan], wind.radiusFalloffLength[fan], wind.strength[fan], wind.falloffBegin[fan],
               wind.falloffLength[fan], wind.direction[fan], wind.position[fan], v.velocity, v.collidedLastUpdate,
               faceTree ? faceTree->internalCount : 0, objects.triangleData->triangles,
               faceTree ? faceTree->nodesMinLeft : v.positionBefore,
               faceTree ? faceTree->nodesMaxRight : v.positionBefore,
               faceTree ? faceTree->childIndicies : v.triPairs.items.device);
    }
}

} // namespace KyMobrixSimulation
