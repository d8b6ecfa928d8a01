#pragma once

#include "opencl/OpenCL.h"

namespace KyMobrixSimulation {

class KyOpenCLKernelFactory;
struct KyDynamicsSceneObjects;
struct KyDynamicsVolumeData;

/// Fills every simulated volume with cells, binds the skin to them and sets `objects.volumeData`. The other tables
/// must be on the device. Returns false, attaching nothing, when the run as a whole has no simulated cell, no exterior
/// cell or no skin vertex, or when a lattice does not fit in memory. Throws `cl::Error`.
bool prepareVolumetricObjects(KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                              const cl::CommandQueue& queue);

/// The largest gain of one iteration of the cells' link sum over cells `first` to `first + count` of one object at
/// rest, from their host arrays: the largest factor by which one sum can scale a small displacement of the cells from
/// their places. Above 1 the sum overshoots, and each iteration adds energy. The cells' links must lead to cells of the
/// same object.
double largestLinkGain(const KyDynamicsVolumeData& cells, int first, int count, float cellArea);

/// A bound of that gain from above, from one pass over the links.
double linkGainBound(const KyDynamicsVolumeData& cells, int first, int count, float cellArea);

/// Gives each cloth vertex a sphere of `scale` times half its shortest spring, and uploads all radii. The rest lengths
/// must have been read back.
void calcVertexSphereRadii(KyDynamicsSceneObjects& objects, float scale, KyOpenCLKernelFactory& factory);

} // namespace KyMobrixSimulation
