#pragma once

#include "hairsim/HairObjectData.h"
#include "hairsim/KyDynamicsStrandMgr.h"
#include "opencl/KyDynamicsSceneObjects.h"
#include "StrandFixtures.h"
#include "support/SolverDevice.h"

namespace KyMobrixSimulation {

/// One hair object on the device, with a vertex table of its own in which its rows do not start at 0.
struct StrandRig {
    static constexpr int firstRow = 3;
    static constexpr int groupSize = 128;
    static constexpr float timeStep = 1.0f / 240.0f;
    static constexpr float earthGravity = 980.665f;

    explicit StrandRig(const std::vector<Polyline>& lines, const KyHairSimulationSettings& settings = {})
        : asset(assetOf(lines)),
          hair(manager.createHairSimulationObject(nullptr, "hair", asset, device.context, device.queue))
    {
        hair.setSimulationSettings(settings);
        hair.setTimeStep(timeStep);
        hair.setVertexRange(firstRow, firstRow + asset.vertexCount());
        objects.vertexData.reset(new KyDynamicsVertexData);
        table().vertexCount = firstRow + asset.vertexCount();
        table().resize();
        uploadVertexData(table(), device.context);
        place(StrandFunctions::IdentityQuaternion(), {});
    }

    /// Where a rest position is after turning about the origin and moving.
    KyVec3 placed(int vertex) const
    {
        using namespace StrandFunctions;
        return toVec3(MultQuaternionAndVector(m_rotation, xyz(asset.strandPositions()[vertex]))) + m_offset;
    }

    /// Moves the driving geometry, and the roots' rotations with it.
    void place(const float4& rotation, const KyVec3& offset)
    {
        m_rotation = rotation;
        m_offset = offset;
        for (int i = 0; i < asset.vertexCount(); ++i)
            table().interpolatedPosition[firstRow + i] = withW(StrandFunctions::toFloat3(placed(i)), 0.0f);
        table().interpolatedPosition.write(device.queue);
        std::fill_n(asset.rootRotations(), asset.strandCount(), rotation);
        hair.updateRootRotations(device.queue);
    }

    /// Time steps of one sub-frame each.
    void run(int steps)
    {
        for (int i = 0; i < steps; ++i)
            manager.simulateHair(simulator, {hair}, objects, 1, 1, device.factory, device.queue, groupSize);
    }

    KyHairStrandObject& strands() const { return *hair.data()->strands; }
    KyDynamicsVertexData& table() const { return *objects.vertexData; }
    std::vector<float4> read(const KyHairGpuBuffer* buffer) const
    {
        return readBuffer<float4>(device.queue, buffer->memory);
    }
    std::vector<float4> positions() const { return read(strands().dynamic.positions); }

    /// The largest distance of a movable or root vertex from its unsimulated place; NaN when any vertex is not finite.
    float largestOffset() const
    {
        const std::vector<float4> points = positions();
        float largest = 0.0f;
        for (int i = 0; i < int(points.size()); ++i) {
            const float offset = length(xyz(points[i]) - StrandFunctions::toFloat3(placed(i)));
            if (!std::isfinite(offset))
                return NAN;
            if (asset.strandPositions()[i].w != StrandVertex::padding)
                largest = std::max(largest, offset);
        }
        return largest;
    }

    SolverDevice& device = solverDevice();
    KyDynamicsStrandMgr& manager = *KyDynamicsStrandMgr::instance();
    KyDynamicsHairSimulator simulator = manager.createSimulator(device.context, device.queue, device.factory);
    KyDynamicsHairSimableAsset asset;
    KyDynamicsHairSimulationObject hair;
    KyDynamicsSceneObjects objects;

private:
    float4 m_rotation;
    KyVec3 m_offset;
};

} // namespace KyMobrixSimulation
