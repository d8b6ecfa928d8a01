#pragma once

#include "opencl/Kernel.h"
#include "opencl/KyOpenCLKernelInfo.h"

namespace KyMobrixSimulation {

// Limits that the hair programs are compiled with.
constexpr int hairMaxBoneCount = 4;
constexpr int hairMaxCollisionCapsuleCount = 8;
constexpr int hairThreadGroupSize = 128;

/// The build options that hand those limits to the hair programs.
QByteArray hairBuildOptions();

/// Gives `info` the argument table and dispatch kind of `slot`, if the hair dispatcher has one for it.
void describeHairArguments(Kernel slot, KyOpenCLKernelInfo& info);

} // namespace KyMobrixSimulation
