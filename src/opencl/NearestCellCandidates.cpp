/*
 * Builds a k-d tree over the cells' places and searches it up to three times for each cell: for
 * the distance to its nearest other, for the number of others within a slightly larger bound, and
 * to write those out. The counts become offsets between the second and third search, so the
 * parallel loops write to separate entries without locks.
 */
#include "opencl/NearestCellCandidates.h"

#include "common/ParallelFor.h"

#include <nanoflann.hpp>

#include <array>
#include <cmath>
#include <limits>

namespace KyMobrixSimulation {

namespace {

/// The cells' places for nanoflann, in doubles, in which the distances between floats are near enough exact.
struct CellCloud {
    size_t kdtree_get_point_count() const { return positions.size(); }
    double kdtree_get_pt(size_t cell, size_t axis) const
    {
        const float4& p = positions[cell];
        return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
    }
    template <class Box>
    bool kdtree_get_bbox(Box&) const
    {
        // With false, nanoflann works out the bounding box from the points itself.
        return false;
    }

    const std::vector<float4>& positions;
};

/// Finds how near the nearest other cell is.
struct NearestOther {
    bool addPoint(double distanceSquared, int cell)
    {
        // The query is itself a point of the tree, at distance 0, so it has to be skipped; another
        // cell at the same place still counts.
        if (cell != self && distanceSquared < nearestSquared)
            nearestSquared = distanceSquared;
        return true;
    }
    double worstDist() const { return nearestSquared; }
    bool full() const { return true; }

    int self;
    double nearestSquared = std::numeric_limits<double>::infinity();
};

/// Counts, or writes out, the other cells nearer than a bound.
struct OthersWithin {
    bool addPoint(double, int cell)
    {
        if (cell != self) {
            if (found)
                found[count] = cell;
            ++count;
        }
        return true;
    }
    double worstDist() const { return boundSquared; }
    bool full() const { return true; }

    int self;
    double boundSquared;
    int* found = nullptr;
    int count = 0;
};

using CellTree =
    nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, CellCloud>, CellCloud, 3, int>;

std::array<double, 3> queryAt(const float4& position)
{
    return {position.x, position.y, position.z};
}

} // namespace

void listNearestCandidates(const std::vector<float4>& positions, DeviceArray<int>& start, DeviceArray<int>& index)
{
    const int cellCount = positions.size();
    const CellCloud cloud{positions};
    const CellTree tree(3, cloud);
    // The bound of each cell, or -1 for a cell alone; then the number within it.
    std::vector<double> boundSquared(cellCount, -1);
    start.host.assign(cellCount + 1, 0);
    parallelFor(cellCount, 256, [&](int cell) {
        const std::array<double, 3> query = queryAt(positions[cell]);
        NearestOther nearest{cell};
        tree.findNeighbors(nearest, query.data(), nanoflann::SearchParams());
        if (!std::isfinite(nearest.nearestSquared))
            return;
        // On squares, 1.002 is about 1.001 on distances: a nearest at 2 gives 4.008, a reach of
        // about 2.002. The smallest normal double keeps the bound above 0 where two cells
        // coincide, as a bound of 0 would let none through.
        boundSquared[cell] = nearest.nearestSquared * 1.002 + std::numeric_limits<double>::min();
        OthersWithin within{cell, boundSquared[cell]};
        tree.findNeighbors(within, query.data(), nanoflann::SearchParams());
        start.host[cell + 1] = within.count;
    });
    // Counts of 2, 0 and 3, stored as 0, 2, 0, 3, turn into the offsets 0, 2, 2, 5.
    for (int cell = 0; cell < cellCount; ++cell)
        start.host[cell + 1] += start.host[cell];
    index.host.assign(start.host.back(), -1);
    parallelFor(cellCount, 256, [&](int cell) {
        if (boundSquared[cell] < 0)
            return;
        OthersWithin within{cell, boundSquared[cell], index.host.data() + start.host[cell]};
        tree.findNeighbors(within, queryAt(positions[cell]).data(), nanoflann::SearchParams());
    });
}

} // namespace KyMobrixSimulation
