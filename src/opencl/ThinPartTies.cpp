#include "opencl/ThinPartTies.h"

#include "opencl/JoinedSets.h"
#include "opencl/KyDynamicsSceneObjects.h"
#include "opencl/KyDynamicsTriangleData.h"
#include "opencl/KyDynamicsVertexData.h"
#include "opencl/KyDynamicsVolumeData.h"
#include "opencl/SkinOfCells.h"

#include <nanoflann.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace KyMobrixSimulation {

namespace {

/// The places of one object's cells for nanoflann.
struct PlacesOfCells {
    size_t kdtree_get_point_count() const { return count; }
    float kdtree_get_pt(size_t cell, size_t axis) const
    {
        const float4& p = places[first + cell];
        return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
    }
    template <class Box>
    bool kdtree_get_bbox(Box&) const
    {
        return false;
    }

    const std::vector<float4>& places;
    int first;
    size_t count;
};

/// Up to `cellsOfTie` cells of the part of `centre` nearest to it, so that a tie holds the parts' turn as well.
std::vector<int> cellsNear(const KyDynamicsVolumeData& cells, int first, const std::vector<int>& part, int centre)
{
    std::vector<std::pair<float, int>> byDistance;
    for (int cell = first; cell < cells.cellCount; ++cell) {
        if (part[cell] == part[centre])
            byDistance.emplace_back(length(xyz(cells.cellPosition[cell] - cells.cellPosition[centre])), cell);
    }
    const size_t kept = std::min(byDistance.size(), size_t(cellsOfTie));
    std::partial_sort(byDistance.begin(), byDistance.begin() + kept, byDistance.end());
    std::vector<int> near;
    for (size_t k = 0; k < kept; ++k)
        near.push_back(byDistance[k].second);
    return near;
}

/// The cell nearest to each of the object's skin vertices and how far it lies, or -1.
struct NearestCells {
    std::vector<int> cell;
    std::vector<float> far;
};

NearestCells nearestCells(const KyDynamicsVolumeData& cells, const KyDynamicsSceneObjects& objects, int row)
{
    using Tree =
        nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, PlacesOfCells>, PlacesOfCells, 3, int>;
    const KyDynamicsVertexData& vertices = *objects.vertexData;
    const PlacesOfCells places{cells.cellPosition.host, objects.firstCell[row], size_t(objects.cellCount[row])};
    const Tree tree(3, places);
    NearestCells nearest{std::vector<int>(vertices.vertexCount, -1), std::vector<float>(vertices.vertexCount, 0)};
    for (int v = 0; v < vertices.vertexCount; ++v) {
        if (vertices.objectId[v] != row || vertices.surfaceType[v] != SkinSurface)
            continue;
        const float4& p = vertices.currentPosition.host[v];
        const float query[3] = {p.x, p.y, p.z};
        int cell = -1;
        float squared = 0;
        if (tree.knnSearch(query, 1, &cell, &squared) == 1) {
            nearest.cell[v] = objects.firstCell[row] + cell;
            nearest.far[v] = std::sqrt(squared);
        }
    }
    return nearest;
}

/// The pairs of cells to link: for each set of skin too far from every cell for a triangle of cells alone, joined by
/// its faces, the cells of each part of the lattice nearest to the cell of it that lies nearest that skin, linked to
/// those of each other part that such skin lies nearest to.
std::set<std::pair<int, int>> tiesOf(const KyDynamicsVolumeData& cells, int first,
                                     const KyDynamicsSceneObjects& objects, const NearestCells& nearest,
                                     const std::vector<int>& part, float spacing)
{
    const KyDynamicsVertexData& vertices = *objects.vertexData;
    const KyDynamicsTriangleData& faces = *objects.triangleData;
    const auto isFar = [&](int v) { return nearest.cell[v] >= 0 && nearest.far[v] > farSkinSpacings * spacing; };
    JoinedSets joined(vertices.vertexCount);
    for (int face = 0; face < faces.triangleCount; ++face) {
        const int4& t = faces.triangles[face];
        const int corner[3] = {t.x, t.y, t.z};
        for (int k = 0; k < 3; ++k) {
            const int a = corner[k], b = corner[(k + 1) % 3];
            if (a < vertices.vertexCount && b < vertices.vertexCount && isFar(a) && isFar(b))
                joined.join(a, b);
        }
    }
    // Per set of skin and part of the lattice, the part's cell nearest to the set's skin and how far it lies.
    std::map<std::pair<int, int>, std::pair<float, int>> touched;
    for (int v = 0; v < vertices.vertexCount; ++v) {
        if (!isFar(v))
            continue;
        const std::pair<float, int> cell{nearest.far[v], nearest.cell[v]};
        auto [at, isNew] = touched.try_emplace({joined.find(v), part[cell.second]}, cell);
        if (!isNew)
            at->second = std::min(at->second, cell);
    }
    std::map<int, std::vector<std::vector<int>>> sides;
    for (const auto& [key, closest] : touched)
        sides[key.first].push_back(cellsNear(cells, first, part, closest.second));
    std::set<std::pair<int, int>> ties;
    for (const auto& [set, ends] : sides) {
        for (size_t a = 0; a < ends.size(); ++a) {
            for (size_t b = a + 1; b < ends.size(); ++b) {
                for (const int p : ends[a]) {
                    for (const int q : ends[b])
                        ties.insert({std::min(p, q), std::max(p, q)});
                }
            }
        }
    }
    return ties;
}

/// A tie's share of the mean stiffness of the links: the ties of one cell pull about as hard as its links along the
/// lattice's axes.
constexpr float tieShare = 6.0f / float(cellsOfTie);

/// Adds the links of `ties`, both ways, to the lists of the cells from `first` on, which are the last.
void addTies(KyDynamicsVolumeData& cells, int first, const std::set<std::pair<int, int>>& ties)
{
    const int begin = cells.neighborStart[first];
    float stiffness = 0, damping = 0;
    const int links = cells.neighborIndex.size() - begin;
    for (int link = begin; link < begin + links; ++link) {
        stiffness += cells.neighborStiffness[link] / float(links);
        damping += cells.neighborDamping[link] / float(links);
    }
    std::vector<std::vector<int>> extra(cells.cellCount - first);
    for (const auto& [a, b] : ties) {
        extra[a - first].push_back(b);
        extra[b - first].push_back(a);
    }
    std::vector<int> index;
    std::vector<float> stiffnesses, dampings;
    for (int cell = first; cell < cells.cellCount; ++cell) {
        const int start = cells.neighborStart[cell], count = cells.neighborCount[cell];
        cells.neighborStart[cell] = begin + int(index.size());
        for (int link = start; link < start + count; ++link) {
            index.push_back(cells.neighborIndex[link]);
            stiffnesses.push_back(cells.neighborStiffness[link]);
            dampings.push_back(cells.neighborDamping[link]);
        }
        for (const int other : extra[cell - first]) {
            index.push_back(other);
            stiffnesses.push_back(stiffness * tieShare);
            dampings.push_back(damping);
        }
        cells.neighborCount[cell] = count + int(extra[cell - first].size());
    }
    cells.neighborIndex.host.resize(begin);
    cells.neighborStiffness.host.resize(begin);
    cells.neighborDamping.host.resize(begin);
    cells.neighborIndex.host.insert(cells.neighborIndex.host.end(), index.begin(), index.end());
    cells.neighborStiffness.host.insert(cells.neighborStiffness.host.end(), stiffnesses.begin(), stiffnesses.end());
    cells.neighborDamping.host.insert(cells.neighborDamping.host.end(), dampings.begin(), dampings.end());
}

} // namespace

