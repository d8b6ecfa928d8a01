#pragma once

#include "opencl/OpenCL.h"

#include <memory>

namespace KyMobrixSimulation {

/// Sorts `count` unsigned keys on the device, and ints along with them. Equal keys keep their order, which the
/// results of collisions depend on.
///
/// On a CPU device a sorter starts from the order that its last call found, so it is fastest for a list whose keys
/// change little from call to call. The result never depends on that.
class KeySorter
{
public:
    explicit KeySorter(int count);

    /// Does not wait on a CPU device. Throws `cl::Error` or an error of Boost.Compute.
    void sort(const cl::CommandQueue& queue, const cl::Buffer& keys, const cl::Buffer& values);

private:
    struct Workspace;

    int m_count;
    std::shared_ptr<Workspace> m_workspace; ///< Made by the first sort on a CPU device.
};

} // namespace KyMobrixSimulation
