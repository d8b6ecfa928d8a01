#pragma once

#include "opencl/OpenCL.h"

#include <map>

namespace KyMobrixSimulation {

/// How far, in lattice spacings, skin may lie from its nearest cell and still ride on a triangle of cells.
constexpr float farSkinSpacings = 1.5f;

struct KyDynamicsVolumeData;
struct KyDynamicsVertexData;

/// Lists for each cell the skin vertices that ride on it, from the cell triangles that the device has bound them to,
/// and uploads the lists. A cell's weight in a vertex's place is its barycentric weight, no less than 0, or 1 for a
/// vertex that rides on that cell alone. A vertex without cells is on no list.
///
/// Skin that lies more than `farSkinSpacings` lattice spacings from the cell nearest to it lies on a part too thin for
/// cells. It is rebound to ride on the frame of the cells around that cell out to one and a half times that distance,
/// and each of them carries it with the weight 1. Gives the number of such vertices of each object row that has any.
/// Waits for the queue.
///
/// The lists hold at most `mostSkinRiders` entries in all. Where one object's skin would take them past it, nothing is
/// listed, and `crowded` names that object's row; it is -1 otherwise.
std::map<int, int> listSkinOfCells(KyDynamicsVolumeData& cells, KyDynamicsVertexData& vertices,
                                   const cl::Context& context, const cl::CommandQueue& queue, int& crowded);

/// The lists are counted in ints, and every sub-frame walks them three times: beyond this they would take seconds a
/// frame and hundreds of megabytes.
constexpr size_t mostSkinRiders = size_t(1) << 24;

} // namespace KyMobrixSimulation
