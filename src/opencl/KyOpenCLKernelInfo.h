#pragma once

#include "opencl/OpenCL.h"

#include <QByteArray>

namespace KyMobrixSimulation {

/// One parameter of a kernel that the hair dispatcher binds by name.
struct KyOpenCLKernelArgInfo {
    cl_kernel_arg_address_qualifier addressQualifier;
    QByteArray typeName;
    QByteArray argName;
    QByteArray bindName; ///< the name under which the hair simulation offers the value
};

/// How the hair dispatcher sizes a launch. The local size is always `hairThreadGroupSize`.
enum DispatchKind : int {
    DispatchThreadGroups = 0,      ///< as many groups as the caller asks for
    DispatchPerVertex = 1,         ///< one item for each hair vertex
    DispatchPerStrand = 2,         ///< one item for each strand
    DispatchLengthConstraints = 3, ///< per iteration, one launch over the even segments and one over the odd
};

/// One slot of the kernel factory.
struct KyOpenCLKernelInfo {
    cl::Kernel kernel; ///< null when the slot was not built
    size_t maxWorkGroupSize = 0;

    // Only for the kernels of the hair dispatcher
    int argCount = 0;
    const KyOpenCLKernelArgInfo* args = nullptr;
    int dispatchKind = DispatchThreadGroups;
};

} // namespace KyMobrixSimulation
