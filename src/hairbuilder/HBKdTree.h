#pragma once

#include "hairbuilder/HBTypes.h"

/// A static kd-tree. It points into the array it was built over, which must stay as it is while the tree is in use.
/// Any number of threads may search at once.
class HBKdTree
{
public:
    struct Neighbour {
        const V3f* point;
        float distanceSquared;

        bool operator<(const Neighbour& other) const { return distanceSquared < other.distanceSquared; }
    };

    void build(const V3f* begin, const V3f* end, std::uint32_t leafSize);
    /// Whether the tree was never built.
    bool empty() const { return m_nodes.empty(); }

    /// The end of the array when no point lies at a finite distance.
    const V3f* nearest(const V3f& query) const;
    /// Up to `k` points, nearest first. Returns how many.
    std::size_t kNearest(const V3f& query, std::uint32_t k, std::vector<Neighbour>& out) const;

private:
    static constexpr std::uint8_t leafAxis = 255;
    static constexpr std::size_t rootNode = 1;

    /// The children of node k are nodes 2k and 2k + 1.
    struct Node {
        std::uint8_t axis = leafAxis;
        float split = 0;
        std::uint32_t first = 0; ///< With `last`, a leaf's half-open range of `m_points`.
        std::uint32_t last = 0;
    };

    void buildNode(std::size_t index, std::uint32_t first, std::uint32_t last);
    std::uint8_t widestAxis(std::uint32_t first, std::uint32_t last) const;
    /// Hands `visit` every point that lies closer than the squared `reach`, which it may shorten as it goes.
    template <class Visit>
    void search(std::size_t index, const V3f& query, const float& reach, const Visit& visit) const;

    std::vector<const V3f*> m_points;
    std::vector<Node> m_nodes;
    std::uint32_t m_leafSize = 1;
    const V3f* m_end = nullptr;
};
