#pragma once

/// What a node is to the simulation, as the modifier's role and the solver's object table hold it. Scene files and
/// settings maps store these numbers, so they must not change. `KyMobrixModifier::SimulationObjectType` gives them
/// their names for scripts.
namespace KyObjectTypes {

inline constexpr int staticSurface = 0;
inline constexpr int dynamicSurface = 1;
inline constexpr int dynamicSurfaceAddOn = 2;
inline constexpr int volume = 3;
inline constexpr int volumeAddOn = 4;
inline constexpr int volumeSurfaceAddOn = 5;

} // namespace KyObjectTypes
