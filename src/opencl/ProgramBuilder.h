#pragma once

#include "opencl/KernelPrograms.h"
#include "opencl/OpenCL.h"

#include <memory>

class QLockFile;

namespace KyMobrixSimulation {

/// Builds programs for one device through Boost.Compute's disk cache, or without it where that cannot be used.
///
/// The cache does not write its files atomically, so a builder locks it against other processes while it lives.
/// One that has to wait finds the programs compiled by the time its turn comes.
class ProgramBuilder
{
public:
    ProgramBuilder(cl::Context context, cl::Device device);
    ~ProgramBuilder();

    /// The built program. Null when the text does not compile, which is logged with the compiler's messages.
    /// Other OpenCL failures throw.
    cl::Program build(const KernelProgram& source) const;

private:
    cl::Program buildThroughCache(const KernelProgram& source) const;
    cl::Program compile(const KernelProgram& source) const;

    cl::Context m_context;
    cl::Device m_device;
    std::unique_ptr<QLockFile> m_cacheLock; ///< null when there is no usable cache
};

/// Drops the programs that Boost.Compute's own algorithms have built for `context` on this thread.
void clearProgramCache(const cl::Context& context);

} // namespace KyMobrixSimulation
