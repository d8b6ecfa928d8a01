#include "opencl/SkinOfCells.h"

#include "opencl/KyDynamicsVertexData.h"
#include "opencl/KyDynamicsVolumeData.h"
#include "opencl/VectorTypes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace KyMobrixSimulation {

namespace {

constexpr int cornersOfPlace = 3;
/// The second corner of the place of a vertex that rides on the frame of its cells.
constexpr int ridesOnFrame = -2;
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

/// The groups of cells that carry skin on their frames, and the mean rest place of each group's cells. A group is every
/// cell of the object, of the weight class of its skin, within a whole number of spacings of the group's first cell, up
/// to `mostCellsOfFrame` of them.
struct Frames {
    /// The group of the cells within `spacings` times `spacing` of `first`, made when no group has those two.
    int groupOf(const KyDynamicsVolumeData& cells, int first, int spacings, float spacing)
    {
        const auto [at, isNew] = index.try_emplace({first, spacings}, int(start.size()) - 1);
        if (!isNew)
            return at->second;
        // An object's cells are numbered one after another.
        const int parent = cells.cellParent[first];
        int begin = first, end = first + 1;
        while (begin > 0 && cells.cellParent[begin - 1] == parent)
            --begin;
        while (end < cells.cellCount && cells.cellParent[end] == parent)
            ++end;
        const bool isSimulated = cells.cellWeight[first] > 0;
        const float reach = float(spacings) * spacing;
        std::vector<std::pair<float, int>> near;
        for (int cell = begin; cell < end; ++cell) {
            const float gap = distance(cells.cellPosition[cell], cells.cellPosition[first]);
            if ((cells.cellWeight[cell] > 0) == isSimulated && gap <= reach)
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

} // namespace

std::map<int, int> listSkinOfCells(KyDynamicsVolumeData& cells, KyDynamicsVertexData& vertices,
                                   const cl::Context& context, const cl::CommandQueue& queue, int& crowded)
{
    crowded = -1;
    std::vector<int> corners(size_t(cornersOfPlace) * vertices.vertexCount);
    std::vector<float4> weights(vertices.vertexCount);
    if (vertices.vertexCount > 0) {
        queue.enqueueReadBuffer(vertices.cellPlane.device, CL_TRUE, 0, corners.size() * sizeof(int), corners.data());
        queue.enqueueReadBuffer(vertices.cellUVW.device, CL_TRUE, 0, weights.size() * sizeof(float4), weights.data());
    }

    struct Rider {
        int cell, vertex;
        float weight;
    };
    std::vector<Rider> riders;
    Frames frames;
    std::map<int, int> onFrames;
    for (const int vertex : cells.volumeVertIndex.host) {
        int* place = corners.data() + size_t(cornersOfPlace) * vertex;
        if (place[0] < 0)
            continue;
        const float4& rest = vertices.currentPosition.host[vertex];
        const float spacing = vertices.latticeRest[vertex].w;
        const float far = distance(rest, cells.cellPosition[place[0]]);
        if (far > farSkinSpacings * spacing) {
            // Each cell of the group takes the vertex's collisions whole: moved alike, they carry it as far.
            const int spacings = int(std::ceil(widthOfFrame * far / spacing));
            const int group = frames.groupOf(cells, place[0], spacings, spacing);
            if (riders.size() + size_t(frames.start[group + 1] - frames.start[group]) > mostSkinRiders) {
                crowded = vertices.objectId[vertex];
                return {};
            }
            for (int k = frames.start[group]; k < frames.start[group + 1]; ++k)
                riders.push_back({frames.members[k], vertex, 1.0f});
            place[1] = ridesOnFrame;
            place[2] = group;
            weights[vertex] = withW(xyz(rest - frames.centre[group]), 0.0f);
            ++onFrames[vertices.objectId[vertex]];
            continue;
        }
        if (place[1] < 0) {
            riders.push_back({place[0], vertex, 1.0f});
            continue;
        }
        const float4& w = weights[vertex];
        const float share[cornersOfPlace] = {w.x, w.y, w.z};
        for (int corner = 0; corner < cornersOfPlace; ++corner)
            riders.push_back({place[corner], vertex, std::max(share[corner], 0.0f)});
    }
    if (!frames.index.empty()) {
        queue.enqueueWriteBuffer(vertices.cellPlane.device, CL_TRUE, 0, corners.size() * sizeof(int), corners.data());
        queue.enqueueWriteBuffer(vertices.cellUVW.device, CL_TRUE, 0, weights.size() * sizeof(float4), weights.data());
    }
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
    cells.skinTurn.assign(std::max(vertices.vertexCount, 1), float4{0, 0, 0, 1});
    cells.frameStart.host = frames.start;
    cells.frameCell.host = frames.members;
    // Buffers for the kernels to bind even when no skin rides on a frame.
    cells.frameStart.host.push_back(0);
    cells.frameCell.host.push_back(0);
    uploadArrays(context, cells.skinStart, cells.skinVertex, cells.skinWeight, cells.skinTurn, cells.frameStart,
                 cells.frameCell);
    return onFrames;
}

} // namespace KyMobrixSimulation
