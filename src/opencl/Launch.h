#pragma once

#include "opencl/Buffers.h"
#include "opencl/KyOpenCLKernelFactory.h"

#include <algorithm>
#include <type_traits>

namespace KyMobrixSimulation {

/// A one-dimensional launch: how many work items, and the work-group size asked for.
struct WorkItems {
    int count;
    int groupSize;

    constexpr size_t localSize(size_t kernelMaximum) const
    {
        return std::min(kernelMaximum, static_cast<size_t>(groupSize));
    }

    /// The count rounded up to whole groups. Kernels must ignore the surplus items.
    constexpr size_t globalSize(size_t local) const { return ((static_cast<size_t>(count) - 1) / local + 1) * local; }
};

/// The argument that gives each work item of a launch so many bytes of group-local memory.
inline cl::LocalSpaceArg localMemory(KyOpenCLKernelFactory& factory, Kernel slot, WorkItems items, size_t bytesPerItem)
{
    return cl::Local(items.localSize(factory.getKernelInfo(slot).maxWorkGroupSize) * bytesPerItem);
}

template <class T>
const T& kernelArgument(const T& value)
{
    static_assert(!std::is_arithmetic_v<T> || sizeof(T) == 4, "scalar kernel arguments are int, uint or float");
    return value;
}

template <class T>
const cl::Buffer& kernelArgument(const DeviceArray<T>& array)
{
    return array.device;
}

/// Binds all arguments of a kernel in order: buffers, `DeviceArray`s, `cl::Local` sizes and plain values.
template <class... Args>
void setArguments(cl::Kernel& kernel, const Args&... args)
{
    cl_uint index = 0;
    (kernel.setArg(index++, kernelArgument(args)), ...);
}

/// Binds the arguments and enqueues the kernel over `items`. Does nothing for a count below 1, whose buffers may not
/// exist. Does not wait; throws `cl::Error`.
template <class... Args>
void launch(const cl::CommandQueue& queue, KyOpenCLKernelFactory& factory, Kernel slot, WorkItems items,
            const Args&... args)
{
    if (items.count < 1)
        return;
    KyOpenCLKernelInfo& info = factory.getKernelInfo(slot);
    setArguments(info.kernel, args...);
    const size_t local = items.localSize(info.maxWorkGroupSize);
    queue.enqueueNDRangeKernel(info.kernel, cl::NullRange, items.globalSize(local), local);
}

/// Like `launch`, for kernels without a bounds test: exactly `range`. A CPU device, which compiles a kernel anew for
/// each group size, gets groups of one; any other chooses for itself.
template <class... Args>
void launchExact(const cl::CommandQueue& queue, KyOpenCLKernelFactory& factory, Kernel slot, const cl::NDRange& range,
                 const Args&... args)
{
    if (std::count(range.get(), range.get() + range.dimensions(), 0U) > 0)
        return;
    cl::Kernel& kernel = factory.getKernelInfo(slot).kernel;
    setArguments(kernel, args...);
    cl::NDRange local = cl::NullRange;
    if (factory.getDevice().getInfo<CL_DEVICE_TYPE>() & CL_DEVICE_TYPE_CPU) {
        local = range;
        std::fill_n(local.get(), local.dimensions(), 1);
    }
    queue.enqueueNDRangeKernel(kernel, cl::NullRange, range, local);
}

} // namespace KyMobrixSimulation
