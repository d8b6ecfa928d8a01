#pragma once

#include "opencl/KyDynamicsSceneObjects.h"
#include "simobjects/KyDynamicsSimulationNode.h"

#include <algorithm>

class KySimulationSettingsProvider;

namespace KyMobrixSimulation {

/// A record together with its place in the tables, as the builders after the vertex table's layout see it.
struct PlacedObject {
    const KyDynamicsSimulationNode& record;
    int id; ///< row in the object table
    bool isSim;
    int firstRow; ///< in the vertex table
    int rowCount;
    int parentFirstRow; ///< -1 unless it is an add-on

    /// The vertex row of a local vertex. Where an add-on touches its parent, that is a row of the parent.
    int rowOf(int local) const
    {
        if (parentFirstRow < 0)
            return firstRow + local;
        const int mapped = record.parentMap[local];
        return mapped < 0 ? parentFirstRow + ~mapped : firstRow + mapped;
    }

    /// The rows of a facet's corners; the fourth is -1 for a triangle.
    using Corners = std::array<int, 4>;

    /// Calls `visit(facet, corners)` for the facets of the working mesh, in order.
    template <class Visit>
    void forEachFacet(Visit visit) const
    {
        if (!record.hasFacets)
            return;
        std::for_each_n(record.workingMesh->getFacetsPtr(), record.workingMesh->getNumFacets(),
                        [&](const KyFacet& facet) {
                            const int* local = facet.m_vertIdx;
                            visit(facet, Corners{rowOf(local[0]), rowOf(local[1]), rowOf(local[2]),
                                                 facet.isQuad() ? rowOf(local[3]) : -1});
                        });
    }

    /// The shape's own provider for a surface; null when there is none.
    KySimulationSettingsProvider* findProvider(const QString& materialGroup) const;
};

/// The records that are in the vertex table, in order.
std::vector<PlacedObject> placedObjects(const SimulationNodes& nodes, const KyDynamicsSceneObjects& objects);

} // namespace KyMobrixSimulation
