/*
 * Keeps one old-to-new index map per element kind, folding successive renumberings into one.
 */
#include "kycore/geometry/KyIndexChangeSet.h"

const KyIndexChangeMap* KyIndexChangeSet::getChangeMap(int type) const
{
    const auto found = m_maps.find(type);
    return found == m_maps.end() ? nullptr : &found->second;
}

void KyIndexChangeSet::addChangeMap(MapType type, std::vector<int> oldToNew, int newCount)
{
    KyIndexChangeMap map(std::move(oldToNew), newCount);
    if (const KyIndexChangeMap* earlier = getChangeMap(type)) {
        std::vector<int> composed(earlier->getMapSize());
        // If old 5 became 3 and 3 now becomes 1, the result maps 5 to 1; an index removed earlier
        // is -1 and stays -1.
        for (int old = 0; old < earlier->getMapSize(); ++old)
            composed[old] = map.getNewIndex(earlier->getNewIndex(old));
        map = KyIndexChangeMap(std::move(composed), newCount);
    }
    m_maps.insert_or_assign(type, std::move(map));
}
