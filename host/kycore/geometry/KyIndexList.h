#pragma once

#include <algorithm>
#include <utility>
#include <vector>

/// A contiguous list of vertex, facet or polyline indices.
class KyIndexList
{
public:
    KyIndexList() = default;
    explicit KyIndexList(std::vector<int> indices) : m_indices(std::move(indices)) {}

    int count() const { return int(m_indices.size()); }
    bool isEmpty() const { return m_indices.empty(); }
    const int* getIndicesPtr() const { return m_indices.data(); }
    int operator[](int position) const { return m_indices[position]; }
    auto begin() const { return m_indices.begin(); }
    auto end() const { return m_indices.end(); }

    /// Reserves room only.
    void preSizeArray(int count) { m_indices.reserve(count); }
    void clear() { m_indices.clear(); }
    void addIndex(int index) { m_indices.push_back(index); }
    void addIndices(const int* indices, int count) { m_indices.insert(m_indices.end(), indices, indices + count); }

    /// Keeps an ascending list ascending and free of duplicates; constant time for a new highest index.
    void addSortedIndex(int index)
    {
        if (m_indices.empty() || m_indices.back() < index)
            m_indices.push_back(index);
        else if (const auto place = std::lower_bound(begin(), end(), index); *place != index)
            m_indices.insert(place, index);
    }

private:
    std::vector<int> m_indices;
};