std::vector<int> partsOfLattice(const KyDynamicsVolumeData& cells, bool throughTies)
{
    std::vector<int> part(cells.cellCount, -1), stack;
    for (int first = 0; first < cells.cellCount; ++first) {
        if (part[first] >= 0)
            continue;
        part[first] = first;
        stack.push_back(first);
        while (!stack.empty()) {
            const int cell = stack.back();
            stack.pop_back();
            for (int link = cells.neighborStart[cell]; link < cells.neighborStart[cell] + cells.neighborCount[cell];
                 ++link) {
                const int other = cells.neighborIndex[link];
                if (!throughTies && cells.ties.count({std::min(cell, other), std::max(cell, other)}) > 0)
                    continue;
                if (part[other] < 0) {
                    part[other] = first;
                    stack.push_back(other);
                }
            }
        }
    }
    return part;
}

std::vector<int> latticeLinkCounts(const KyDynamicsVolumeData& cells)
{
    std::vector<int> counts = cells.neighborCount.host;
    for (const auto& [a, b] : cells.ties) {
        --counts[a];
        --counts[b];
    }
    return counts;
}

namespace {

/// The ties hold a part that hangs on them as a hinge without friction would: a hand on an arm too thin for cells
/// swings on them for seconds after a landing, and holding the thin parts of the lattice by their regions swings it
/// further still. So no region of an object with ties pulls.
void releaseRegions(KyDynamicsVolumeData& cells, int first, int count)
{
    for (int cell = first; cell < first + count; ++cell)
        cells.shapeStiffness[cell] = 0;
}

} // namespace

void tieThinParts(KyDynamicsVolumeData& cells, const KyDynamicsSceneObjects& objects, int row)
{
    const int first = objects.firstCell[row], count = objects.cellCount[row];
    if (count < 2)
        return;
    const std::vector<int> part = partsOfLattice(cells, true);
    if (std::all_of(part.begin() + first, part.end(), [&](int p) { return p == part[first]; }))
        return;
    const std::set<std::pair<int, int>> ties =
        tiesOf(cells, first, objects, nearestCells(cells, objects, row), part, objects.cellSize[row]);
    if (ties.empty())
        return;
    addTies(cells, first, ties);
    cells.ties.insert(ties.begin(), ties.end());
    releaseRegions(cells, first, count);
}

} // namespace KyMobrixSimulation
