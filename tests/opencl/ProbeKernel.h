#pragma once

#include "opencl/KernelSource.h"
#include "opencl/Launch.h"
#include "support/SolverDevice.h"

#include <map>
#include <stdexcept>

/// The kernel `probe` of a few lines of OpenCL C on top of the collision library; built once for each set of
/// `options`, which may choose the form of a pass as the real kernels' options do.
inline cl::Kernel& probeKernel(const char* source, const char* options = "")
{
    static auto& kernels = *new std::map<std::string, cl::Kernel>; // The driver may be gone before statics are.
    cl::Kernel& kernel = kernels[std::string(options) + '\n' + source];
    if (kernel())
        return kernel;
    cl::Program program(solverDevice().context,
                        (KyMobrixSimulation::getKernelSource("kyccdfunctions") + source).toStdString());
    try {
        program.build(options);
    } catch (const cl::BuildError& error) {
        throw std::runtime_error(error.getBuildLog().front().second);
    }
    return kernel = cl::Kernel(program, "probe");
}

/// Runs it over `count` work items, in groups of one, and waits.
template <class... Args>
void runProbeBuiltWith(const char* options, const char* source, int count, const Args&... args)
{
    cl::Kernel& kernel = probeKernel(source, options);
    KyMobrixSimulation::setArguments(kernel, args...);
    solverDevice().queue.enqueueNDRangeKernel(kernel, cl::NullRange, count, 1);
    solverDevice().queue.finish();
}

template <class... Args>
void runProbe(const char* source, int count, const Args&... args)
{
    runProbeBuiltWith("", source, count, args...);
}
