#pragma once

#include "kycore/geometry/KyIndexChangeMap.h"

#include <map>

/// The renumberings of one change of topology.
class KyIndexChangeSet
{
public:
    enum MapType { Vertices = 0, Facets = 1, Polylines = 4 };

    /// Null when elements of that kind were not renumbered.
    const KyIndexChangeMap* getChangeMap(int type) const;

    /// Records a renumbering. One that follows an earlier one of its kind is composed with it.
    void addChangeMap(MapType type, std::vector<int> oldToNew, int newCount);

private:
    std::map<int, KyIndexChangeMap> m_maps;
};
