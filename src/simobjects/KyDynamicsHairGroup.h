#pragma once

#include "hairsim/HairAssetHandles.h"
#include "hairsim/KyDynamicsHairSimulationObject.h"
#include "hairsim/KyHairSimulationSettings.h"
#include "opencl/KyDynamicsSceneObjects.h"

#include <QString>

namespace KyMobrixSimulation {

/// The strands of one material group of a hair node. Their points are consecutive local vertices of the record,
/// strand after strand; when the asset has side vertices, one for every segment follows.
struct KyDynamicsHairGroup {
    /// The local vertex of point `k` of a strand.
    int pointVertex(int strand, int k) const { return vertexOffset + strand * pointsPerStrand + k; }
    /// The local vertex beside segment `k` of a strand.
    int sideVertex(int strand, int k) const { return pointVertex(strands, 0) + strand * (pointsPerStrand - 1) + k; }
    int vertexCount() const { return asset.hasVertexList() ? asset.vertexCount() : strands * pointsPerStrand; }
    /// Whether the strand solver steps the group.
    bool isRunning() const { return enabled && object.isValid(); }

    bool enabled = false; ///< the group is simulated
    int materialGroup = -1;
    QString materialGroupName;
    int kind = NoHair; ///< `HairKind`
    int vertexOffset = 0;
    int strands = 0;
    int pointsPerStrand = 0; ///< shorter strands are padded to it
    int totalPoints = 0;     ///< without the padding

    KyHairSimulationSettings settings;
    int sampleRate = 1; ///< strand passes in a solver step
    float collisionResponseDamping = 0;

    KyDynamicsHairSimableAsset asset; ///< rest state from the rest mesh, positions from the source mesh
    KyDynamicsHairSimulationObject object;
};

} // namespace KyMobrixSimulation
