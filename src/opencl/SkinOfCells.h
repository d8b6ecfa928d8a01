#pragma once

#include "opencl/OpenCL.h"

#include <map>

namespace KyMobrixSimulation {

/// How far, in lattice spacings, skin may lie from its nearest cell and still ride on a triangle of cells alone.
constexpr float farSkinSpacings = 1.0f;
/// How far, in lattice spacings, skin lies from its nearest cell where it rides on frames of cells alone.
constexpr float frameSkinSpacings = 1.5f;

struct KyDynamicsVolumeData;
struct KyDynamicsVertexData;
struct KyDynamicsTriangleData;

/// The share of frames of cells in the place of skin `spacings` lattice spacings from its nearest cell: 0 up to
/// `farSkinSpacings`, 1 from `frameSkinSpacings` on, and between them a smooth step, so that neighbouring skin on
/// either side of the border moves alike.
float frameShare(float spacings);

/// Lists for each cell the skin vertices that ride on it, from the cell triangles that the device has bound them to,
/// and uploads the lists. A cell's weight in a vertex's place is its barycentric weight, no less than 0, or 1 for a
/// vertex that rides on that cell alone. A vertex without cells is on no list.
///
/// Skin that lies further than `farSkinSpacings` from the cell nearest to it lies on a part too thin for cells, and
/// rides on frames of groups of cells as well, by its `frameShare`, where the faces join it to skin on frames alone:
/// on their centre, turned as they turn. All such
/// skin that the faces join rides on one frame for each part of the lattice (its ties apart) nearest some of it: the
/// cells of that part around the one nearest the skin that lies furthest from them, out to one and a half times that
/// distance. Each vertex rides on the frames of the two parts nearest it, the nearer counting the more, so that a thin
/// part keeps its shape whole and one between two parts, as an arm between a body and a hand, follows both. Each cell
/// of a frame carries skin on frames alone with the frame's weight in its place; skin that rides on its triangle as
/// well is carried by the triangle's corners alone. Gives the number of vertices on frames alone of each object row
/// that has any.
/// Waits for the queue.
///
/// The lists hold at most `mostSkinRiders` entries in all. Where one object's skin would take them past it, nothing is
/// listed, and `crowded` names that object's row; it is -1 otherwise.
std::map<int, int> listSkinOfCells(KyDynamicsVolumeData& cells, KyDynamicsVertexData& vertices,
                                   const KyDynamicsTriangleData& faces, const cl::Context& context,
                                   const cl::CommandQueue& queue, int& crowded);

/// The lists are counted in ints, and every sub-frame walks them three times: beyond this they would take seconds a
/// frame and hundreds of megabytes.
constexpr size_t mostSkinRiders = size_t(1) << 24;

} // namespace KyMobrixSimulation
