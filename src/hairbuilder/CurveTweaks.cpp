#include "hairbuilder/CurveTweaks.h"

#include "common/ParallelFor.h"
#include "hairbuilder/HBMath.h"
#include "hairbuilder/HBRandom.h"
#include "hairbuilder/PerlinNoise.h"
#include "kycore/math/KyFastMath.h"

#include <optional>

namespace HB {

namespace {

constexpr float halfTurn = 3.1415927f;
constexpr float radiansPerDegree = 0.01745329f;

/// From -1 to 1.
float drawSigned(HBRandom& random)
{
    return 2 * random.nextf() - 1;
}

/// Runs `tweak(strand)` for each strand that has more than a root.
template <class Tweak>
void tweakStrands(const HBRootSet& roots, const HBCurveSet& curves, const Tweak& tweak)
{
    if (curves.strandCount() > roots.count())
        return;
    parallelFor(curves.strandCount(), defaultGrain, [&](std::size_t strand) {
        if (curves.vertexCount(strand) >= 2)
            tweak(strand);
    });
}

/// Calls `move(vertex, x, z)` for each vertex after the root, with two axes across the strand there: those of the root
/// frame, carried along without twist. The tip shares the axes of the vertex before it, so the tip of a strand of two
/// vertices has the world's X and Z.
template <class Move>
void transportFrame(const M44f& rootFrame, const HBCurveSet& curves, std::size_t strand, const Move& move)
{
    const std::uint32_t tip = curves.vertexOffsets[strand + 1] - 1;
    const bool hasInnerVertices = curves.vertexCount(strand) > 2;
    V3f x = hasInnerVertices ? frameRow(rootFrame, TangentRow) : V3f(1, 0, 0);
    V3f z = hasInnerVertices ? frameRow(rootFrame, BinormalRow) : V3f(0, 0, 1);
    V3f heading = frameRow(rootFrame, NormalRow);
    for (std::uint32_t vertex = curves.vertexOffsets[strand] + 1; vertex <= tip; ++vertex) {
        if (vertex < tip) {
            const V3f direction = (curves.vertices[vertex + 1] - curves.vertices[vertex]).normalized();
            const Imath::M33f turn = rotationBetween(heading, direction).toMatrix33();
            x *= turn;
            z *= turn;
            heading = direction;
        }
        move(vertex, x, z);
    }
}

void scraggleStrand(const Scraggle& scraggle, const HBRootSet& roots, HBCurveSet& curves, std::size_t strand)
{
    // The UV square spans this many noise cells, and the second axis reads the noise as far away again.
    constexpr float noiseScale = 100;
    const V2f place = roots.uvs[strand] * noiseScale;
    // Nearly a whole number of cells, differing a little from hair to hair.
    const float cellsPerVertex = 2 * roots.baryCoords[strand].b2() + 99;
    const std::uint32_t firstMoved = curves.vertexOffsets[strand] + 1;

    transportFrame(roots.frames[strand], curves, strand, [&](std::uint32_t vertex, const V3f& x, const V3f& z) {
        const V3f point(place.x, place.y, float(vertex - firstMoved) * cellsPerVertex);
        V3f alongX = point * scraggle.frequency.amount * scraggle.frequency.factorAt(strand);
        V3f alongZ = (point + V3f(noiseScale)) * scraggle.frequency.amount * scraggle.frequency.factorAt(strand);
        float amount = scraggle.amount.at(strand);
        for (std::int64_t octave = 0; float(octave) < scraggle.depth; ++octave) {
            curves.vertices[vertex] += x * perlinNoise3(alongX) * amount + z * perlinNoise3(alongZ) * amount;
            amount *= scraggle.ratio;
            alongX *= scraggle.multiplier;
            alongZ *= scraggle.multiplier;
        }
    });
}

/// Y is the normal, Z the strand's heading along the surface, X across both. A strand that rises straight up has no
/// heading and takes the tangent; nothing when that does not help either.
std::optional<M44f> strandFrame(const M44f& rootFrame, const V3f& direction)
{
    // Below this sine the heading would be rounding noise, different in each frame of an animation.
    constexpr float upright = 1e-4f;
    const V3f normal = frameRow(rootFrame, NormalRow);
    V3f side = direction.cross(normal);
    if (side.length() < upright)
        side = frameRow(rootFrame, TangentRow).cross(normal);
    if (!(side.length() >= upright))
        return std::nullopt;
    const V3f heading = normal.cross(side);
    return makeFrame(heading.cross(normal).normalized(), normal.normalized(), heading.normalized(),
                     frameRow(rootFrame, PositionRow));
}

M44f drawRotation(const RandomRotation& limits, std::uint32_t key, std::size_t strand)
{
    const auto drawAngle = [&](const HBMappedValue& limit, std::uint32_t seed) {
        HBRandom random(seed);
        return drawSigned(random) * (limit.amount * radiansPerDegree) * limit.factorAt(strand);
    };
    const float pitch = drawAngle(limits.pitch, key);
    const float roll = drawAngle(limits.roll, key + seedOffset);
    const float yaw = drawAngle(limits.yaw, key + 2 * seedOffset);
    return M44f().setEulerAngles(V3f(pitch, yaw, roll));
}

} // namespace

void scraggleCurves(const Scraggle& scraggle, const HBRootSet& roots, HBCurveSet& curves)
{
    if (scraggle.amount.amount > 0)
        tweakStrands(roots, curves, [&](std::size_t strand) { scraggleStrand(scraggle, roots, curves, strand); });
}

void frizzCurves(std::uint32_t seed, std::uint32_t groupIndex, const HBMappedValue& base, const HBMappedValue& tip,
                 const HBRootSet& roots, HBCurveSet& curves)
{
    if (!(base.amount > 0 || tip.amount > 0) || !curves.hasLengths())
        return;
    tweakStrands(roots, curves, [&](std::size_t strand) {
        const float length = curves.strandLengths[strand];
        if (!(length > 0))
            return;
        HBRandom random(seed - groupIndex - roots.meshIndices[strand] - rootRandomKey(roots, strand));
        // The arc length runs one vertex ahead: the last two vertices both get the tip amount.
        float arc = curves.segmentLengths[curves.vertexOffsets[strand]];
        transportFrame(roots.frames[strand], curves, strand, [&](std::uint32_t vertex, const V3f& x, const V3f& z) {
            arc += curves.segmentLengths[vertex];
            const float amount = mix(base.at(strand), tip.at(strand), arc / length);
            const float angle = drawSigned(random) * halfTurn;
            curves.vertices[vertex] += x * (KyFastMath::sin(angle) * amount) + z * (KyFastMath::cos(angle) * amount);
        });
    });
}

void randomRotateCurves(const RandomRotation& limits, std::uint32_t seed, std::uint32_t groupIndex,
                        const HBRootSet& roots, HBCurveSet& curves)
{
    if (!(limits.pitch.amount > 0 || limits.roll.amount > 0 || limits.yaw.amount > 0))
        return;
    tweakStrands(roots, curves, [&](std::size_t strand) {
        V3f* points = &curves.vertices[curves.vertexOffsets[strand]];
        const std::optional<M44f> toWorld = strandFrame(roots.frames[strand], (points[1] - points[0]).normalized());
        if (!toWorld)
            return;
        const M44f toStrand = toWorld->inverse();
        const std::uint32_t key = (rootRandomKey(roots, strand) + roots.meshIndices[strand] + groupIndex) ^ seed;
        const M44f rotation = drawRotation(limits, key, strand);
        for (std::uint32_t k = 1; k < curves.vertexCount(strand); ++k)
            points[k] = points[k] * toStrand * rotation * *toWorld;
    });
}

} // namespace HB
