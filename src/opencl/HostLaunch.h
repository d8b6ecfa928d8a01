#pragma once

#include "opencl/OpenCL.h"

#include <functional>

// Work that is serial by nature costs a CPU device far less as one plain function than as a chain of kernels.
namespace KyMobrixSimulation {

/// Whether the queue's device is a CPU that can run host functions.
bool runsHostFunctions(const cl::CommandQueue& queue);

/// Enqueues a function like a kernel: it gets the buffer's memory in its turn, and nothing waits for it. It runs on a
/// thread of the driver, so it must own what it uses and must not throw.
/// There is only one buffer, because PoCL 3.1 mixes up the addresses of several.
void launchHostFunction(const cl::CommandQueue& queue, const cl::Buffer& buffer, std::function<void(void*)> function);

} // namespace KyMobrixSimulation
