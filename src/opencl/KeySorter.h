#pragma once

#include "opencl/OpenCL.h"

namespace KyMobrixSimulation {

/// Sorts `count` unsigned keys on the device, and ints along with them. Equal keys keep their order, which the
/// results of collisions depend on.
///
/// On a CPU device a sorter starts from the order that its last call found, so it is fastest for a list whose keys
/// change little from call to call. The result never depends on that.
class KeySorter
{
public:
    KeySorter(const cl::Context& context, int count);

    /// Does not wait on a CPU device. Throws `cl::Error` or an error of Boost.Compute.
    void sort(const cl::CommandQueue& queue, const cl::Buffer& keys, const cl::Buffer& values);

private:
    int m_count;
    cl::Context m_context;
    cl::Buffer m_workspace; ///< Made by the first sort on a CPU device.
};

} // namespace KyMobrixSimulation
