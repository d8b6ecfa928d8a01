// The frames' entries of the skin, which the host lays out (SkinOfCells.cpp) and VolUpdateVertCellUVW reads: each
// vertex has `framesOfVertex` entries of `skinFrame` and `skinFrameOffset`, the frames that carry it first, then
// groups of -1. The device and the host share this layout.

#ifndef KY_SKIN_FRAMES_H
#define KY_SKIN_FRAMES_H

#ifndef __OPENCL_VERSION__
namespace KyMobrixSimulation {
#endif

/// The most frames that carry one vertex.
enum { framesOfVertex = 2 };

#ifndef __OPENCL_VERSION__
} // namespace KyMobrixSimulation
#endif

#endif
