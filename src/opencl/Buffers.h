#pragma once

#include "opencl/OpenCL.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace KyMobrixSimulation {

/// A read-write buffer that holds a copy of `list` (a `std::vector` or `QVector`). The copy is complete on return,
/// so the list may be a temporary. OpenCL has no empty buffers: an empty list gives a null buffer.
template <class List>
cl::Buffer createBufferFromVector(const cl::Context& context, const List& list)
{
    using Element = typename List::value_type;
    if (list.empty())
        return {};
    return {context, CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, static_cast<size_t>(list.size()) * sizeof(Element),
            const_cast<Element*>(list.data())};
}

/// A read-write buffer of `count` copies of `value`; null for a count below 1. It is filled in place, as the
/// largest buffers of a run are made this way.
template <class T>
cl::Buffer createBuffer(const cl::Context& context, int count, const T& value = {})
{
    if (count < 1)
        return {};
    const size_t byteSize = static_cast<size_t>(count) * sizeof(T);
    cl::Buffer buffer(context, CL_MEM_READ_WRITE, byteSize);
    const cl::CommandQueue queue(context);
    void* contents = queue.enqueueMapBuffer(buffer, CL_TRUE, CL_MAP_WRITE_INVALIDATE_REGION, 0, byteSize);
    std::uninitialized_fill_n(static_cast<T*>(contents), count, value);
    queue.enqueueUnmapMemObject(buffer, contents);
    queue.finish();
    return buffer;
}

/// The whole contents of a buffer, once the queue has got there.
template <class T>
std::vector<T> readBuffer(const cl::CommandQueue& queue, const cl::Buffer& buffer)
{
    std::vector<T> contents(buffer() ? buffer.getInfo<CL_MEM_SIZE>() / sizeof(T) : 0);
    if (!contents.empty())
        queue.enqueueReadBuffer(buffer, CL_TRUE, 0, contents.size() * sizeof(T), contents.data());
    return contents;
}

/// One column of a solver table: a host array and its copy on the device. Nothing keeps the two in step; after the
/// upload the kernels own the device copy. Indexing reads the host array, `launch` binds the device copy.
template <class T>
struct DeviceArray {
    std::vector<T> host;
    cl::Buffer device; ///< null before the upload and for an empty array

    T& operator[](size_t index) { return host[index]; }
    const T& operator[](size_t index) const { return host[index]; }
    int size() const { return static_cast<int>(host.size()); }
    bool empty() const { return host.empty(); }
    size_t byteSize() const { return host.size() * sizeof(T); }
    void assign(size_t count, const T& value) { host.assign(count, value); }

    /// Replaces the device buffer by a new copy of the host array.
    void upload(const cl::Context& context) { device = createBufferFromVector(context, host); }

    /// Overwrites the existing device buffer with the host array and waits for it.
    void write(const cl::CommandQueue& queue) const
    {
        if (!empty())
            queue.enqueueWriteBuffer(device, CL_TRUE, 0, byteSize(), host.data());
    }

    /// Overwrites the host array with the device buffer. Without blocking, finish the queue before using the array.
    void read(const cl::CommandQueue& queue, cl_bool blocking = CL_TRUE)
    {
        if (!empty())
            queue.enqueueReadBuffer(device, blocking, 0, byteSize(), host.data());
    }

    /// Enqueues a copy of the device buffer into another one of at least its size.
    void copyOnDevice(const cl::CommandQueue& queue, const cl::Buffer& target) const
    {
        if (!empty())
            queue.enqueueCopyBuffer(device, target, 0, 0, byteSize());
    }
};

/// Uploads every one of the arrays.
template <class... Arrays>
void uploadArrays(const cl::Context& context, Arrays&... arrays)
{
    (arrays.upload(context), ...);
}

/// Gives every one of the arrays (`std::vector` or `DeviceArray`) `count` zeroed entries.
template <class... Arrays>
void assignZeros(int count, Arrays&... arrays)
{
    (arrays.assign(count, {}), ...);
}

} // namespace KyMobrixSimulation
