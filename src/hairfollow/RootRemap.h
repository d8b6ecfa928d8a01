#pragma once

#include "kycore/geometry/KyTriBaryPnt.h"

#include <QVector>

class KyFacetMesh;

// Carries roots from a base mesh over to the meshes that the host makes of it. A root that is unbound, or names a
// triangle that the mesh lacks, comes out unbound.

/// Whether the root lies on a triangle that the mesh has.
bool isOnMesh(const KyTriBaryPnt& root, const KyFacetMesh& mesh);

/// The roots on the welded mesh, in which facet f of `mesh` is `facetMap[f] + facetOffset`. A negative entry is a
/// dropped facet: roots on its sides and corners move to a neighbour that survives, those inside become unbound.
/// An empty map drops nothing.
QVector<KyTriBaryPnt> remapHairs(const QVector<KyTriBaryPnt>& roots, const KyFacetMesh& mesh,
                                 const QVector<int>& facetMap, int facetOffset);

/// Whether the mesh's subdivision algorithm numbers its children as `remapHairsForSubdivision` expects.
bool supportsSubdivisionRemap(const KyFacetMesh& baseMesh);

/// The roots on `baseMesh` subdivided to `level`, which is at least 1. Needs one first-level offset for each facet.
QVector<KyTriBaryPnt> remapHairsForSubdivision(const QVector<KyTriBaryPnt>& roots, const KyFacetMesh& baseMesh,
                                               int level, const QVector<int>& firstLevelOffsets);
