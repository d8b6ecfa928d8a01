#pragma once

#include "kycore/geometry/KyTriBaryPnt.h"

#include <QVector>

class KyFacetMesh;
struct HBRootSet;
struct KyTriCorrespondence;

// Roots are placed on the target surface, stored on the growth mesh and follow the evaluated mesh.

namespace hairgen {

/// Finds roots of the target surface, by their UVs, on the growth facets that its triangles were cut from.
QVector<KyTriBaryPnt> locateOnGrowthMesh(const HBRootSet& roots, const KyFacetMesh& targetSurface,
                                         const KyFacetMesh& growthMesh);

/// Roots of the correspondence's base mesh on that mesh as it is subdivided, if it is.
QVector<KyTriBaryPnt> carryToEvaluatedMesh(const QVector<KyTriBaryPnt>& roots,
                                           const KyTriCorrespondence& correspondence);

} // namespace hairgen
