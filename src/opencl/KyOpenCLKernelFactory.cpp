/*
 * Opens a context on one device, builds each program in it and stores the kernels in fixed slots,
 * some of which can also be found by name. Control runs from the constructor through
 * `setupContext`, `createKernels` and `createKernel`. Each of these logs its exceptions and
 * reports failure through a flag, so `m_isValid` ends up true only if every step succeeded.
 */
#include "opencl/KyOpenCLKernelFactory.h"

#include "common/Log.h"
#include "opencl/HairKernelArguments.h"
#include "opencl/OpenCLErrors.h"
#include "opencl/ProgramBuilder.h"

namespace KyMobrixSimulation {

namespace {

/// May be called on a thread of the OpenCL implementation.
void CL_CALLBACK openCLContextNotify(const char* errorText, const void*, size_t, void*)
{
    KY_LOG(QStringLiteral("Open CL notify: %1").arg(QString::fromUtf8(errorText)));
}

} // namespace

KyOpenCLKernelFactory::KyOpenCLKernelFactory(const cl::Device& device, const KyGuid& deviceGuid,
                                             const std::vector<KernelProgram>& programs)
    : m_deviceGuid(deviceGuid), m_device(device)
{
    setupContext();
    // Without a context nothing can be built, so the slots keep their null kernels.
    if (!m_isValid) {
        KY_LOG(QStringLiteral("m_isValid = false @ kyopenclkernelfactory, line 36 (after setupContext())"));
        return;
    }

    // The hair kernels, which are found by name, with room to spare.
    constexpr int namedKernelRoom = 20;
    m_kernelsByName.reserve(namedKernelRoom);
    const ProgramBuilder builder(m_context, m_device);
    // `&=` makes the call even when `m_isValid` is already false; `&&` would skip it. If the first
    // of three programs fails, the other two are still built and log their own errors.
    for (const KernelProgram& program : programs)
        m_isValid &= createKernels(builder, program);
    for (int slot = 0; slot < kernelSlotCount; ++slot)
        describeHairArguments(static_cast<Kernel>(slot), m_kernelSlots[slot]);

    if (!m_isValid)
        KY_LOG(QStringLiteral("m_isValid = false @ kyopenclkernelfactory, line 118 (after loading kernel members)"));
}

KyOpenCLKernelFactory::~KyOpenCLKernelFactory()
{
    // An exception that left the destructor would terminate the process. The cache is cleared only
    // for a factory whose kernels were all created.
    try {
        if (m_isValid)
            clearProgramCache(m_context);
    } catch (...) {
        KY_LOG(describeCurrentException());
    }
}

void KyOpenCLKernelFactory::setupContext()
{
    try {
        m_context = cl::Context(m_device, nullptr, openCLContextNotify);
        m_isValid = true;
    } catch (...) {
        KY_LOG(describeCurrentException());
    }
}

bool KyOpenCLKernelFactory::createKernels(const ProgramBuilder& builder, const KernelProgram& source)
{
    try {
        const cl::Program program = builder.build(source);
        // A null program counts as a failure even though nothing was thrown, and no kernel is
        // tried on it.
        if (!program())
            return false;
        bool createdAll = true;
        for (const KernelProgram::Entry& entry : source.kernels)
            createdAll &= createKernel(program, entry, source.registerByName);
        return createdAll;
    } catch (...) {
        KY_LOG(describeCurrentException());
        return false;
    }
}

bool KyOpenCLKernelFactory::createKernel(const cl::Program& program, const KernelProgram::Entry& entry,
                                         bool registerByName)
{
    // Only OpenCL errors are handled here, so the program's next kernel still gets its turn. Any
    // other exception reaches `createKernels` and ends the loop over this program's kernels.
    try {
        const cl::Kernel kernel(program, entry.name);
        // The slot is written only after the kernel exists and its work group size has been read,
        // so a failure in either leaves it as it was.
        KyOpenCLKernelInfo& info = getKernelInfo(entry.slot);
        info.maxWorkGroupSize = kernel.getWorkGroupInfo<CL_KERNEL_WORK_GROUP_SIZE>(m_device);
        info.kernel = kernel;
        // The map points into `m_kernelSlots`, a member array that never reallocates, so the
        // pointer holds for the factory's lifetime.
        if (registerByName)
            m_kernelsByName.insert(entry.name, &info);
        return true;
    } catch (const cl::Error&) {
        KY_LOG(QStringLiteral("Could not create kernel %1.").arg(QLatin1String(entry.name)));
        KY_LOG(describeCurrentException());
        return false;
    }
}

} // namespace KyMobrixSimulation
