#include "opencl/HostLaunch.h"

namespace KyMobrixSimulation {

namespace {

/// The driver copies this, and replaces the buffers' handles in the copy by their addresses.
struct HostCall {
    HostFunction function;
    int count;
    std::array<void*, maxHostFunctionBuffers> buffers;
};

void CL_CALLBACK runHostCall(void* arguments)
{
    const auto& call = *static_cast<const HostCall*>(arguments);
    call.function(call.count, call.buffers);
}

} // namespace

bool runsHostFunctions(const cl::CommandQueue& queue)
{
    const cl::Device device = queue.getInfo<CL_QUEUE_DEVICE>();
    return (device.getInfo<CL_DEVICE_TYPE>() & CL_DEVICE_TYPE_CPU) &&
           (device.getInfo<CL_DEVICE_EXECUTION_CAPABILITIES>() & CL_EXEC_NATIVE_KERNEL);
}

void launchHostFunction(const cl::CommandQueue& queue, HostFunction function, int count,
                        std::initializer_list<cl_mem> buffers)
{
    HostCall call{function, count, {}};
    std::array<const void*, maxHostFunctionBuffers> places{};
    for (size_t i = 0; i < buffers.size(); ++i) {
        call.buffers.at(i) = buffers.begin()[i];
        places[i] = &call.buffers[i];
    }
    const cl_int status = clEnqueueNativeKernel(queue(), runHostCall, &call, sizeof call, cl_uint(buffers.size()),
                                                buffers.begin(), places.data(), 0, nullptr, nullptr);
    if (status != CL_SUCCESS)
        throw cl::Error(status, "clEnqueueNativeKernel");
}

} // namespace KyMobrixSimulation
