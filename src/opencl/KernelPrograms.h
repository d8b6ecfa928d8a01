#pragma once

#include "opencl/Kernel.h"

#include <QByteArray>

#include <vector>

namespace KyMobrixSimulation {

/// One OpenCL program and the kernels to take from it.
struct KernelProgram {
    struct Entry {
        Kernel slot;
        const char* name;
    };

    QByteArray text;
    QByteArray options;
    std::vector<Entry> kernels;
    bool registerByName = false; ///< the hair dispatcher looks these kernels up by name
};

/// The solver's programs in the order they are built, each kernel file joined to the libraries it calls.
/// They are composed once per process.
const std::vector<KernelProgram>& solverPrograms();

} // namespace KyMobrixSimulation
