/*
 * Checks the device sorts against the standard library: the expected order is worked out on the
 * host and compared with what is read back from the key and value buffers. The sorters live
 * through several calls with partly changed keys, because what they keep from one call to the next
 * must never show in the result. The last test puts a sort that needs no sorter object through the
 * same comparison and checks the bounds of a few points.
 */
#include "opencl/KeySorter.h"

#include "opencl/Buffers.h"
#include "opencl/ComputeAlgorithms.h"
#include "opencl/HostLaunch.h"
#include "opencl/VectorTypes.h"
#include "support/SolverDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>

using namespace KyMobrixSimulation;

namespace {

/// Many duplicates, every digit in use, and half of them above what a signed int holds.
cl_uint randomKey(std::mt19937& random)
{
    // The mask leaves two free bits in each byte, eight in all, so there are 256 different keys
    // and 5000 draws hold about 20 of each.
    return cl_uint(random()) & 0xC0300C03U;
}

/// `items` holds the value of each place, where it is not the place itself.
template <class Sort>
void expectStableSort(const std::vector<cl_uint>& keys, const Sort& sort, const std::vector<int>& items = {})
{
    SolverDevice& device = solverDevice();
    std::vector<int> values(keys.size());
    std::iota(values.begin(), values.end(), 0);
    const cl::Buffer keyBuffer = createBufferFromVector(device.context, keys);
    const cl::Buffer valueBuffer = createBufferFromVector(device.context, values);
    sort(device.queue, keyBuffer, valueBuffer);

    std::vector<cl_uint> sortedKeys = keys;
    std::sort(sortedKeys.begin(), sortedKeys.end());
    // Compares the unsorted input keys by place, so equal keys keep the order of their places: the
    // keys 5, 1, 1 give the places 1, 2, 0.
    std::stable_sort(values.begin(), values.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    if (!items.empty())
        std::transform(values.begin(), values.end(), values.begin(), [&](int place) { return items[place]; });
    EXPECT_EQ(readBuffer<cl_uint>(device.queue, keyBuffer), sortedKeys);
    EXPECT_EQ(readBuffer<int>(device.queue, valueBuffer), values);
}

} // namespace

TEST(KeySorter, IsStableHoweverManyKeysChangedSinceItsLastCall)
{
    std::mt19937 random(1);
    for (const int count : {2, 3, 17, 5000}) {
        KeySorter sorter(count);
        // Each way of sorting has a sorter of its own. A shared one would get the same keys three
        // times in a round, and its later calls would never meet a change.
        KeySorter placeSorter(count);
        KeySorter itemSorter(count);
        std::vector<cl_uint> keys(count);
        // For 5000 keys these are 20000, 0, 1, 100, 1250 and 2 writes at random places: first
        // nearly every key, then anything from none to a quarter. For two keys both divisions give
        // 0.
        for (const int changes : {4 * count, 0, 1, count / 50, count / 4, 2}) {
            SCOPED_TRACE(testing::Message() << changes << " of " << count);
            for (int i = 0; i < changes; ++i)
                keys[random() % count] = randomKey(random);
            expectStableSort(keys, [&](const auto&... arguments) { sorter.sort(arguments...); });
            // The places come out the same whatever the buffer held.
            expectStableSort(keys,
                             [&](const cl::CommandQueue& queue, const cl::Buffer& keyBuffer, const cl::Buffer& places) {
                                 // expectStableSort uploads the places 0, 1, 2 and so on; wiping
                                 // them shows that sortPlaces does not depend on finding them
                                 // there.
                                 queue.enqueueFillBuffer(places, -7, 0, count * sizeof(int));
                                 EXPECT_TRUE(placeSorter.sortPlaces(queue, keyBuffer, places));
                             });
            const auto items = std::make_shared<std::vector<int>>(count);
            // Gives 4, 7, 10 and so on. Place p holds 4 + 3p, which is never p, so places left
            // where items belong would fail the comparison.
            std::generate(items->begin(), items->end(), [next = 1]() mutable { return next += 3; });
            expectStableSort(
                keys,
                [&](const cl::CommandQueue& queue, const cl::Buffer& keyBuffer, const cl::Buffer& values) {
                    EXPECT_TRUE(itemSorter.sortItems(queue, keyBuffer, values, items));
                },
                *items);
        }
    }
}

TEST(KeySorter, MarksWhetherTheSortedKeysDifferFromThoseOfItsLastCall)
{
    SolverDevice& device = solverDevice();
    ASSERT_TRUE(runsHostFunctions(device.queue));
    constexpr int count = 6;
    KeySorter sorter(count, true);
    const cl::Buffer values = createBuffer<int>(device.context, count);
    // The buffer has one entry more than the sorter's count, and that seventh entry receives the
    // mark. It starts as neither 0 nor 1, so a call that left it alone would be noticed.
    const auto markAfterSorting = [&](std::vector<cl_uint> keys) {
        keys.push_back(7); // whatever the buffer held there
        const cl::Buffer buffer = createBufferFromVector(device.context, keys);
        sorter.sort(device.queue, buffer, values);
        const std::vector<cl_uint> sorted = readBuffer<cl_uint>(device.queue, buffer);
        EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end() - 1));
        return sorted.back();
    };
    const std::vector<cl_uint> keys{5, 1, 9, 1, 0, 3};
    EXPECT_EQ(markAfterSorting(keys), 1U) << "the first call";
    EXPECT_EQ(markAfterSorting(keys), 0U);
    // Both lists sort to 0, 1, 1, 3, 5, 9. The mark is about the sorted keys alone, so exchanging
    // the first two items does not set it.
    EXPECT_EQ(markAfterSorting({1, 5, 9, 1, 0, 3}), 0U) << "the same keys of other items";
    EXPECT_EQ(markAfterSorting({5, 1, 9, 1, 0, 4}), 1U);
    EXPECT_EQ(markAfterSorting({5, 1, 9, 1, 0, 4}), 0U);
    EXPECT_EQ(markAfterSorting(keys), 1U) << "back to the keys of two calls ago";
}

TEST(ComputeAlgorithms, SortAndBoundForDevicesWithoutHostFunctions)
{
    std::mt19937 random(2);
    std::vector<cl_uint> keys(3000);
    std::generate(keys.begin(), keys.end(), [&] { return randomKey(random); });
    expectStableSort(keys, [&](const auto&... arguments) { computeStableSortByKey(arguments..., int(keys.size())); });

    SolverDevice& device = solverDevice();
    const std::vector<float4> points{{1, -2, 3, 0}, {-4, 5, 6, 0}, {0, 0, 9, 0}};
    const cl::Buffer box = createBuffer<float4>(device.context, 2);
    computeBounds(device.queue, createBufferFromVector(device.context, points), int(points.size()), box);
    const std::vector<float4> corners = readBuffer<float4>(device.queue, box);
    // Each axis has its own extremes: -4 comes from the second point, -2 and 3 from the first.
    EXPECT_EQ(length(corners[0] - float4{-4, -2, 3, 0}), 0);
    EXPECT_EQ(length(corners[1] - float4{1, 5, 9, 0}), 0);
}
