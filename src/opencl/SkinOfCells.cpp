#include "opencl/SkinOfCells.h"

#include "opencl/KyDynamicsVertexData.h"
#include "opencl/KyDynamicsVolumeData.h"

#include <algorithm>

namespace KyMobrixSimulation {

void listSkinOfCells(KyDynamicsVolumeData& cells, const KyDynamicsVertexData& vertices, const cl::Context& context,
                     const cl::CommandQueue& queue)
{
    constexpr int cornersOfPlace = 3;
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
    for (const int vertex : cells.volumeVertIndex.host) {
        const int* place = corners.data() + size_t(cornersOfPlace) * vertex;
        if (place[0] < 0)
            continue;
        if (place[1] < 0) {
            riders.push_back({place[0], vertex, 1.0f});
            continue;
        }
        const float4& w = weights[vertex];
        const float share[cornersOfPlace] = {w.x, w.y, w.z};
        for (int corner = 0; corner < cornersOfPlace; ++corner)
            riders.push_back({place[corner], vertex, std::max(share[corner], 0.0f)});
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
    uploadArrays(context, cells.skinStart, cells.skinVertex, cells.skinWeight);
}

} // namespace KyMobrixSimulation
