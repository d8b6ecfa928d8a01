#include "opencl/SkinOfCells.h"

#include "opencl/JoinedSets.h"
#include "opencl/kernels/include/SkinFrames.h"
#include "opencl/KyDynamicsTriangleData.h"
#include "opencl/KyDynamicsVertexData.h"
#include "opencl/KyDynamicsVolumeData.h"
#include "opencl/ThinPartTies.h"
#include "opencl/VectorTypes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace KyMobrixSimulation {

namespace {

constexpr int cornersOfPlace = 3;
/// The group reaches this many times as far from the nearest cell as the skin lies from it, so that the group's turn
/// as the lattice gives way moves the skin by about as much as the cells move.
constexpr float widthOfFrame = 1.5f;
/// Each cell of a group carries each vertex on its frame, so the groups of a volume with many vertices far from its
/// cells are kept to the cells nearest their first.
constexpr size_t mostCellsOfFrame = 2048;

float distance(const float4& a, const float4& b)
{
    return length(xyz(a - b));
}

/// The cells of the volume that `cell` is one of, entries `first` to `end` - 1: each volume's cells follow one another,
/// and the volumes follow one another in the order of their first cells.
struct CellRange {
    int first, end;
};

CellRange cellsOfVolume(const KyDynamicsVolumeData& cells, int cell)
{
    const std::vector<int>& firsts = cells.volumeFirstCell.host;
    const auto volume = std::upper_bound(firsts.begin(), firsts.end(), cell) - firsts.begin() - 1;
    return {firsts[volume], firsts[volume] + cells.volumeCellCount[volume]};
}

/// The groups of cells that carry skin on their frames, and the mean rest place of each group's cells. A group is every
/// cell of one part of the object's lattice, of the weight class of its skin, within a whole number of spacings of the
/// group's first cell, up to `mostCellsOfFrame` of them.
struct Frames {
    /// The group of the cells within `spacings` times `spacing` of `first`, made when no group has those two.
    int groupOf(const KyDynamicsVolumeData& cells, const std::vector<int>& part, int first, int spacings, float spacing)
    {
        const auto [at, isNew] = index.try_emplace({first, spacings}, int(start.size()) - 1);
        if (!isNew)
            return at->second;
        const CellRange volume = cellsOfVolume(cells, first);
        const bool isSimulated = cells.cellWeight[first] > 0;
        const float reach = float(spacings) * spacing;
        std::vector<std::pair<float, int>> near;
        for (int cell = volume.first; cell < volume.end; ++cell) {
            const float gap = distance(cells.cellPosition[cell], cells.cellPosition[first]);
            if ((cells.cellWeight[cell] > 0) == isSimulated && part[cell] == part[first] && gap <= reach)
                near.emplace_back(gap, cell);
        }
        if (near.size() > mostCellsOfFrame) {
            std::nth_element(near.begin(), near.begin() + mostCellsOfFrame, near.end());
            near.resize(mostCellsOfFrame);
        }
        float4 sum{0, 0, 0, 0};
        for (const auto& [gap, cell] : near) {
            members.push_back(cell);
            sum = sum + cells.cellPosition[cell];
        }
        start.push_back(int(members.size()));
        centre.push_back(sum * (1.0f / float(near.size())));
        return at->second;
    }

