#pragma once

#include "opencl/KyOpenCLKernelFactory.h"

/// The first OpenCL device, with the solver's kernels built for it and a queue.
struct SolverDevice {
    SolverDevice();

    KyMobrixSimulation::KyOpenCLKernelFactory factory;
    cl::Context context;
    cl::CommandQueue queue;
};

/// The one that all tests of a program share. Throws when there is no device or a kernel does not build.
SolverDevice& solverDevice();

/// The first device of the first platform.
cl::Device firstOpenCLDevice();
