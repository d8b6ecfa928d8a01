#pragma once

#include "opencl/KyDynamicsSceneObjects.h"

#include <QString>

namespace KyMobrixSimulation {

/// The strands of one material group of a hair node. Point k of strand j is the record's local vertex
/// `vertexOffset + j * pointsPerStrand + k`.
struct KyDynamicsHairGroup {
    bool enabled = false; ///< the group is simulated
    int materialGroup = -1;
    QString materialGroupName;
    int kind = NoHair; ///< `HairKind`
    int vertexOffset = 0;
    int strands = 0;
    int pointsPerStrand = 0; ///< shorter strands are padded to it
    int totalPoints = 0;     ///< without the padding
};

} // namespace KyMobrixSimulation