    std::map<std::pair<int, int>, int> index;
    std::vector<int> start{0};
    std::vector<int> members;
    std::vector<float4> centre;
};

/// How a skin vertex lies from the cell nearest to it.
struct Reach {
    float far = 0;     ///< in cm
    float spacing = 0; ///< of its lattice, in cm
    float share = 0;   ///< of a frame in its place
};

/// The frames that carry a vertex, at most two, each with its weight among them; a group of -1 for none.
struct SkinFrames {
    int group[framesOfVertex] = {-1, -1};
    float weight[framesOfVertex] = {0, 0};
};

/// Skin on frames that the faces join, and the parts of the lattice (its ties apart) nearest to it.
struct ThinParts {
    JoinedSets joined;
    std::vector<int> cluster;                   ///< per cell: its part of the lattice
    std::map<int, std::set<int>> clustersOfSet; ///< per set of joined skin: the parts nearest any of it
};

ThinParts thinPartsOf(const KyDynamicsVolumeData& cells, const KyDynamicsVertexData& vertices,
                      const KyDynamicsTriangleData& faces, const std::vector<int>& corners,
                      const std::vector<Reach>& reach)
{
    ThinParts parts{JoinedSets(vertices.vertexCount), partsOfLattice(cells, false), {}};
    const auto onFrame = [&](int v) { return reach[v].share > 0; };
    for (int face = 0; face < faces.triangleCount; ++face) {
        const int4& t = faces.triangles[face];
        const int corner[cornersOfPlace] = {t.x, t.y, t.z};
        for (int k = 0; k < cornersOfPlace; ++k) {
            const int a = corner[k], b = corner[(k + 1) % cornersOfPlace];
            if (a < vertices.vertexCount && b < vertices.vertexCount && onFrame(a) && onFrame(b))
                parts.joined.join(a, b);
        }
    }
    for (const int v : cells.volumeVertIndex.host) {
        if (onFrame(v))
            parts.clustersOfSet[parts.joined.find(v)].insert(parts.cluster[corners[size_t(cornersOfPlace) * v]]);
    }
    return parts;
}

/// The cell of the part `cluster` nearest to the vertex's rest place, and how far it lies.
std::pair<int, float> nearestOfCluster(const KyDynamicsVolumeData& cells, const std::vector<int>& cluster, int part,
                                       const float4& place)
{
    std::pair<int, float> nearest{-1, std::numeric_limits<float>::infinity()};
    const int end = cellsOfVolume(cells, part).end;
    for (int cell = part; cell < end; ++cell) {
        const float far = distance(cells.cellPosition[cell], place);
        if (cluster[cell] == part && far < nearest.second)
            nearest = {cell, far};
    }
    return nearest;
}

/// How much a part of the lattice at `far` cm from a vertex counts in its place, against another part: the inverse
/// cube of the distance, so that each end of a thin part between two follows the one it is on.
float closeness(float far)
{
    const float d = std::max(far, 1e-3f);
    return 1.0f / (d * d * d);
}

/// Skin a little further than most from its cells, where no part is too thin for them, stays on its triangle: the
/// share of frames becomes none for every set of joined skin that has no vertex on frames alone.
void keepFramesOfThinParts(const KyDynamicsVolumeData& cells, ThinParts& parts, std::vector<Reach>& reach)
{
    std::set<int> thin;
    for (const int v : cells.volumeVertIndex.host) {
        if (reach[v].share >= 1)
            thin.insert(parts.joined.find(v));
    }
    for (const int v : cells.volumeVertIndex.host) {
        if (reach[v].share > 0 && thin.count(parts.joined.find(v)) == 0)
            reach[v].share = 0;
    }
}

/// Per vertex on frames and part of the lattice near its set: its nearest cell there and how far it lies; and per set
/// and part, the vertex that lies furthest from the part.
struct NearParts {
    std::map<std::pair<int, int>, std::pair<int, float>> near;
    std::map<std::pair<int, int>, int> furthest;
};

NearParts nearPartsOf(const KyDynamicsVolumeData& cells, const KyDynamicsVertexData& vertices,
                      const std::vector<int>& corners, const std::vector<Reach>& reach, ThinParts& parts)
{
    NearParts found;
    for (const int v : cells.volumeVertIndex.host) {
        if (!(reach[v].share > 0))
            continue;
        const int set = parts.joined.find(v);
        const std::set<int>& clusters = parts.clustersOfSet[set];
        for (const int part : clusters) {
            // Alone, the part holds the cell that the vertex is bound to.
            const std::pair<int, float> cell =
                clusters.size() == 1 ? std::pair<int, float>{corners[size_t(cornersOfPlace) * v], reach[v].far}
                                     : nearestOfCluster(cells, parts.cluster, part, vertices.currentPosition.host[v]);
            found.near[{v, part}] = cell;
            const auto [at, isNew] = found.furthest.try_emplace({set, part}, v);
            if (!isNew && cell.second > found.near[{at->second, part}].second)
                at->second = v;
        }
    }
    return found;
}

/// The frames of each vertex with a share above none, on a part that has skin on frames alone; the others' share
/// becomes none. All such skin that the faces join rides on one frame for each part of the lattice that lies nearest
/// some of it, reaching out from the cell of that part nearest the skin that lies furthest from it; and each vertex
/// rides on the frames of the two such parts nearest to it, by their `closeness`. So a thin part keeps its shape, and
/// one between two parts of the lattice, such as an arm between the body and a hand, follows each at its end.
std::vector<SkinFrames> framesOfSkin(const KyDynamicsVolumeData& cells, const KyDynamicsVertexData& vertices,
                                     const KyDynamicsTriangleData& faces, const std::vector<int>& corners,
                                     std::vector<Reach>& reach, Frames& frames)
{
    ThinParts parts = thinPartsOf(cells, vertices, faces, corners, reach);
    keepFramesOfThinParts(cells, parts, reach);
    const NearParts found = nearPartsOf(cells, vertices, corners, reach, parts);
    std::vector<SkinFrames> frame(vertices.vertexCount);
    for (const int v : cells.volumeVertIndex.host) {
        if (!(reach[v].share > 0))
            continue;
        const int set = parts.joined.find(v);
        std::vector<std::pair<float, int>> byDistance;
        for (const int part : parts.clustersOfSet[set])
            byDistance.emplace_back(found.near.at({v, part}).second, part);
        std::sort(byDistance.begin(), byDistance.end());
        byDistance.resize(std::min(byDistance.size(), size_t(framesOfVertex)));
        float sum = 0;
        for (const auto& [far, part] : byDistance)
            sum += closeness(far);
        for (size_t k = 0; k < byDistance.size(); ++k) {
            const int part = byDistance[k].second;
            const std::pair<int, float> anchor = found.near.at({found.furthest.at({set, part}), part});
            const int spacings = int(std::ceil(widthOfFrame * anchor.second / reach[v].spacing));
            frame[v].group[k] = frames.groupOf(cells, parts.cluster, anchor.first, spacings, reach[v].spacing);
            frame[v].weight[k] = closeness(byDistance[k].first) / sum;
        }
    }
    return frame;
}

/// Where the device bound each skin vertex: the cells of its place, three a vertex, their weights, and how it lies
/// from the first of them.
struct SkinPlaces {
    std::vector<int> corners;
    std::vector<float4> weights;
    std::vector<Reach> reach;
};

SkinPlaces placesOfSkin(const KyDynamicsVolumeData& cells, const KyDynamicsVertexData& vertices,
                        const cl::CommandQueue& queue)
{
    SkinPlaces places{std::vector<int>(size_t(cornersOfPlace) * vertices.vertexCount),
                      std::vector<float4>(vertices.vertexCount), std::vector<Reach>(vertices.vertexCount)};
    if (vertices.vertexCount > 0) {
        queue.enqueueReadBuffer(vertices.cellPlane.device, CL_TRUE, 0, places.corners.size() * sizeof(int),
                                places.corners.data());
        queue.enqueueReadBuffer(vertices.cellUVW.device, CL_TRUE, 0, places.weights.size() * sizeof(float4),
                                places.weights.data());
    }
    for (const int vertex : cells.volumeVertIndex.host) {
        const int first = places.corners[size_t(cornersOfPlace) * vertex];
        if (first < 0)
            continue;
        Reach& r = places.reach[vertex];
        r.spacing = vertices.latticeRest[vertex].w;
        r.far = distance(vertices.currentPosition.host[vertex], cells.cellPosition[first]);
        r.share = frameShare(r.far / r.spacing);
    }
    return places;
}

/// A cell's weight in the place of a skin vertex that rides on it.
struct Rider {
    int cell, vertex;
    float weight;
};

/// The riders of skin and the frames' entries of each vertex, and per object row the number of its vertices on frames
/// alone; a row that would take the riders past `mostSkinRiders` is `crowded`, and then the riders are incomplete.
struct Riders {
    std::vector<Rider> riders;
    std::map<int, int> onFrames;
    int crowded = -1;
};

/// Adds the riders of a vertex on frames and sets its entries of the frames' arrays; false when they would crowd.
bool rideOnFrames(KyDynamicsVolumeData& cells, const KyDynamicsVertexData& vertices, int vertex, float share,
                  const SkinFrames& frame, const Frames& frames, Riders& all)
{
    for (int k = 0; k < framesOfVertex && frame.group[k] >= 0; ++k) {
        const int group = frame.group[k], slot = framesOfVertex * vertex + k;
        // Each cell of the group takes the collisions of the skin on frames alone whole: moved alike, they carry it
        // as far. Skin that rides on its triangle as well gives them to the triangle, as skin on a triangle alone
        // does, so that where the frames begin the cells take their skin's contacts as before.
        if (share >= 1 && all.riders.size() + size_t(frames.start[group + 1] - frames.start[group]) > mostSkinRiders) {
            all.crowded = vertices.objectId[vertex];
            return false;
        }
        for (int member = frames.start[group]; member < frames.start[group + 1] && share >= 1; ++member)
            all.riders.push_back({frames.members[member], vertex, frame.weight[k]});
        cells.skinFrame[slot] = group;
        cells.skinFrameOffset[slot] =
            withW(xyz(vertices.currentPosition.host[vertex] - frames.centre[group]), share * frame.weight[k]);
    }
    return true;
}

Riders ridersOfSkin(KyDynamicsVolumeData& cells, const KyDynamicsVertexData& vertices, const SkinPlaces& places,
                    const std::vector<SkinFrames>& frame, const Frames& frames)
{
    Riders all;
    for (const int vertex : cells.volumeVertIndex.host) {
        const int* place = places.corners.data() + size_t(cornersOfPlace) * vertex;
        if (place[0] < 0)
            continue;
        const float share = places.reach[vertex].share;
        if (!rideOnFrames(cells, vertices, vertex, share, frame[vertex], frames, all))
            return all;
        if (share >= 1) {
            ++all.onFrames[vertices.objectId[vertex]];
            continue;
        }
        if (place[1] < 0) {
            all.riders.push_back({place[0], vertex, 1.0f});
            continue;
        }
        const float4& w = places.weights[vertex];
        const float barycentric[cornersOfPlace] = {w.x, w.y, w.z};
        for (int corner = 0; corner < cornersOfPlace; ++corner)
            all.riders.push_back({place[corner], vertex, std::max(barycentric[corner], 0.0f)});
    }
    return all;
}

/// Lists the riders by cell.
void listRiders(KyDynamicsVolumeData& cells, std::vector<Rider>& riders)
{
    std::stable_sort(riders.begin(), riders.end(), [](const Rider& a, const Rider& b) { return a.cell < b.cell; });
    cells.skinStart.assign(cells.cellCount + 1, 0);
    cells.skinVertex.host.clear();
    cells.skinWeight.host.clear();
    for (const Rider& rider : riders) {
        ++cells.skinStart[rider.cell + 1];
        cells.skinVertex.host.push_back(rider.vertex);
        cells.skinWeight.host.push_back(rider.weight);
    }
    for (int cell = 0; cell < cells.cellCount; ++cell)
        cells.skinStart[cell + 1] += cells.skinStart[cell];
    // A buffer for the kernels to bind even when no skin rides on any cell; no range reaches it.
    if (riders.empty()) {
        cells.skinVertex.host.push_back(0);
        cells.skinWeight.host.push_back(0.0f);
    }
}

void listFrames(KyDynamicsVolumeData& cells, const Frames& frames)
{
    cells.frameStart.host = frames.start;
    cells.frameCell.host = frames.members;
    // Buffers for the kernels to bind even when no skin rides on a frame.
    cells.frameStart.host.push_back(0);
    cells.frameCell.host.push_back(0);
    const size_t groups = std::max(frames.centre.size(), size_t(1));
    cells.frameTurn.assign(groups, float4{0, 0, 0, 1});
    cells.frameCentre.assign(groups, float4{0, 0, 0, 0});
}

} // namespace

