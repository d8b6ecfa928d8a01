#pragma once

#include "opencl/OpenCL.h"

namespace KyMobrixSimulation {

struct KyDynamicsVolumeData;
struct KyDynamicsVertexData;

/// Lists for each cell the skin vertices that ride on it, from the cell triangles that the device has bound them to,
/// and uploads the lists. A cell's weight in a vertex's place is its barycentric weight, no less than 0, or 1 for a
/// vertex that rides on that cell alone. A vertex without cells is on no list.
///
/// Skin that lies more than one and a half lattice spacings from the cell nearest to it is rebound to ride on the frame
/// of the cells around that cell out to one and a half times that distance, and each of them carries it with the
/// weight 1. Waits for the queue.
void listSkinOfCells(KyDynamicsVolumeData& cells, KyDynamicsVertexData& vertices, const cl::Context& context,
                     const cl::CommandQueue& queue);

} // namespace KyMobrixSimulation
