#pragma once

#include "kycore/geometry/KyIndexList.h"
#include "kycore/geometry/KyTriBaryPnt.h"

#include <QStringList>
#include <QVector>

class KyFacetMesh;
class KyMeshLocation;

/// Which facet a root binds to.
struct RootSearchSettings {
    bool operator==(const RootSearchSettings& other) const
    {
        return association == other.association && include == other.include && exclude == other.exclude;
    }

    QStringList include; ///< Material groups of the surface to search; empty for all.
    QStringList exclude; ///< Wins over `include`.
    /// 0: of the facets that the first segment passes through, the one nearest to the root; without any, the facet
    /// closest to either end of that segment. Otherwise: the facet closest to the root.
    int association = 0;
};

/// One location on `surface` for each polyline of `hair`, both meshes taken in their own coordinates. A line without
/// points, or whose root is not finite, is unbound; one with a single point binds to the closest facet.
QVector<KyTriBaryPnt> findRootLocations(const KyFacetMesh& hair, const KyFacetMesh& surface,
                                        const RootSearchSettings& settings);

/// The facets of the chosen material groups. Empty stands for all facets, also when the lists leave no group.
KyIndexList followGroupFacets(const KyFacetMesh& surface, const QStringList& include, const QStringList& exclude);

/// The location, found on one half of a facet of `surface`, as a root. One very near a corner snaps to it.
KyTriBaryPnt triBaryPntFromLocation(const KyFacetMesh& surface, const KyMeshLocation& location);