float frameShare(float spacings)
{
    const float t = std::clamp((spacings - farSkinSpacings) / (frameSkinSpacings - farSkinSpacings), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

std::map<int, int> listSkinOfCells(KyDynamicsVolumeData& cells, KyDynamicsVertexData& vertices,
                                   const KyDynamicsTriangleData& faces, const cl::Context& context,
                                   const cl::CommandQueue& queue, int& crowded)
{
    SkinPlaces places = placesOfSkin(cells, vertices, queue);
    Frames frames;
    const std::vector<SkinFrames> frame = framesOfSkin(cells, vertices, faces, places.corners, places.reach, frames);
    const int rows = std::max(vertices.vertexCount, 1);
    cells.skinFrame.assign(size_t(framesOfVertex) * rows, -1);
    cells.skinFrameOffset.assign(size_t(framesOfVertex) * rows, float4{0, 0, 0, 0});
    Riders all = ridersOfSkin(cells, vertices, places, frame, frames);
    crowded = all.crowded;
    if (crowded >= 0)
        return {};
    listRiders(cells, all.riders);
    listFrames(cells, frames);
    uploadArrays(context, cells.skinStart, cells.skinVertex, cells.skinWeight, cells.frameStart, cells.frameCell,
                 cells.frameTurn, cells.frameCentre, cells.skinFrame, cells.skinFrameOffset);
    return all.onFrames;
}

} // namespace KyMobrixSimulation
