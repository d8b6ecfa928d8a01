#pragma once

#include "simobjects/PlacedObject.h"

namespace KyMobrixSimulation {

/// Scales the surface values in the object's rows by its usable weight maps. A vertex that a map does not list gets
/// 0 from it, which for the influence map pins the vertex.
void applyWeightMaps(const PlacedObject& object, KyDynamicsVertexData& vertices);

} // namespace KyMobrixSimulation
