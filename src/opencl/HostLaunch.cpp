/*
 * Runs a C++ function on a CPU device as an OpenCL native kernel. The function moves to the heap,
 * and its pointer travels with the buffer handle to a callback that runs and frees it.
 */
#include "opencl/HostLaunch.h"

#include <memory>

namespace KyMobrixSimulation {

namespace {

using HostFunction = std::function<void(void*)>;

/// The driver copies this, and replaces the buffer's handle in the copy by its address.
struct HostCall {
    HostFunction* function;
    void* memory;
};

void CL_CALLBACK runHostCall(void* arguments)
{
    const auto& call = *static_cast<const HostCall*>(arguments);
    // Takes ownership, so the function is freed after its single run.
    const std::unique_ptr<HostFunction> function(call.function);
    (*function)(call.memory);
}

} // namespace

bool runsHostFunctions(const cl::CommandQueue& queue)
{
    const cl::Device device = queue.getInfo<CL_QUEUE_DEVICE>();
    return (device.getInfo<CL_DEVICE_TYPE>() & CL_DEVICE_TYPE_CPU) &&
           (device.getInfo<CL_DEVICE_EXECUTION_CAPABILITIES>() & CL_EXEC_NATIVE_KERNEL);
}

void launchHostFunction(const cl::CommandQueue& queue, const cl::Buffer& buffer, HostFunction function)
{
    cl_mem handle = buffer();
    HostCall call{new HostFunction(std::move(function)), handle};
    // Must point into the struct being passed, as it marks where the driver puts the address.
    const void* place = &call.memory;
    const cl_int status =
        clEnqueueNativeKernel(queue(), runHostCall, &call, sizeof call, 1, &handle, &place, 0, nullptr, nullptr);
    // The callback will not run after a failure, so the function is freed here.
    if (status != CL_SUCCESS) {
        delete call.function;
        throw cl::Error(status, "clEnqueueNativeKernel");
    }
}

} // namespace KyMobrixSimulation
