#pragma once

#include "opencl/OpenCL.h"

namespace KyMobrixSimulation {

struct KyDynamicsSceneObjects;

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

/// The first simulated volume that lacks skin, or else the first without a cell; `None` when every one has both. A
/// volume that lacks both has no skin: without skin there is nothing to bound its cells.
VolumeFault findMissingCells(const KyDynamicsSceneObjects& objects);

/// Whether a device's error means that memory ran out. The device's memory is the host's on a CPU device, and a
/// lattice too large for it fails as the host's would.
bool isOutOfMemory(const cl::Error& error);

} // namespace KyMobrixSimulation
