#pragma once

#include "kycore/base/KyGuid.h"
#include "opencl/Kernel.h"
#include "opencl/KernelPrograms.h"
#include "opencl/KyOpenCLKernelInfo.h"

#include <QHash>

#include <array>
#include <vector>

namespace KyMobrixSimulation {

class ProgramBuilder;

/// A context on one OpenCL device with all kernels of the solver built for it.
///
/// Launchers set arguments on the shared kernel objects, so only one run at a time may use a factory.
class KyOpenCLKernelFactory
{
public:
    /// Builds the programs, or loads them from the disk cache. Does not throw: a failure is logged, the remaining
    /// programs are still built, and the factory is invalid.
    KyOpenCLKernelFactory(const cl::Device& device, const KyGuid& deviceGuid,
                          const std::vector<KernelProgram>& programs = solverPrograms());
    ~KyOpenCLKernelFactory();
    Q_DISABLE_COPY(KyOpenCLKernelFactory)

    bool isValid() const { return m_isValid; }
    const KyGuid& getDeviceGuid() const { return m_deviceGuid; }
    const cl::Device& getDevice() const { return m_device; }
    const cl::Context& getContext() const { return m_context; }

    KyOpenCLKernelInfo& getKernelInfo(Kernel slot) { return m_kernelSlots[static_cast<size_t>(slot)]; }
    /// The slot of a hair kernel; null for any other name.
    KyOpenCLKernelInfo* findKernelInfo(const QByteArray& name) const { return m_kernelsByName.value(name); }

private:
    void setupContext();
    bool createKernels(const ProgramBuilder& builder, const KernelProgram& source);
    bool createKernel(const cl::Program& program, const KernelProgram::Entry& entry, bool registerByName);

    bool m_isValid = false;
    KyGuid m_deviceGuid;
    cl::Device m_device;
    cl::Context m_context;
    QHash<QByteArray, KyOpenCLKernelInfo*> m_kernelsByName;
    std::array<KyOpenCLKernelInfo, kernelSlotCount> m_kernelSlots;
};

} // namespace KyMobrixSimulation
