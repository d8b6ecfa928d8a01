/*
 * Hands three bulk operations on OpenCL buffers, a keyed sort, a bounding box and a sum, to
 * Boost.Compute. Each function wraps the caller's raw queue and buffer handles in that library's
 * types, turns element indices into buffer iterators and has the result written straight into a
 * device buffer. The functions share no state.
 */
#include "opencl/ComputeAlgorithms.h"

#include <boost/compute/algorithm/reduce.hpp>
#include <boost/compute/algorithm/stable_sort_by_key.hpp>
#include <boost/compute/algorithm/transform_reduce.hpp>
#include <boost/compute/function.hpp>
#include <boost/compute/functional/operator.hpp>
#include <boost/compute/iterator/buffer_iterator.hpp>

namespace compute = boost::compute;

namespace KyMobrixSimulation {

void computeStableSortByKey(const cl::CommandQueue& queue, const cl::Buffer& keys, const cl::Buffer& values, int count)
{
    // The wrapper retains the handle and releases it when it goes out of scope, so the caller's
    // own reference stays intact. The buffer wrappers do the same.
    compute::command_queue computeQueue(queue());
    const compute::buffer keyBuffer(keys());
    const compute::buffer valueBuffer(values());
    // Equal keys keep the order of their values: keys 2, 1, 2 with values 7, 8, 9 become 1, 2, 2
    // with 8, 7, 9.
    compute::stable_sort_by_key(compute::make_buffer_iterator<cl_uint>(keyBuffer, 0),
                                compute::make_buffer_iterator<cl_uint>(keyBuffer, count),
                                compute::make_buffer_iterator<cl_int>(valueBuffer, 0), computeQueue);
}

void computeBounds(const cl::CommandQueue& queue, const cl::Buffer& positions, int count, const cl::Buffer& box)
{
    // clang-format off
    BOOST_COMPUTE_FUNCTION(compute::float8_, float4_to_min_max_type, (compute::float4_ vertex),
                           { return (float8)(vertex,vertex); });
    // Each point enters as a box of its own, minimum in the low half and maximum in the high half,
    // so points and partial boxes have one type and can merge in any grouping. For x values 3 and
    // -1, s0 ends as -1 and s4 as 3.
    BOOST_COMPUTE_FUNCTION(compute::float8_, float8_min_max, (compute::float8_ a, compute::float8_ b),
                           { return (float8)(min(a.s0123, b.s0123), max(a.s4567, b.s4567)); });
    // clang-format on

    compute::command_queue computeQueue(queue());
    const compute::buffer positionBuffer(positions());
    const compute::buffer boxBuffer(box());
    compute::transform_reduce(compute::make_buffer_iterator<compute::float4_>(positionBuffer, 0),
                              compute::make_buffer_iterator<compute::float4_>(positionBuffer, count),
                              compute::make_buffer_iterator<compute::float8_>(boxBuffer, 0), float4_to_min_max_type,
                              float8_min_max, computeQueue);
}

void computeSum(const cl::CommandQueue& queue, const cl::Buffer& values, int first, int count, int target)
{
    compute::command_queue computeQueue(queue());
    const compute::buffer valueBuffer(values());
    // Positions count whole float8 entries and the end is exclusive: first 4 and count 3 read
    // entries 4, 5 and 6. The target is an index into the same buffer.
    compute::reduce(compute::make_buffer_iterator<compute::float8_>(valueBuffer, first),
                    compute::make_buffer_iterator<compute::float8_>(valueBuffer, first + count),
                    compute::make_buffer_iterator<compute::float8_>(valueBuffer, target),
                    compute::plus<compute::float8_>(), computeQueue);
}

} // namespace KyMobrixSimulation
