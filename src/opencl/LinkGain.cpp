#include "opencl/LinkGain.h"

#include "common/ParallelFor.h"
#include "opencl/KyDynamicsVolumeData.h"
#include "opencl/ThinPartTies.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace KyMobrixSimulation {

namespace {

/// The iterations of the power method: enough for the estimate to come within a few parts in a thousand of the largest
/// gain of a lattice of a few thousand cells, a few milliseconds of work.
constexpr int gainIterations = 200;
/// The gain that the links are brought to where it is larger: a little below 1, for what the estimate may miss.
constexpr double largestAllowedGain = 0.95;

using Vector = std::array<double, 3>;
/// A vector a cell of one object, its cell `first + i` at entry i.
using Displacement = std::vector<Vector>;

/// Cells `first` to `first + count` of one object, read from the host arrays, and the cell area that scales their
/// forces.
struct ObjectCells {
    const KyDynamicsVolumeData& cells;
    int first, count;
    float cellArea;
    std::vector<int> latticeLinks = latticeLinkCounts(cells);

    bool isMoving(int cell) const { return cells.cellWeight[cell] > 0; }
    /// Whether the cell moves with a displacement of the object: it has weight and belongs to the object.
    bool movesWith(int cell) const { return isMoving(cell) && cell >= first && cell < first + count; }
    Vector positionOf(int cell) const
    {
        const float4& p = cells.cellPosition[cell];
        return {p.x, p.y, p.z};
    }
    int firstLink(int cell) const { return cells.neighborStart[cell]; }
    int endLink(int cell) const { return cells.neighborStart[cell] + cells.neighborCount[cell]; }
    /// The share of the cell's force of its link to `other` that it takes, over its mass per unit of the cell area.
    double sharePerMass(int cell, int other) const
    {
        return linkShare(cells.cellWeight[cell], cells.cellWeight[other]) * cellArea / cells.cellMass[cell];
    }
    /// The stiffness of the cell's region, over the cell's mass per unit of the cell area.
    double shapePerMass(int cell, int region) const
    {
        return double(cells.shapeStiffness[region]) * cellArea / cells.cellMass[cell];
    }
    /// The cells of the region of `cell`: the cell itself, then the cells it links to along the lattice, which its
    /// ties follow in its list.
    int regionSize(int cell) const { return 1 + latticeLinks[cell]; }
    /// Whether the region of `cell` pulls at all: the cell moves and the region has a stiffness.
    bool pulls(int cell) const { return isMoving(cell) && cells.shapeStiffness[cell] != 0; }
    /// Calls `visit(k, member)` for each member of the region of `cell` that moves with the object, `k` its place in
    /// the region.
    template <class Visit>
    void forMovingMembers(int cell, Visit visit) const
    {
        for (int k = 0; k < regionSize(cell); ++k) {
            const int member = k == 0 ? cell : cells.neighborIndex[firstLink(cell) + k - 1];
            if (movesWith(member))
                visit(k, member);
        }
    }
};

double normOf(const Displacement& v)
{
    double sum = 0;
    for (const Vector& e : v)
        sum += e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
    return std::sqrt(sum);
}

/// Near the mode that the sum drives hardest: neighbours along every axis move apart, each a little differently so
/// that no mode is left out. A cell that does not move stays in place.
Displacement startingDisplacement(const ObjectCells& object)
{
    Displacement x(object.count, Vector{0, 0, 0});
    for (int i = 0; i < object.count; ++i) {
        if (!object.isMoving(object.first + i))
            continue;
        const Vector p = object.positionOf(object.first + i);
        const double sign = (long(std::lround(p[0] + p[1] + p[2])) + i) % 2 ? 1.0 : -1.0;
        x[i] = {sign * (1.0 + 0.1 * (i % 7)), sign * (0.5 + 0.1 * (i % 5)), sign * (0.25 + 0.1 * (i % 3))};
    }
    return x;
}

/// The sum of the pulls of its links on cell `first + i` when the cells are displaced by `x`, each link's force
/// linearised about the cells' places: along the link, in proportion to how much `x` stretches it.
Vector pullOfLinks(const ObjectCells& object, const Displacement& x, int i)
{
    const int cell = object.first + i;
    Vector sum{0, 0, 0};
    if (!object.isMoving(cell))
        return sum;
    const Vector p = object.positionOf(cell);
    for (int link = object.firstLink(cell); link < object.endLink(cell); ++link) {
        const int other = object.cells.neighborIndex[link];
        const Vector q = object.positionOf(other);
        Vector n{p[0] - q[0], p[1] - q[1], p[2] - q[2]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (!(length > 0))
            continue;
        n = {n[0] / length, n[1] / length, n[2] / length};
        const int j = other - object.first;
        const Vector gap =
            object.movesWith(other) ? Vector{x[i][0] - x[j][0], x[i][1] - x[j][1], x[i][2] - x[j][2]} : x[i];
        const double pull = object.sharePerMass(cell, other) * object.cells.neighborStiffness[link] *
                            (n[0] * gap[0] + n[1] * gap[1] + n[2] * gap[2]);
        for (int k = 0; k < 3; ++k)
            sum[k] += pull * n[k];
    }
    return sum;
}

/// The mean displacement by `x` of the region of each cell whose region pulls, a cell that does not move counted as
/// still.
Displacement regionMeans(const ObjectCells& object, const Displacement& x)
{
    Displacement means(object.count, Vector{0, 0, 0});
    parallelFor(object.count, 256, [&](int i) {
        const int cell = object.first + i;
        if (!object.pulls(cell))
            return;
        const int size = object.regionSize(cell);
        object.forMovingMembers(cell, [&](int, int member) {
            for (int axis = 0; axis < 3; ++axis)
                means[i][axis] += x[member - object.first][axis] / size;
        });
    });
    return means;
}

/// The sum of the pulls of the regions that hold cell `first + i` towards their shapes when the cells are displaced by
/// `x`, each region moved by its mean displacement `means` and not turned, with the sign of `pullOfLinks`. Turning a
/// region only takes the part of a displacement that turns it out of the pull, so this pulls at least as hard as the
/// kernel does. The regions that hold a cell are those of the members of its own.
Vector pullOfShapes(const ObjectCells& object, const Displacement& x, const Displacement& means, int i)
{
    const int cell = object.first + i;
    Vector sum{0, 0, 0};
    if (!object.isMoving(cell))
        return sum;
    object.forMovingMembers(cell, [&](int, int region) {
        if (!object.pulls(region))
            return;
        const double stiffness = object.shapePerMass(cell, region);
        for (int axis = 0; axis < 3; ++axis)
            sum[axis] += stiffness * (x[i][axis] - means[region - object.first][axis]);
    });
    return sum;
}

/// Adds to the bound's rows and columns what each region's pull adds: a region of n cells pulls each of its cells
/// that moves by its stiffness times 1 - 1/n of its own displacement and 1/n of every other member's.
void addShapesToBound(const ObjectCells& object, std::vector<double>& rows, std::vector<double>& columns)
{
    for (int region = object.first; region < object.first + object.count; ++region) {
        if (!object.pulls(region))
            continue;
        const int size = object.regionSize(region);
        object.forMovingMembers(region, [&](int k, int cell) {
            const double stiffness = std::abs(object.shapePerMass(cell, region));
            object.forMovingMembers(region, [&](int l, int other) {
                const double part = stiffness * std::abs((l == k ? 1.0 : 0.0) - 1.0 / size);
                rows[cell - object.first] += part;
                columns[other - object.first] += part;
            });
        });
    }
}

} // namespace

double linkGainBound(const KyDynamicsVolumeData& cells, int first, int count, float cellArea)
{
    // Each link adds share x stiffness x n n^T, whose norm is share x stiffness, to its cell's own block of the sum,
    // and takes as much from the block of a neighbour that moves; the norm of the sum is at most the square root of
    // the largest block-row sum times the largest block-column sum.
    const ObjectCells object{cells, first, count, cellArea};
    std::vector<double> rows(count, 0.0), columns(count, 0.0);
    for (int i = 0; i < count; ++i) {
        const int cell = first + i;
        if (!object.isMoving(cell))
            continue;
        for (int link = object.firstLink(cell); link < object.endLink(cell); ++link) {
            const int other = cells.neighborIndex[link];
            const double part = std::abs(object.sharePerMass(cell, other) * cells.neighborStiffness[link]);
            rows[i] += part;
            columns[i] += part;
            if (object.movesWith(other)) {
                rows[i] += part;
                columns[other - first] += part;
            }
        }
    }
    addShapesToBound(object, rows, columns);
    const double row = count ? *std::max_element(rows.begin(), rows.end()) : 0.0;
    const double column = count ? *std::max_element(columns.begin(), columns.end()) : 0.0;
    return std::sqrt(row * column);
}

double largestLinkGain(const KyDynamicsVolumeData& cells, int first, int count, float cellArea)
{
    const ObjectCells object{cells, first, count, cellArea};
    Displacement x = startingDisplacement(object), ax(count);
    double gain = 0;
    for (int iteration = 0; iteration < gainIterations; ++iteration) {
        const double size = normOf(x);
        if (!(size > 0))
            return 0;
        for (Vector& e : x)
            e = {e[0] / size, e[1] / size, e[2] / size};
        const Displacement means = regionMeans(object, x);
        parallelFor(count, 256, [&](int i) {
            const Vector links = pullOfLinks(object, x, i), shapes = pullOfShapes(object, x, means, i);
            ax[i] = {links[0] + shapes[0], links[1] + shapes[1], links[2] + shapes[2]};
        });
        gain = normOf(ax);
        std::swap(x, ax);
    }
    return gain;
}

void limitLinkGain(KyDynamicsVolumeData& cells, int first, int count, float cellArea)
{
    // The bound costs one pass over the links, the measure hundreds: a lattice of a million cells at the usual
    // stiffnesses never needs the measure.
    if (!(linkGainBound(cells, first, count, cellArea) > largestAllowedGain))
        return;
    const double gain = largestLinkGain(cells, first, count, cellArea);
    if (!(gain > largestAllowedGain))
        return;
    const float scale = float(largestAllowedGain / gain);
    for (int cell = first; cell < first + count; ++cell) {
        cells.shapeStiffness[cell] *= scale;
        for (int link = cells.neighborStart[cell]; link < cells.neighborStart[cell] + cells.neighborCount[cell]; ++link)
            cells.neighborStiffness[link] *= scale;
    }
}

} // namespace KyMobrixSimulation
