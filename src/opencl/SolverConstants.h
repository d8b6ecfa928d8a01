#pragma once

#include "opencl/VectorTypes.h"

// Values that the tables share with the kernels. The kernel sources hold their own copies.
namespace KyMobrixSimulation {

/// Bits of the per-vertex and per-face flag words.
enum VisiblityFlags : int {
    VF_CAN_COLLIDE = 0x01,
    VF_CAN_SELF_COLLIDE = 0x02,
    VF_WIND_MOVES = 0x04,
    VF_WIND_BY_TANGENT = 0x08, ///< a hair vertex, whose "normal" is the strand's tangent
};

enum SpringType : int { KY_STRETCH_TYPE = 1, KY_SHEAR_TYPE = 2, KY_BEND_TYPE = 3 };

/// The word of a face or collision edge holds its object's row above this many bits of flags.
constexpr int KY_OBJECT_DATA_BITS = 8;
/// Set in that word when the solver can move the item.
constexpr int KY_IS_DYNAMIC = 0x8;

constexpr int itemWord(int objectRow, bool isDynamic)
{
    return objectRow << KY_OBJECT_DATA_BITS | (isDynamic ? KY_IS_DYNAMIC : 0);
}

/// A collision velocity result that stands for no hit: its time, in w, lies beyond the step.
constexpr float4 noHitVelocity{0.0f, 0.0f, 0.0f, 10.0f};

} // namespace KyMobrixSimulation
