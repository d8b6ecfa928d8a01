#include "opencl/KeySorter.h"

#include "opencl/Buffers.h"
#include "opencl/ComputeAlgorithms.h"
#include "opencl/HostLaunch.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace KyMobrixSimulation {

namespace {

/// A key above its place in the input. No two are equal, so there is only one way to sort them: the stable one.
using Entry = std::uint64_t;

constexpr int placeBits = 32;
/// The workspace holds the last call's sorted entries and two lists to work in.
constexpr size_t workspaceLists = 3;
/// Mending the old order is the quicker way while no more than one entry in this many is out of it.
constexpr int misfitShare = 8;

Entry makeEntry(std::uint32_t key, std::uint32_t place)
{
    return Entry(key) << placeBits | place;
}

std::uint32_t keyOf(Entry entry)
{
    return std::uint32_t(entry >> placeBits);
}

std::uint32_t placeOf(Entry entry)
{
    return std::uint32_t(entry);
}

void radixSort(const std::uint32_t* keys, int count, Entry* sorted, Entry* spare)
{
    constexpr int digitBits = 11;
    constexpr int digitCount = 3;
    const auto digitOf = [](std::uint32_t key, int digit) { return key >> (digit * digitBits) & ((1U << digitBits) - 1); };

    std::array<std::array<int, 1U << digitBits>, digitCount> starts{};
    for (int i = 0; i < count; ++i) {
        for (int digit = 0; digit < digitCount; ++digit)
            ++starts[digit][digitOf(keys[i], digit)];
    }
    for (auto& counts : starts)
        std::exclusive_scan(counts.begin(), counts.end(), counts.begin(), 0);

    for (int i = 0; i < count; ++i)
        sorted[starts[0][digitOf(keys[i], 0)]++] = makeEntry(keys[i], i);
    for (int i = 0; i < count; ++i)
        spare[starts[1][digitOf(keyOf(sorted[i]), 1)]++] = sorted[i];
    for (int i = 0; i < count; ++i)
        sorted[starts[2][digitOf(keyOf(spare[i]), 2)]++] = spare[i];
}

/// Gives the entries of `sorted` their new keys, takes out each pair that is now the wrong way round, and merges those
/// back in. Gives up, changing nothing, when there are too many.
bool mendOrder(const std::uint32_t* keys, int count, Entry* sorted, Entry* kept, Entry* misfits)
{
    int keptCount = 0;
    int misfitCount = 0;
    for (int i = 0; i < count; ++i) {
        const Entry entry = makeEntry(keys[placeOf(sorted[i])], placeOf(sorted[i]));
        if (keptCount == 0 || kept[keptCount - 1] < entry) {
            kept[keptCount++] = entry;
            continue;
        }
        misfits[misfitCount++] = kept[--keptCount];
        misfits[misfitCount++] = entry;
        if (misfitCount > count / misfitShare)
            return false;
    }
    std::sort(misfits, misfits + misfitCount);
    std::merge(kept, kept + keptCount, misfits, misfits + misfitCount, sorted);
    return true;
}

void sortOnHost(int count, const std::array<void*, maxHostFunctionBuffers>& buffers)
{
    auto* keys = static_cast<std::uint32_t*>(buffers[0]);
    auto* values = static_cast<int*>(buffers[1]);
    auto* sorted = static_cast<Entry*>(buffers[2]);
    Entry* spare = sorted + count;

    if (!mendOrder(keys, count, sorted, spare, spare + count))
        radixSort(keys, count, sorted, spare);
    std::copy_n(values, count, spare);
    for (int i = 0; i < count; ++i) {
        keys[i] = keyOf(sorted[i]);
        values[i] = int(spare[placeOf(sorted[i])]);
    }
}

} // namespace

KeySorter::KeySorter(const cl::Context& context, int count) : m_count(count), m_context(context) {}

void KeySorter::sort(const cl::CommandQueue& queue, const cl::Buffer& keys, const cl::Buffer& values)
{
    if (m_count < 2)
        return;
    if (!runsHostFunctions(queue)) {
        computeStableSortByKey(queue, keys, values, m_count);
        return;
    }
    if (!m_workspace()) {
        std::vector<Entry> workspace(workspaceLists * m_count);
        std::iota(workspace.begin(), workspace.begin() + m_count, 0);
        m_workspace = createBufferFromVector(m_context, workspace);
    }
    launchHostFunction(queue, sortOnHost, m_count, {keys(), values(), m_workspace()});
}

} // namespace KyMobrixSimulation
