/*
 * Arranges pointers to the points in a binary tree and finds the points nearest to a query.
 * `build` halves the pointers at the median of the widest axis until a range fits a leaf. Both
 * queries run `search`, which takes the nearer side first and enters the other only if the
 * splitting plane is within reach. Their visitors shorten that reach as closer points turn up.
 */
#include "hairbuilder/HBKdTree.h"

#include "hairbuilder/HBMath.h"

#include <numeric>

namespace {

constexpr float unlimitedReach = std::numeric_limits<float>::max();

/// A strict weak order even with NaN, which sorts last.
bool comesBefore(float a, float b)
{
    // With a plain `<`, NaN would be equivalent to both 1 and 2, which `nth_element` does not
    // allow.
    return a < b || (std::isnan(b) && !std::isnan(a));
}

} // namespace

void HBKdTree::build(const V3f* begin, const V3f* end, std::uint32_t leafSize)
{
    // With a leaf size of 0, a range of one point would split into none and itself without end.
    m_leafSize = std::max(leafSize, 1u);
    m_end = end;
    m_points.resize(end - begin);
    std::iota(m_points.begin(), m_points.end(), begin);
    m_nodes.clear();
    buildNode(rootNode, 0, HB::checkedCount(m_points.size()));
}

std::uint8_t HBKdTree::widestAxis(std::uint32_t first, std::uint32_t last) const
{
    V3f low(HB::emptyBound);
    V3f high(-HB::emptyBound);
    for (std::uint32_t i = first; i < last; ++i)
        HB::widenBox(low, high, *m_points[i]);
    const V3f extent = high - low;
    const std::uint8_t wider = extent.y > extent.x ? 1 : 0;
    return extent.z > extent[wider] ? 2 : wider;
}

void HBKdTree::buildNode(std::size_t index, std::uint32_t first, std::uint32_t last)
{
    m_nodes.resize(std::max(m_nodes.size(), index + 1));
    if (last - first <= m_leafSize) {
        m_nodes[index] = {leafAxis, 0, first, last};
        return;
    }
    const std::uint8_t axis = widestAxis(first, last);
    const std::uint32_t middle = first + (last - first) / 2;
    std::nth_element(m_points.begin() + first, m_points.begin() + middle, m_points.begin() + last,
                     [axis](const V3f* a, const V3f* b) { return comesBefore((*a)[axis], (*b)[axis]); });
    // The split is copied now because the recursion reorders the pointers again. Points equal to
    // it may lie on both sides.
    m_nodes[index] = {axis, (*m_points[middle])[axis]};
    buildNode(2 * index, first, middle);
    buildNode(2 * index + 1, middle, last);
}

template <class Visit>
void HBKdTree::search(std::size_t index, const V3f& query, const float& reach, const Visit& visit) const
{
    while (m_nodes[index].axis != leafAxis) {
        const float gap = query[m_nodes[index].axis] - m_nodes[index].split;
        const std::size_t nearChild = 2 * index + (gap > 0);
        search(nearChild, query, reach, visit);
        // Read after the near side has shortened `reach`. A query at 5 and a split at 3 give 4, so
        // the far side matters only for a larger reach.
        if (!(gap * gap < reach))
            return;
        // Siblings differ in the last bit: 6 becomes 7, and 7 becomes 6.
        index = nearChild ^ 1;
    }
    for (std::uint32_t i = m_nodes[index].first; i < m_nodes[index].last; ++i) {
        const float distanceSquared = (query - *m_points[i]).length2();
        if (distanceSquared < reach)
            visit(Neighbour{m_points[i], distanceSquared});
    }
}

const V3f* HBKdTree::nearest(const V3f& query) const
{
    Neighbour best{m_end, unlimitedReach};
    // `best.distanceSquared` is itself the reach, so assigning `best` narrows the search.
    if (!empty())
        search(rootNode, query, best.distanceSquared, [&](const Neighbour& closer) { best = closer; });
    return best.point;
}

std::size_t HBKdTree::kNearest(const V3f& query, std::uint32_t k, std::vector<Neighbour>& out) const
{
    out.clear();
    if (k == 0 || empty())
        return 0;
    float reach = unlimitedReach;
    search(rootNode, query, reach, [&](const Neighbour& closer) {
        // The list is sorted, so the last entry is the farthest and makes room. The reach stays
        // unlimited until `k` points are found.
        if (out.size() == k)
            out.pop_back();
        out.insert(std::upper_bound(out.begin(), out.end(), closer), closer);
        if (out.size() == k)
            reach = out.back().distanceSquared;
    });
    return out.size();
}
