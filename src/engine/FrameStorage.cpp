#include "engine/FrameStorage.h"

#include "common/Log.h"
#include "kycore/scene/KyNode.h"
#include "model/KyMobrixModifier.h"
#include "opencl/KyDynamicsSceneObjects.h"
#include "simobjects/HostVectors.h"

#include <algorithm>

namespace KyMobrixSimulation {
namespace {

/// A vertex that has moved less than this along each axis, in centimetres, has no offset.
constexpr float smallestOffset = 1e-5f;

QVector<KyVec3> computeOffsets(const KyDynamicsSceneObjects& objects, const KyDynamicsSimulationNode& record, int row,
                               KyTime time)
{
    const KyDynamicsVertexData& vertices = *objects.vertexData;
    const std::vector<KyVec3>& source = record.sourceMesh->getVertices();
    QVector<KyVec3> offsets(static_cast<int>(source.size()));

    // A node that is scaled to nothing has no object space to move in.
    const KyMatrix3 world = record.node->getWSTransform(time);
    const KyMatrix3 toObject = world.isInvertible() ? world.inverse() : KyMatrix3(false);
    const auto setOffset = [&](int meshIndex, int result) {
        // Only a host that rebuilt the mesh in place with fewer vertices can leave an index outside it.
        if (meshIndex >= offsets.size())
            return;
        const KyVec3 moved = toVec3(vertices.simResult[result]) - source[meshIndex];
        if (!moved.isFinite() || !moved.equals({}, smallestOffset))
            offsets[meshIndex] = toObject.multDir(moved);
    };

    for (int i = 0; i < objects.simVertexCount[row]; ++i) {
        const int result = objects.firstSimVertex[row] + i;
        const int vertex = vertices.simIndex[result];
        if (vertices.meshIndex[vertex] >= 0 && vertices.weight[vertex] > 0)
            setOffset(vertices.meshIndex[vertex], result);
    }

    // The vertices that an add-on shares with its parent have no rows of their own.
    if (record.isAddOn && record.parentIndex >= 0) {
        for (const auto& [parentVertex, meshIndex] : record.matchedPairs) {
            const int result = vertices.simIndexOfVertex[objects.firstVertex[record.parentIndex] + parentVertex];
            if (result >= 0)
                setOffset(meshIndex, result);
        }
    }
    return offsets;
}

} // namespace

bool storeFrameInModifiers(const KyDynamicsSceneObjects& objects, const SimulationNodes& nodes, KyTime time)
{
    std::vector<std::pair<KyMobrixModifier*, QVector<KyVec3>>> frames;
    for (int row = 0; row < objects.objectCount; ++row) {
        const KyDynamicsSimulationNode& record = nodes[row];
        if (!objects.isSim[row] || !record.modifier)
            continue;
        const QVector<KyVec3> offsets = computeOffsets(objects, record, row, time);
        if (!std::all_of(offsets.begin(), offsets.end(), [](const KyVec3& offset) { return offset.isFinite(); })) {
            KY_LOG(QString("ERROR: The simulation of \"%1\" is not finite at time %2. The frame was not stored.")
                       .arg(record.label, QString::number(time)));
            return false;
        }
        frames.emplace_back(record.modifier, offsets);
    }
    for (const auto& [modifier, offsets] : frames)
        modifier->addSimulationData(time, offsets);
    return true;
}

} // namespace KyMobrixSimulation
