#pragma once

#include "opencl/OpenCL.h"
#include "opencl/VolumeFault.h"

namespace KyMobrixSimulation {

class KyOpenCLKernelFactory;
struct KyDynamicsSceneObjects;

/// Fills every simulated volume with cells, binds the skin to them and sets `objects.volumeData`. The other tables
/// must be on the device. Returns false, attaching nothing and saying why in `fault`, when any volume has no skin
/// vertex or no cell, when a lattice or the skin's lists do not fit, or when the host's or the device's memory runs
/// out. Throws `cl::Error` for any other failure of the device.
bool prepareVolumetricObjects(KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                              const cl::CommandQueue& queue, VolumeFault& fault);

/// Gives each cloth vertex a sphere of `scale` times half its shortest spring, and uploads all radii. The rest lengths
/// must have been read back.
void calcVertexSphereRadii(KyDynamicsSceneObjects& objects, float scale, KyOpenCLKernelFactory& factory);

} // namespace KyMobrixSimulation
