#pragma once

#include <algorithm>

namespace KyMobrixSimulation {

/// A corner of a tree node's box. Kernels see it as a `float4` with the bits of `m_idx` in w.
struct KyFloat3wIdx {
    float m_x = 0, m_y = 0, m_z = 0;
    int m_idx = 0; ///< A leaf's item in its minimum, the item's word in its maximum; meaningless in other nodes.
};

static_assert(sizeof(KyFloat3wIdx) == 16);

inline KyFloat3wIdx min(const KyFloat3wIdx& a, const KyFloat3wIdx& b)
{
    return {std::min(a.m_x, b.m_x), std::min(a.m_y, b.m_y), std::min(a.m_z, b.m_z), 0};
}

inline KyFloat3wIdx max(const KyFloat3wIdx& a, const KyFloat3wIdx& b)
{
    return {std::max(a.m_x, b.m_x), std::max(a.m_y, b.m_y), std::max(a.m_z, b.m_z), 0};
}

} // namespace KyMobrixSimulation
