#pragma once

#include "opencl/OpenCL.h"

#include <array>

// Work that is serial by nature costs a CPU device far less as one plain function than as a chain of kernels.
namespace KyMobrixSimulation {

/// Whether the queue's device is a CPU that can run host functions.
bool runsHostFunctions(const cl::CommandQueue& queue);

constexpr size_t maxHostFunctionBuffers = 3;

/// Gets the memory of the buffers it was launched with. It runs on a thread of the driver and must not throw.
using HostFunction = void (*)(int count, const std::array<void*, maxHostFunctionBuffers>& buffers);

/// Enqueues the function like a kernel: it runs in its turn, and nothing waits for it.
void launchHostFunction(const cl::CommandQueue& queue, HostFunction function, int count,
                        std::initializer_list<cl_mem> buffers);

} // namespace KyMobrixSimulation
