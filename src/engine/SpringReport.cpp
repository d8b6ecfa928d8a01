/*
 * Tells the user which springs were lengthened because they were shorter than the collision
 * offset. One pass over the report picks the entries that are set and pass the filter, writes a
 * status line for each, and ends with the shortest length found. A run without such springs shows
 * neither progress nor text.
 */
#include "engine/SpringReport.h"

#include "engine/KyMobrixEngine.h"
#include "kycore/base/KyProgress.h"
#include "kycore/scene/KyApp.h"
#include "opencl/KyDynamicsSceneObjects.h"

#include <algorithm>
#include <optional>

namespace KyMobrixSimulation {
namespace {

/// How far a lengthened spring exceeds the collision offset, in centimetres.
constexpr float restLengthMargin = 1e-5f;

bool concernsTheUser(const KyDynamicsSceneObjects& objects, int spring)
{
    const KyDynamicsVertexData& vertices = *objects.vertexData;
    const int row = objects.edgeData->springObject[spring];
    const int2 ends = objects.edgeData->edgeIndicies[spring];
    // One end with weight is enough: weights 0 and 1 pass, 0 and 0 do not. Both mesh indices must
    // be valid, since the message prints them.
    return objects.isSim[row] && !objects.hasVolumeType(row) &&
           (vertices.weight[ends.x] > 0 || vertices.weight[ends.y] > 0) && vertices.meshIndex[ends.x] >= 0 &&
           vertices.meshIndex[ends.y] >= 0;
}

} // namespace

void reportSpringIssues(const KyDynamicsSceneObjects& objects, const SimulationNodes& nodes,
                        const std::vector<float>& report)
{
    const KyDynamicsVertexData& vertices = *objects.vertexData;
    const QString pattern =
        KyMobrixEngine::tr("Spring(%2, %3) of node \"%1\" extended: rest length < collsion offset (%4 < %5)");
    const int count = static_cast<int>(report.size());
    std::optional<KyProgress> progress;
    float shortest = std::numeric_limits<float>::max();

    for (int spring = 0; spring < count; ++spring) {
        if (report[spring] != 0 && concernsTheUser(objects, spring)) {
            // Created at the first issue and moved past the springs already checked. With 100
            // springs and the first issue at 10, it steps 10, then 90 in the loop, and the last of
            // its 101 after the summary.
            if (!progress)
                progress.emplace(KyMobrixEngine::tr("Reporting spring issues..."), count + 1).step(spring);
            const int2 ends = objects.edgeData->edgeIndicies[spring];
            const float offset = std::max(vertices.collisionOffset[ends.x], vertices.collisionOffset[ends.y]);
            // Covers reported springs only, not those filtered out.
            shortest = std::min(shortest, report[spring]);
            kyApp->statusLine(pattern.arg(nodes[objects.edgeData->springObject[spring]].label,
                                          QString::number(vertices.meshIndex[ends.x]),
                                          QString::number(vertices.meshIndex[ends.y]), QString::number(report[spring]),
                                          QString::number(offset + restLengthMargin)));
        }
        if (progress)
            progress->step();
    }
    if (progress) {
        kyApp->statusLine(KyMobrixEngine::tr("Shortest spring had length: %1").arg(shortest));
        progress->step();
    }
}

} // namespace KyMobrixSimulation
