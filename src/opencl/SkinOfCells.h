#pragma once

#include "opencl/OpenCL.h"

namespace KyMobrixSimulation {

struct KyDynamicsVolumeData;
struct KyDynamicsVertexData;

/// Lists for each cell the skin vertices that ride on it, from the cell triangles that the device has bound them to,
/// and uploads the lists. A cell's weight in a vertex's place is its barycentric weight, no less than 0, or 1 for a
/// vertex that rides on that cell alone. A vertex without cells is on no list. Waits for the queue.
void listSkinOfCells(KyDynamicsVolumeData& cells, const KyDynamicsVertexData& vertices, const cl::Context& context,
                     const cl::CommandQueue& queue);

} // namespace KyMobrixSimulation
