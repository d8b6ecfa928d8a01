#pragma once

namespace KyMobrixSimulation {

struct KyHairLayoutDescription;

/// The bind layouts that the hair manager owns. A run binds only SimulationPositions and SimulationParameters.
enum class HairLayout {
    StrandShading,
    StrandDrawing,
    SimulationPositions,
    DistanceFieldConstruction,
    SimulationParameters,
    DistanceFieldCollision,
    CollisionMeshSkinning,
    MarchingCubes,
    FragmentListWrite,
    FragmentListRead,
    FragmentDepthsWrite,
    FragmentDepthsRead,
    FragmentDepthsSecondRead,
    FragmentResolve,
};
constexpr int hairLayoutCount = int(HairLayout::FragmentResolve) + 1;

const KyHairLayoutDescription& hairLayoutDescription(HairLayout layout);

} // namespace KyMobrixSimulation
