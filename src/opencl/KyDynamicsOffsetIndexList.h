#pragma once

#include "opencl/Buffers.h"

#include <algorithm>
#include <numeric>

namespace KyMobrixSimulation {

/// A list of items for every row, stored flat: those of row r are `items[offsets[r]]` to `items[offsets[r + 1] - 1]`.
template <class Item>
struct KyDynamicsOffsetIndexList {
    DeviceArray<int> offsets; ///< one more than there are rows
    DeviceArray<Item> items;

    struct Row {
        const Item* first;
        const Item* last;
        const Item* begin() const { return first; }
        const Item* end() const { return last; }
    };

    Row operator[](int row) const { return {items.host.data() + offsets[row], items.host.data() + offsets[row + 1]}; }

    /// Fills the lists from `forEachItem(add)`, which calls `add(row, item)` for every item. It runs twice, to count
    /// and to store, so no row needs a container of its own. A row keeps its items in the order they were added.
    template <class ForEachItem>
    void build(int rowCount, ForEachItem forEachItem)
    {
        offsets.assign(rowCount + 1, 0);
        forEachItem([this](int row, const Item&) { ++offsets[row + 1]; });
        std::partial_sum(offsets.host.begin(), offsets.host.end(), offsets.host.begin());

        items.assign(offsets[rowCount], {});
        std::vector<int> next = offsets.host;
        forEachItem([&](int row, const Item& item) { items[next[row]++] = item; });
    }

    void sortRowsAndDropRepeats()
    {
        const auto all = items.host.begin();
        int kept = 0;
        for (int row = 0; row + 1 < offsets.size(); ++row) {
            const auto first = all + offsets[row];
            const auto last = all + offsets[row + 1];
            std::sort(first, last);
            offsets[row] = kept;
            std::for_each(first, std::unique(first, last), [&](const Item& item) { items[kept++] = item; });
        }
        offsets.host.back() = kept;
        items.host.resize(kept);
    }
};

template <class Item>
void uploadOffsetIndexList(KyDynamicsOffsetIndexList<Item>& list, const cl::Context& context)
{
    uploadArrays(context, list.offsets, list.items);
}

} // namespace KyMobrixSimulation
