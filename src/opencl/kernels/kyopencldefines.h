#pragma once

// What a kernel library needs to compile as host code. Such a file opens with
//
//     #ifndef __OPENCL_VERSION__
//     #pragma once
//     #include "opencl/kernels/kyopencldefines.h"
//     namespace KyMobrixSimulation::BuckleFunctions {
//     using namespace DeviceBuiltins;
//     #endif
//
// and keeps to what both languages share: no swizzles, and `float4 v = {x, y, z, w};` for vector literals.

#include "opencl/VectorTypes.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

// NOLINTBEGIN(bugprone-reserved-identifier)
#define __global
#define __local
#define __private
#define __constant const
// NOLINTEND(bugprone-reserved-identifier)

#ifndef M_PI_F
#define M_PI_F 3.14159265358979323846f
#endif

namespace KyMobrixSimulation::DeviceBuiltins {

using uint = unsigned int;

using std::acos;
using std::cos;
using std::fabs;
using std::floor;
using std::fmax;
using std::fmin;
using std::isfinite;
using std::log;
using std::pow;
using std::round;
using std::sin;
using std::sqrt;

template <class T>
constexpr std::enable_if_t<std::is_arithmetic_v<T>, T> min(T a, T b)
{
    return b < a ? b : a;
}

template <class T>
constexpr std::enable_if_t<std::is_arithmetic_v<T>, T> max(T a, T b)
{
    return a < b ? b : a;
}

template <class V>
constexpr FloatVector<V> min(V a, V b)
{
    return eachLane(a, b, [](float p, float q) { return min(p, q); });
}

template <class V>
constexpr FloatVector<V> max(V a, V b)
{
    return eachLane(a, b, [](float p, float q) { return max(p, q); });
}

template <class T>
constexpr T clamp(T value, T lowest, T highest)
{
    return min(max(value, lowest), highest);
}

template <class T>
constexpr T mix(T a, T b, float t)
{
    return a + (b - a) * t;
}

/// Number of leading zero bits; 32 for 0.
constexpr int clz(uint bits)
{
    return bits == 0 ? 32 : __builtin_clz(bits);
}

/// Returns the previous value.
inline int atomic_inc(int* counter)
{
    return __atomic_fetch_add(counter, 1, __ATOMIC_SEQ_CST);
}

/// The atomics of the host are fences themselves.
constexpr int CLK_GLOBAL_MEM_FENCE = 0;
inline void mem_fence(int /*flags*/) {}

inline int as_int(float value)
{
    int bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float as_float(int bits)
{
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace KyMobrixSimulation::DeviceBuiltins
