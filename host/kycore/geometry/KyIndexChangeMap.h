#pragma once

#include <utility>
#include <vector>

/// How a change of topology renumbered one kind of element: old index to new index, -1 for a removed one.
class KyIndexChangeMap
{
public:
    KyIndexChangeMap(std::vector<int> oldToNew, int newCount) : m_map(std::move(oldToNew)), m_newCount(newCount) {}

    const int* getMap() const { return m_map.data(); }
    int getMapSize() const { return int(m_map.size()); }
    int getOriginalCount() const { return getMapSize(); }
    int getNewCount() const { return m_newCount; }
    /// -1 also for an index out of range.
    int getNewIndex(int oldIndex) const { return oldIndex >= 0 && oldIndex < getMapSize() ? m_map[oldIndex] : -1; }

private:
    std::vector<int> m_map;
    int m_newCount;
};
