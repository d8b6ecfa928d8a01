/*
 * Evaluates gradient noise in one to three dimensions and sums it over octaves. The first
 * evaluation builds the shared tables from a freshly seeded `BsdRandom`; after that they are only
 * read. Each noise function finds the lattice cell of its coordinates, hashes the surrounding
 * lattice points to gradients, and blends the gradients' products with the distances, one axis at
 * a time. The result depends on the exact order of the random draws, so reordering them changes
 * the noise everywhere.
 */
#include "hairbuilder/PerlinNoise.h"

#include "hairbuilder/HBMath.h"

#include <numeric>

namespace HB {

namespace {

constexpr int tableSize = 256;
constexpr int tableMask = tableSize - 1;
/// Keeps coordinates positive, where truncating is flooring.
constexpr float latticeOffset = 4096;

float drawComponent(BsdRandom& random)
{
    // Gives -1 up to just below 1 in steps of 1/256: a draw of 700 leaves 188, then -68, then
    // about -0.27. The cast comes before the subtraction, which would wrap in unsigned arithmetic.
    return float(int(random.next() % (2 * tableSize)) - tableSize) / tableSize;
}

template <class Vector>
Vector drawGradient(BsdRandom& random)
{
    Vector gradient;
    for (unsigned axis = 0; axis < Vector::dimensions(); ++axis)
        gradient[axis] = drawComponent(random);
    return gradient.normalized();
}

struct NoiseTables {
    std::array<int, tableSize> permutation;
    std::array<float, tableSize> gradients1;
    std::array<V2f, tableSize> gradients2;
    std::array<V3f, tableSize> gradients3;

    NoiseTables()
    {
        BsdRandom random;
        // Each round takes six draws, interleaved over the three tables; a separate loop for each
        // table would fill them differently.
        for (int i = 0; i < tableSize; ++i) {
            gradients1[i] = drawComponent(random);
            gradients2[i] = drawGradient<V2f>(random);
            gradients3[i] = drawGradient<V3f>(random);
        }
        std::iota(permutation.begin(), permutation.end(), 0);
        // Swapping keeps every value from 0 to 255 in the table exactly once.
        for (int i = tableSize - 1; i > 0; --i)
            std::swap(permutation[i], permutation[random.next() % tableSize]);
    }

    // The mask lets plane 256, the upper neighbour of cell 255, wrap to 0.
    int hash(int x) const { return permutation[x & tableMask]; }
    int hash(int x, int y) const { return hash(hash(x) + y); }
};

const NoiseTables& noiseTables()
{
    static const NoiseTables tables;
    return tables;
}

/// Where a coordinate lies between the lattice planes `cell` and `cell + 1`.
struct LatticePlace {
    int cell;
    float offset;
    float fade;

    explicit LatticePlace(float coordinate)
    {
        const float shifted = coordinate + latticeOffset;
        const std::int64_t whole = truncate(shifted);
        // For -1.25, `shifted` is 4094.75, the cell 4094 & 255 = 254 and the offset 0.75. The
        // noise therefore repeats every 256 units.
        cell = int(whole & tableMask);
        // A coordinate that overflowed counts as lying on a plane.
        offset = std::abs(shifted - float(whole)) < 1 ? shifted - float(whole) : 0;
        // Runs from 0 to 1 and is flat at both ends, so neighbouring cells join without a kink.
        fade = float(double(offset) * offset * (3 - 2 * double(offset)));
    }

    /// Blends `valueAt(plane, signed distance from it)` of the two planes.
    template <class ValueAt>
    float blend(const ValueAt& valueAt) const
    {
        const float low = valueAt(cell, offset);
        return low + fade * (valueAt(cell + 1, offset - 1) - low);
    }
};

template <class Point, class Noise>
float sumOctaves(const Noise& noise, Point point, float alpha, float beta, int octaves)
{
    float sum = 0;
    float divisor = 1;
    for (int octave = 0; octave < octaves; ++octave) {
        // With `alpha` and `beta` both 2, three octaves give n(p) + n(2p)/2 + n(4p)/4.
        sum += noise(point) / divisor;
        divisor *= alpha;
        point *= beta;
    }
    return sum;
}

} // namespace

std::int32_t parkMillerNext(std::int32_t x)
{
    constexpr std::int64_t modulus = 2147483647;
    const std::int64_t next = 16807 * std::int64_t(x) % modulus;
    // Keeps the result within 1 to 2^31 - 1 even for zero or negative input; 0 gives 2147483647.
    return std::int32_t(next > 0 ? next : next + modulus);
}

BsdRandom::BsdRandom()
{
    m_state[0] = 1;
    for (std::size_t i = 1; i < m_state.size(); ++i)
        m_state[i] = parkMillerNext(std::int32_t(m_state[i - 1]));
    constexpr std::size_t warmUpRounds = 10;
    for (std::size_t i = 0; i < warmUpRounds * m_state.size(); ++i)
        next();
}

std::uint32_t BsdRandom::next()
{
    // The sum is meant to wrap at 2^32. Both indices advance together, so they stay three places
    // apart.
    const std::uint32_t sum = m_state[m_front] += m_state[m_rear];
    m_front = (m_front + 1) % m_state.size();
    m_rear = (m_rear + 1) % m_state.size();
    return sum >> 1;
}

float perlinNoise1(float x)
{
    const NoiseTables& tables = noiseTables();
    return LatticePlace(x).blend([&](int i, float dx) { return dx * tables.gradients1[tables.hash(i)]; });
}

float perlinNoise2(const V2f& point)
{
    const NoiseTables& tables = noiseTables();
    const LatticePlace x(point.x), y(point.y);
    return y.blend([&](int j, float dy) {
        return x.blend([&](int i, float dx) { return V2f(dx, dy).dot(tables.gradients2[tables.hash(i, j)]); });
    });
}

[[gnu::flatten]] float perlinNoise3(const V3f& point)
{
    const NoiseTables& tables = noiseTables();
    const LatticePlace x(point.x), y(point.y), z(point.z);
    return z.blend([&](int k, float dz) {
        return y.blend([&](int j, float dy) {
            return x.blend([&](int i, float dx) {
                // The third axis steps through the gradients without another hash: 250 + 10
                // becomes entry 4.
                return V3f(dx, dy, dz).dot(tables.gradients3[(tables.hash(i, j) + k) & tableMask]);
            });
        });
    });
}

float perlinNoiseSum1(float x, float alpha, float beta, int octaves)
{
    return sumOctaves(perlinNoise1, x, alpha, beta, octaves);
}

float perlinNoiseSum2(const V2f& point, float alpha, float beta, int octaves)
{
    return sumOctaves(perlinNoise2, point, alpha, beta, octaves);
}

float perlinNoiseSum3(const V3f& point, float alpha, float beta, int octaves)
{
    return sumOctaves(perlinNoise3, point, alpha, beta, octaves);
}

} // namespace HB
