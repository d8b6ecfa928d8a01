#include "support/SolverDevice.h"

#include <stdexcept>

cl::Device firstOpenCLDevice()
{
    std::vector<cl::Device> devices;
    cl::Platform::get().getDevices(CL_DEVICE_TYPE_ALL, &devices);
    return devices.at(0);
}

SolverDevice::SolverDevice()
    : factory(firstOpenCLDevice(), KyGuid()), context(factory.getContext()), queue(context, factory.getDevice())
{}

SolverDevice& solverDevice()
{
    // Never destroyed: by the time statics are, the OpenCL implementation may be gone.
    static auto* const device = new SolverDevice;
    if (!device->factory.isValid())
        throw std::runtime_error("the solver's kernels do not build; see the log");
    return *device;
}
