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

/// The cells of the part of `centre` within `tieReach` spacings of it. Spread that far, the ties between two parts
/// hold the parts' turn as well as their distance: ties between a few cells side by side would hold a hand as a hinge
/// without friction would, and it would swing on them, or fold down under its own weight.
std::vector<int> cellsNear(const KyDynamicsVolumeData& cells, int first, const std::vector<int>& part, int centre,
                           float spacing)
{
    const float reach = tieReach * spacing * 1.001f;
    std::vector<int> near;
    for (int cell = first; cell < cells.cellCount; ++cell) {
        if (part[cell] == part[centre] && length(xyz(cells.cellPosition[cell] - cells.cellPosition[centre])) <= reach)
            near.push_back(cell);
    }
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

/// The ends of a set of thin skin: for each part of the lattice that the skin lies nearest to, its cells near the skin.
using Ends = std::vector<std::vector<int>>;

/// For each set of skin too far from every cell for a triangle of cells alone, joined by its faces, that lies nearest
/// to cells of more than one part of the lattice: the cells of each such part near the cell of it that lies nearest
/// that skin.
std::vector<Ends> endsOfThinSkin(const KyDynamicsVolumeData& cells, int first, const KyDynamicsSceneObjects& objects,
                                 const NearestCells& nearest, const std::vector<int>& part, float spacing)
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
    std::map<int, Ends> sides;
    for (const auto& [key, closest] : touched)
        sides[key.first].push_back(cellsNear(cells, first, part, closest.second, spacing));
    std::vector<Ends> sets;
    for (auto& [set, ends] : sides) {
        if (ends.size() > 1)
            sets.push_back(std::move(ends));
    }
    return sets;
}

/// The pairs of cells to link, each with its share of the mean stiffness of the links: the cells of each end of a set
/// of thin skin, each linked to all those of its other ends. A cell's ties to another part pull at most about as hard
/// as its links along the lattice's axes, however many there are.
std::map<std::pair<int, int>, float> tiesOf(const std::vector<Ends>& sets)
{
    std::map<std::pair<int, int>, float> ties;
    for (const Ends& ends : sets) {
        for (size_t a = 0; a < ends.size(); ++a) {
            for (size_t b = a + 1; b < ends.size(); ++b) {
                const float share = 6.0f / float(std::max(ends[a].size(), ends[b].size()));
                for (const int p : ends[a]) {
                    for (const int q : ends[b]) {
                        float& tie = ties[{std::min(p, q), std::max(p, q)}];
                        tie = std::max(tie, share);
                    }
                }
            }
        }
    }
    return ties;
}

/// Adds the links of `ties`, both ways, to the lists of the cells from `first` on, which are the last, at their share
/// of the mean stiffness and damping of the links.
void addTies(KyDynamicsVolumeData& cells, int first, const std::map<std::pair<int, int>, float>& ties)
{
    const int begin = cells.neighborStart[first];
    float stiffness = 0, damping = 0;
    const int links = cells.neighborIndex.size() - begin;
    for (int link = begin; link < begin + links; ++link) {
        stiffness += cells.neighborStiffness[link] / float(links);
        damping += cells.neighborDamping[link] / float(links);
    }
    std::vector<std::vector<std::pair<int, float>>> extra(cells.cellCount - first);
    for (const auto& [pair, share] : ties) {
        extra[pair.first - first].emplace_back(pair.second, share);
        extra[pair.second - first].emplace_back(pair.first, share);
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
        for (const auto& [other, share] : extra[cell - first]) {
            index.push_back(other);
            stiffnesses.push_back(stiffness * share);
            dampings.push_back(damping * share);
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

/// Lists all the cells of the parts at the ends of each set of thin skin as one joint
/// (`KyDynamicsVolumeData::jointStart`).
void addJoints(KyDynamicsVolumeData& cells, const std::vector<Ends>& sets, const std::vector<int>& part, int first)
{
    if (cells.jointStart.empty())
        cells.jointStart.host.push_back(0);
    for (const Ends& ends : sets) {
        std::set<int> parts;
        for (const std::vector<int>& end : ends)
            parts.insert(part[end.front()]);
        for (int cell = first; cell < cells.cellCount; ++cell) {
            if (parts.count(part[cell]) > 0)
                cells.jointCell.host.push_back(cell);
        }
        cells.jointStart.host.push_back(cells.jointCell.size());
    }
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
    const std::vector<Ends> sets =
        endsOfThinSkin(cells, first, objects, nearestCells(cells, objects, row), part, objects.cellSize[row]);
    if (sets.empty())
        return;
    const std::map<std::pair<int, int>, float> ties = tiesOf(sets);
    addTies(cells, first, ties);
    for (const auto& tie : ties)
        cells.ties.insert(tie.first);
    addJoints(cells, sets, part, first);
}

} // namespace KyMobrixSimulation
