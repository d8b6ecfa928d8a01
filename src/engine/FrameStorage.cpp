#include "engine/FrameStorage.h"

#include "common/Log.h"
#include "engine/KyMobrixEngine.h"
#include "kycore/scene/KyNode.h"
#include "model/KyMobrixModifier.h"
#include "opencl/KyDynamicsEdgeData.h"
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

/// For each object, the most that one of its springs between two vertices that can move is stretched, as a multiple
/// of the longer of its rest length and its shape's, from the positions in `simResult`. A cloth whose ratio shortens
/// its springs sets out at the lengths of its mesh and reaches the shorter ones only over time; one whose ratio
/// lengthens them may hang at the longer ones. A sound cloth can be at either.
std::vector<float> greatestStretches(const KyDynamicsSceneObjects& objects)
{
    const KyDynamicsVertexData& vertices = *objects.vertexData;
    const KyDynamicsEdgeData& springs = *objects.edgeData;
    const auto resultOf = [&](int vertex) {
        const int result = vertices.simIndexOfVertex[vertex];
        return result >= 0 && vertices.weight[vertex] > 0 ? result : -1;
    };
    std::vector<float> greatest(objects.objectCount, 0.0f);
    for (int spring = 0; spring < springs.springCount; ++spring) {
        const int2 ends = springs.edgeIndicies[spring];
        const float rest = std::max(springs.restLengths[spring], springs.shapeLengths[spring]);
        const int a = resultOf(ends.x), b = resultOf(ends.y);
        if (a < 0 || b < 0 || !(rest > 0))
            continue;
        float& row = greatest[springs.springObject[spring]];
        row = std::max(row, (toVec3(vertices.simResult[a]) - toVec3(vertices.simResult[b])).length() / rest);
    }
    return greatest;
}

} // namespace

QString storeFrameInModifiers(const KyDynamicsSceneObjects& objects, const SimulationNodes& nodes, KyTime time,
                              int frame)
{
    std::vector<std::pair<KyMobrixModifier*, QVector<KyVec3>>> frames;
    const std::vector<float> stretches = greatestStretches(objects);
    for (int row = 0; row < objects.objectCount; ++row) {
        const KyDynamicsSimulationNode& record = nodes[row];
        if (!objects.isSim[row] || !record.modifier)
            continue;
        const QVector<KyVec3> offsets = computeOffsets(objects, record, row, time);
        QString cause;
        if (!std::all_of(offsets.begin(), offsets.end(), [](const KyVec3& offset) { return offset.isFinite(); }))
            cause = KyMobrixEngine::tr("its positions are not finite");
        else if (stretches[row] > longestStretch)
            cause = KyMobrixEngine::tr("a spring is %1 times its rest length").arg(stretches[row], 0, 'g', 3);
        if (!cause.isEmpty()) {
            const QString fault =
                KyMobrixEngine::tr("The simulation of \"%1\" went wrong at frame %2 (time %3): %4. The "
                                   "frames before it were kept.")
                    .arg(record.label, QString::number(frame), QString::number(time), cause);
            KY_LOG("ERROR: " + fault);
            return fault;
        }
        frames.emplace_back(record.modifier, offsets);
    }
    for (const auto& [modifier, offsets] : frames)
        modifier->addSimulationData(time, offsets);
    return {};
}

} // namespace KyMobrixSimulation
