// The sums by which friction brakes each volume as a whole. Every cell writes its shares of its volume's motion and of
// its volume's contact, the launcher adds each volume's shares up into its object row, and every cell of the volume
// then reads the two sums. The device and the host share this layout.

#ifndef KY_VOLUME_FRICTION_H
#define KY_VOLUME_FRICTION_H

#ifndef __OPENCL_VERSION__
#include "opencl/VectorTypes.h"
namespace KyMobrixSimulation {
#endif

/// A cell's share of one of its volume's sums, or that sum. Summing adds lane by lane, as for a `float8`.
typedef struct {
    float4 momentum; ///< xyz: the mass times a velocity, in cm a step; w: the mass
    float4 normal;   ///< xyz: the mass times the contact's normal; w: the mass times the friction left to the volume
} FrictionShare;

/// Where each part of the rows begins: a share of the motion per cell, their sums per object row, a share of the
/// contact per cell (zero where the cell touches nothing), their sums per object row; and how many rows there are.
typedef struct {
    int motionShares;
    int motionSums;
    int contactShares;
    int contactSums;
    int count;
} FrictionRows;

static inline FrictionRows frictionRowsOf(int cellCount, int objectCount)
{
    const FrictionRows rows = {0, cellCount, cellCount + objectCount, 2 * cellCount + objectCount,
                               2 * (cellCount + objectCount)};
    return rows;
}

#ifndef __OPENCL_VERSION__
} // namespace KyMobrixSimulation
#endif

#endif
