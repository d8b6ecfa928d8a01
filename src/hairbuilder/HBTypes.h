#pragma once

#include <Imath/ImathMatrix.h>
#include <Imath/ImathVec.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

// Points are row vectors, multiplied as p * M. Lengths are in centimetres.
using Imath::M44f;
using Imath::V2f;
using Imath::V3f;

using HBBitList = std::vector<bool>;

/// Set from any thread to stop a long operation at its next test. Operations take a pointer that may be null.
using HBCancelFlag = std::atomic<bool>;

/// A parameter together with what its map makes of it at each root.
struct HBMappedValue {
    float amount = 0;
    const float* mapValues = nullptr; ///< One factor a root, or null for a parameter without a map.

    float factorAt(std::size_t root) const { return mapValues ? mapValues[root] : 1.0f; }
    float at(std::size_t root) const { return amount * factorAt(root); }
};

namespace HB {

/// Densities, amounts and biases up to this count as zero.
constexpr float negligible = 1e-5f;
/// No hair is cut shorter than this.
constexpr float minimumLength = 0.0048828125f;
/// Sets the random numbers of one use apart from those of another with the same seed.
constexpr std::uint32_t seedOffset = 1986;
/// Side of the parameter maps that the builder makes and loads, in pixels.
constexpr std::uint32_t mapSize = 1024;
/// The fewest roots, strands or triangles worth a task of their own.
constexpr int defaultGrain = 50;
/// An empty box runs from this down to its negative.
constexpr float emptyBound = std::numeric_limits<float>::max();

/// A bit beyond the end of the list is clear.
template <class Bits>
bool isSet(const Bits& bits, std::size_t index)
{
    return index < bits.size() && bits[index];
}

inline bool isCancelled(const HBCancelFlag* cancel)
{
    return cancel && *cancel;
}

/// Empties a list and gives its memory back.
template <class T>
void releaseStorage(std::vector<T>& list)
{
    std::vector<T>().swap(list);
}

} // namespace HB
