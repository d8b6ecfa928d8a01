/*
 * Sorts keys on the host when the queue can run host functions, and otherwise hands the work to
 * computeStableSortByKey. A host sort is queued as two steps: the first sorts the keys and leaves
 * the order in the shared workspace, the second uses that order to write values, places or items.
 * The order also stays there for the next call, which tries to mend it before falling back to a
 * full radix sort.
 */
#include "opencl/KeySorter.h"

#include "opencl/ComputeAlgorithms.h"
#include "opencl/HostLaunch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

namespace KyMobrixSimulation {

namespace {

/// A key above its place in the input. No two are equal, so there is only one way to sort them: the stable one.
using Entry = std::uint64_t;

constexpr int placeBits = 32;
/// Mending the old order is the quicker way while no more than one entry in this many is out of it.
constexpr int misfitShare = 8;

// Key 5 at place 3 sorts before key 5 at place 7, and both before key 6 at place 0. The key is
// widened before the shift, as shifting a 32-bit value by 32 is undefined.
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

// Sorts from the lowest digit to the highest, and each pass keeps the order of equal digits, so
// earlier passes survive later ones. Three digits of 11 bits cover all 32 bits of a key; 2049, for
// example, has the digits 1, 1 and 0.
void radixSort(const std::uint32_t* keys, int count, Entry* sorted, Entry* spare)
{
    constexpr int digitBits = 11;
    constexpr int digitCount = 3;
    const auto digitOf = [](std::uint32_t key, int digit) {
        return key >> (digit * digitBits) & ((1U << digitBits) - 1);
    };

    // One read of the keys counts all three digits, since a pass moves entries but never changes
    // how often a digit occurs.
    std::array<std::array<int, 1U << digitBits>, digitCount> starts{};
    for (int i = 0; i < count; ++i) {
        for (int digit = 0; digit < digitCount; ++digit)
            ++starts[digit][digitOf(keys[i], digit)];
    }
    // Turns counts into the first position of each digit value: counts 2, 0, 3 become 0, 2, 2.
    for (auto& counts : starts)
        std::exclusive_scan(counts.begin(), counts.end(), counts.begin(), 0);

    // The passes write to sorted, spare and sorted again; their odd number is what leaves the
    // result in sorted.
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
        // Only the place is taken from the old entry; its key dates from the previous call.
        const Entry entry = makeEntry(keys[placeOf(sorted[i])], placeOf(sorted[i]));
        if (keptCount == 0 || kept[keptCount - 1] < entry) {
            kept[keptCount++] = entry;
            continue;
        }
        // Either entry of the pair may be the stray one, so both go. Old order 1, 5, 2, 3 keeps 1
        // and 3 and takes out 5 and 2. What is kept stays ascending, as the merge requires.
        misfits[misfitCount++] = kept[--keptCount];
        misfits[misfitCount++] = entry;
        // Misfits come in pairs, so with fewer than 16 items a single pair is already too many.
        if (misfitCount > count / misfitShare)
            return false;
    }
    std::sort(misfits, misfits + misfitCount);
    std::merge(kept, kept + keptCount, misfits, misfits + misfitCount, sorted);
    return true;
}

} // namespace

/// Shared with the queued functions, which may outlive the sorter.
struct KeySorter::Workspace {
    Workspace(int itemCount, bool marksChange)
        : count(itemCount), sorted(count), spare(count), misfits(count), lastKeys(marksChange ? count : 0)
    {
        // Entries with key 0 and places 0, 1, 2 and so on: the first call mends the input order
        // itself.
        std::iota(sorted.begin(), sorted.end(), 0);
    }

    void sortKeys(std::uint32_t* keys)
    {
        if (!mendOrder(keys, count, sorted.data(), spare.data(), misfits.data()))
            radixSort(keys, count, sorted.data(), spare.data());
        std::transform(sorted.begin(), sorted.end(), keys, [](Entry entry) { return keyOf(entry); });
        if (lastKeys.empty())
            return;
        // Without hasSorted, a first list of zeros would match the zeros that lastKeys starts with
        // and pass for unchanged.
        const bool changed = !hasSorted || !std::equal(keys, keys + count, lastKeys.begin());
        if (changed)
            std::copy(keys, keys + count, lastKeys.begin());
        hasSorted = true;
        keys[count] = changed;
    }

    void moveWithKeys(int* values)
    {
        // The values are rewritten in place, so they are read from a copy.
        unsortedValues.assign(values, values + count);
        std::transform(sorted.begin(), sorted.end(), values,
                       [&](Entry entry) { return unsortedValues[placeOf(entry)]; });
    }

    void writePlaces(int* places) const
    {
        std::transform(sorted.begin(), sorted.end(), places, [](Entry entry) { return int(placeOf(entry)); });
    }

    void writeItems(const std::vector<int>& items, int* values) const
    {
        std::transform(sorted.begin(), sorted.end(), values, [&](Entry entry) { return items[placeOf(entry)]; });
    }

    // Must stay ahead of the vectors: members are initialised in order of declaration, and their
    // sizes come from it.
    int count;
    std::vector<Entry> sorted, spare, misfits;
    std::vector<std::uint32_t> lastKeys; ///< Only for marking changes.
    bool hasSorted = false;
    std::vector<int> unsortedValues = std::vector<int>(count);
};

KeySorter::KeySorter(int count, bool marksChange) : m_count(count), m_marksChange(marksChange) {}

void KeySorter::sort(const cl::CommandQueue& queue, const cl::Buffer& keys, const cl::Buffer& values)
{
    if (m_count < 2)
        return;
    if (!runsHostFunctions(queue)) {
        computeStableSortByKey(queue, keys, values, m_count);
        return;
    }
    launchSortKeys(queue, keys);
    // Reads the order that the key step leaves in the workspace, so it must run after that step.
    launchHostFunction(queue, values,
                       [work = m_workspace](void* memory) { work->moveWithKeys(static_cast<int*>(memory)); });
}

bool KeySorter::sortPlaces(const cl::CommandQueue& queue, const cl::Buffer& keys, const cl::Buffer& places)
{
    if (!runsHostFunctions(queue))
        return false;
    // A single key still goes on, because its place 0 has to be written.
    if (m_count < 1)
        return true;
    launchSortKeys(queue, keys);
    launchHostFunction(queue, places,
                       [work = m_workspace](void* memory) { work->writePlaces(static_cast<int*>(memory)); });
    return true;
}

bool KeySorter::sortItems(const cl::CommandQueue& queue, const cl::Buffer& keys, const cl::Buffer& values,
                          std::shared_ptr<const std::vector<int>> items)
{
    if (!runsHostFunctions(queue))
        return false;
    if (m_count < 1)
        return true;
    launchSortKeys(queue, keys);
    // Holding the shared pointer keeps the items alive until the queued function has run.
    launchHostFunction(queue, values, [work = m_workspace, items = std::move(items)](void* memory) {
        work->writeItems(*items, static_cast<int*>(memory));
    });
    return true;
}

void KeySorter::launchSortKeys(const cl::CommandQueue& queue, const cl::Buffer& keys)
{
    if (!m_workspace)
        m_workspace = std::make_shared<Workspace>(m_count, m_marksChange);
    launchHostFunction(queue, keys,
                       [work = m_workspace](void* memory) { work->sortKeys(static_cast<std::uint32_t*>(memory)); });
}

} // namespace KyMobrixSimulation
