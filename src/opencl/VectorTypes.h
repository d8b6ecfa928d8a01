#pragma once

#include <cmath>
#include <type_traits>

/// The vector types of OpenCL C on the host: same size, alignment and arithmetic, but no swizzles.
/// The solver tables hold them, and kernel libraries that also compile as host code calculate with them.
namespace KyMobrixSimulation {

struct alignas(8) int2 {
    int x = 0, y = 0;
};

struct alignas(16) int4 {
    int x = 0, y = 0, z = 0, w = 0;
};

struct alignas(8) float2 {
    float x = 0, y = 0;
};

/// Takes 16 bytes, as on the device.
struct alignas(16) float3 {
    float x = 0, y = 0, z = 0;
};

struct alignas(16) float4 {
    float x = 0, y = 0, z = 0, w = 0;
};

/// The device's `float8`. As a box, `lo` is the minimum and `hi` the maximum.
struct alignas(32) float8 {
    float4 lo, hi;
};

constexpr bool operator==(int2 a, int2 b)
{
    return a.x == b.x && a.y == b.y;
}
constexpr bool operator<(int2 a, int2 b)
{
    return a.x != b.x ? a.x < b.x : a.y < b.y;
}

constexpr float3 xyz(float4 v)
{
    return {v.x, v.y, v.z};
}
constexpr float4 withW(float3 v, float w)
{
    return {v.x, v.y, v.z, w};
}

template <class V>
using FloatVector = std::enable_if_t<std::is_same_v<V, float3> || std::is_same_v<V, float4>, V>;

/// The vector of `f(a.x, b.x)`, `f(a.y, b.y)`, ...
template <class V, class F>
constexpr FloatVector<V> eachLane(V a, V b, F f)
{
    if constexpr (std::is_same_v<V, float4>)
        return {f(a.x, b.x), f(a.y, b.y), f(a.z, b.z), f(a.w, b.w)};
    else
        return {f(a.x, b.x), f(a.y, b.y), f(a.z, b.z)};
}

// clang-format off
template <class V> constexpr FloatVector<V> operator+(V a, V b) { return eachLane(a, b, [](float p, float q) { return p + q; }); }
template <class V> constexpr FloatVector<V> operator-(V a, V b) { return eachLane(a, b, [](float p, float q) { return p - q; }); }
template <class V> constexpr FloatVector<V> operator*(V a, V b) { return eachLane(a, b, [](float p, float q) { return p * q; }); }
template <class V> constexpr FloatVector<V> operator/(V a, V b) { return eachLane(a, b, [](float p, float q) { return p / q; }); }
template <class V> constexpr FloatVector<V> operator*(V a, float s) { return eachLane(a, a, [s](float p, float) { return p * s; }); }
template <class V> constexpr FloatVector<V> operator/(V a, float s) { return eachLane(a, a, [s](float p, float) { return p / s; }); }
template <class V> constexpr FloatVector<V> operator*(float s, V a) { return a * s; }
template <class V> constexpr FloatVector<V> operator-(V a) { return a * -1.0f; }
template <class V> constexpr FloatVector<V>& operator+=(V& a, V b) { return a = a + b; }
template <class V> constexpr FloatVector<V>& operator-=(V& a, V b) { return a = a - b; }
template <class V> constexpr FloatVector<V>& operator*=(V& a, float s) { return a = a * s; }
template <class V> constexpr FloatVector<V>& operator/=(V& a, float s) { return a = a / s; }
// clang-format on

constexpr float dot(float3 a, float3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr float dot(float4 a, float4 b)
{
    return dot(xyz(a), xyz(b)) + a.w * b.w;
}

constexpr float3 cross(float3 a, float3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr float4 cross(float4 a, float4 b)
{
    return withW(cross(xyz(a), xyz(b)), 0.0f);
}

inline float length(float3 v)
{
    return std::sqrt(dot(v, v));
}
inline float length(float4 v)
{
    return std::sqrt(dot(v, v));
}

/// The zero vector stays zero, as on the device.
template <class V>
FloatVector<V> normalize(V v)
{
    const float size = length(v);
    return size > 0.0f ? v / size : v;
}

} // namespace KyMobrixSimulation
