#pragma once

#include "opencl/LinkGain.h"
#include "opencl/OpenCL.h"

namespace KyMobrixSimulation {

class KyOpenCLKernelFactory;
struct KyDynamicsSceneObjects;
struct KyDynamicsVolumeData;

/// Why a run's volumes could not be filled with cells, and the row of the object that stopped it (-1 for none).
struct VolumeFault {
    enum Cause {
        None,
        LatticeTooLarge, ///< The cell size is so small for the object that its lattice does not fit the device.
        NoSkin,          ///< None of the object's simulated vertices is skin, so nothing would carry its cells.
        NoCells,         ///< No lattice point lies far enough inside the object: it is thinner than its cell size.
        OutOfMemory,     ///< Memory ran out while preparing the volumes; the row is the one in hand, or -1.
        CrowdedFrames,   ///< So much of the object's skin rides on frames of many cells that the lists would not fit.
    };
    Cause cause = None;
    int row = -1;
};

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
