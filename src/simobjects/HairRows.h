#pragma once

#include "simobjects/PlacedObject.h"

#include <functional>

// What the table builders need to know of hair in particular.
namespace KyMobrixSimulation {

struct KyDynamicsHairGroup;
struct KyDynamicsSurfaceParams;

/// Hands the hair settings of a group's surface, and the run's gravity, to the strand solver.
void setHairGroupSettings(KyDynamicsHairGroup& group, const KyDynamicsSurfaceParams& surface, float gravity);

/// Pins the first two points of every strand. Roots and padding neither collide nor feel the wind.
void markStrandRows(const PlacedObject& object, const KyDynamicsHairGroup& group, KyDynamicsVertexData& vertices);

/// Gives each hair point half of the segments on both its sides, as ribbons 0.01 cm wide at their rest length.
/// No row is left without mass.
void computeHairMassAndArea(const PlacedObject& object, KyDynamicsVertexData& vertices);

/// Calls `visit(a, b)` with the rows of every segment of a simulated object's strands, leaving out the padding.
void forEachHairSegment(const PlacedObject& object, const std::function<void(int, int)>& visit);

/// Calls `visit(a, b, type)` for the springs of strands of the kind `SpringHair`.
void forEachHairSpring(const PlacedObject& object, const std::function<void(int, int, SpringType)>& visit);

} // namespace KyMobrixSimulation
