#pragma once

#include "opencl/KernelSource.h"
#include "opencl/Launch.h"
#include "support/SolverDevice.h"

#include <stdexcept>

/// Runs the kernel `probe`, a few lines of OpenCL C on top of the collision library, over `count` work items.
template <class... Args>
void runProbe(const char* source, int count, const Args&... args)
{
    using namespace KyMobrixSimulation;
    SolverDevice& device = solverDevice();
    cl::Program program(device.context, (getKernelSource("kyccdfunctions") + source).toStdString());
    try {
        program.build();
    } catch (const cl::BuildError& error) {
        throw std::runtime_error(error.getBuildLog().front().second);
    }
    cl::Kernel kernel(program, "probe");
    setArguments(kernel, args...);
    device.queue.enqueueNDRangeKernel(kernel, cl::NullRange, count, 1);
    device.queue.finish();
}
