#pragma once

#include <numeric>
#include <vector>

namespace KyMobrixSimulation {

/// Sets of items 0 to `count` - 1 joined pair by pair, by a union of their roots: each set is named by its root.
struct JoinedSets {
    explicit JoinedSets(int count) : root(count) { std::iota(root.begin(), root.end(), 0); }
    int find(int item)
    {
        while (root[item] != item)
            item = root[item] = root[root[item]];
        return item;
    }
    void join(int a, int b) { root[find(a)] = find(b); }

    std::vector<int> root;
};

} // namespace KyMobrixSimulation
