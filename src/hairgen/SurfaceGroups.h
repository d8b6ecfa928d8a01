#pragma once

#include <QStringList>

#include <vector>

class KyFacetMesh;
class KyShape;

/// The names that the surfaces `names` of `shape` have as material groups of the welded geometry of `assemblyShape`.
/// Without two different shapes or such geometry, the names as they are. Unknown names are left out, and an empty
/// result means all groups to those who use it.
QStringList resolveSurfaceGroups(const QStringList& names, KyShape* shape, KyShape* assemblyShape);

/// One flag for each material group of the mesh: whether it is named. All are set for an empty list, and when the
/// named groups hold every facet.
std::vector<bool> selectSurfaceGroups(const KyFacetMesh& mesh, const QStringList& names);
