#pragma once

#include "opencl/OpenCL.h"

#include <memory>
#include <vector>

namespace KyMobrixSimulation {

/// Sorts `count` unsigned keys on the device, and ints along with them. Equal keys keep their order, which the
/// results of collisions depend on.
///
/// On a CPU device a sorter starts from the order that its last call found, so it is fastest for a list whose keys
/// change little from call to call. The result never depends on that.
///
/// A sorter that marks changes writes one more key on a CPU device that runs host functions: after the sorted keys, 1
/// when they differ from those of its last call, or when there was none, and 0 when they are the same. Its key buffers
/// then hold `count + 1` keys. Elsewhere it writes no mark.
class KeySorter
{
public:
    explicit KeySorter(int count, bool marksChange = false);

    /// Does not wait on a CPU device. Throws `cl::Error` or an error of Boost.Compute.
    void sort(const cl::CommandQueue& queue, const cl::Buffer& keys, const cl::Buffer& values);

    /// Like `sort` with the values 0, 1, 2 and so on, which need not be in `places` beforehand: each sorted key's
    /// place in the input. Returns false, having queued nothing, on a device that cannot run host functions.
    bool sortPlaces(const cl::CommandQueue& queue, const cl::Buffer& keys, const cl::Buffer& places);

    /// Like `sort` with `items` as the values, which need not be in `values` beforehand. Returns false, having
    /// queued nothing, on a device that cannot run host functions.
    bool sortItems(const cl::CommandQueue& queue, const cl::Buffer& keys, const cl::Buffer& values,
                   std::shared_ptr<const std::vector<int>> items);

private:
    struct Workspace;

    void launchSortKeys(const cl::CommandQueue& queue, const cl::Buffer& keys);

    int m_count;
    bool m_marksChange;
    std::shared_ptr<Workspace> m_workspace; ///< Made by the first sort on a CPU device.
};

} // namespace KyMobrixSimulation
