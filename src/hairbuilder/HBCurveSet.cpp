/*
 * Collects polylines in flat arrays and derives lengths, line indices and colours from them.
 * Vertices are added first, and `finishStrand` then closes the range that makes them a strand.
 * Lengths are measured in parallel, since strands share no entries. Colours are computed in strand
 * order, because all strands of a call draw from one random sequence.
 */
#include "hairbuilder/HBCurveSet.h"

#include "common/ParallelFor.h"
#include "hairbuilder/HBMath.h"
#include "hairbuilder/HBRandom.h"
#include "hairbuilder/StrandColours.h"

using namespace HB;

namespace {

constexpr int lengthGrain = 8;

/// Fills in the strand's segment lengths and returns their sum.
float measureStrand(HBCurveSet& curves, std::size_t strand)
{
    const std::uint32_t first = curves.vertexOffsets[strand];
    const std::uint32_t end = curves.vertexOffsets[strand + 1];
    // An empty strand has no tip: `end - 1` below would be the tip of the strand before it, or
    // wrap at 0.
    if (first == end)
        return 0;
    float total = 0;
    for (std::uint32_t vertex = first; vertex + 1 < end; ++vertex) {
        const float distance = std::sqrt((curves.vertices[vertex + 1] - curves.vertices[vertex]).length2());
        // A NaN distance counts as 0, or it would spread to the strand's length and to the
        // caller's deltas.
        curves.segmentLengths[vertex] = std::isnan(distance) ? 0 : distance;
        total += curves.segmentLengths[vertex];
    }
    curves.segmentLengths[end - 1] = 0;
    return total;
}

/// Zero for most strands. The second number is drawn only for those that stand out.
float drawShade(HBRandom& random, float probability, float base, float spread)
{
    // The second draw is scaled by base and spread together: with 0.3, 0.9 and a draw of 0.5 the
    // shade is 1.2 * 0.5 + 0.3 = 0.9.
    return random.nextf() < probability ? (base + spread) * random.nextf() + base : 0;
}

} // namespace

void HBCurveSet::finishStrand()
{
    // The list holds one offset more than there are strands: strands of 4 and 3 vertices give 0,
    // 4, 7. Without new vertices a call adds an empty strand.
    if (vertexOffsets.empty())
        vertexOffsets.push_back(0);
    vertexOffsets.push_back(checkedCount(vertices.size()));
}

void HBCurveSet::appendStrand(const HBCurveSet& source, std::size_t strand)
{
    // The source must not be this set, as a vector cannot insert a range of its own elements.
    // Colours and lengths are not taken along.
    const auto root = source.vertices.begin() + source.vertexOffsets[strand];
    vertices.insert(vertices.end(), root, root + source.vertexCount(strand));
    finishStrand();
}

void HBCurveSet::updateLengthsWithDelta(float* delta)
{
    if (strandCount() == 0) {
        releaseStorage(segmentLengths);
        releaseStorage(strandLengths);
        return;
    }
    // Only a change of size clears the old lengths. After one, a strand's whole new length counts
    // as its change.
    if (segmentLengths.size() != vertices.size())
        segmentLengths.assign(vertices.size(), 0);
    if (strandLengths.size() != strandCount())
        strandLengths.assign(strandCount(), 0);

    parallelFor(strandCount(), lengthGrain, [&](std::size_t strand) {
        const float length = measureStrand(*this, strand);
        // Must run before the old length is overwritten: a strand that grew from 10 to 12 adds 2.
        if (delta)
            delta[strand] += length - strandLengths[strand];
        strandLengths[strand] = length;
    });
}

void HBCurveSet::buildLineIndices()
{
    if (vertexOffsets.empty())
        return;
    const std::size_t expected = 2 * (vertices.size() - std::min(strandCount(), vertices.size()));
    // `clear` alone would keep the old capacity, so a list of another size is given up first.
    if (lineIndices.size() != expected)
        releaseStorage(lineIndices);
    lineIndices.clear();
    lineIndices.reserve(expected);
    for (std::size_t strand = 0; strand < strandCount(); ++strand)
        appendSegments(strand, lineIndices);
}

void HBCurveSet::appendSegments(std::size_t strand, std::vector<std::uint32_t>& indices) const
{
    // Adding 1 on the left, not subtracting it on the right, keeps an empty strand at offset 0
    // from wrapping.
    for (std::uint32_t vertex = vertexOffsets[strand]; vertex + 1 < vertexOffsets[strand + 1]; ++vertex) {
        indices.push_back(vertex);
        indices.push_back(vertex + 1);
    }
}

void HBCurveSet::computeSimpleColours(const V3f& root, const V3f& tip)
{
    if (vertices.empty() || vertexOffsets.empty())
        return;
    colours.resize(vertices.size());
    // Seeded afresh in each call, so that recolouring the same strands repeats their jitter.
    HBRandom random(seedOffset);
    for (std::size_t strand = 0; strand < strandCount(); ++strand) {
        const V3f jitter = drawColourJitter(random);
        colourStrand(*this, strand, [&](float t) { return mix(root, tip, t) + jitter; });
    }
}

void HBCurveSet::computeColours(const V3f& rootColour, const std::vector<V3f>& rootValues, const V3f& tipColour,
                                const std::vector<V3f>& tipValues, const HBColourVariation& variation)
{
    if (vertices.empty() || vertexOffsets.empty())
        return;
    colours.resize(vertices.size());
    HBRandom random(seedOffset);
    for (std::size_t strand = 0; strand < strandCount(); ++strand) {
        // A strand that stands out takes two numbers and others one, so a new probability also
        // shifts the draws of later strands. The order of the two calls matters for the same
        // reason.
        const V3f lighten(
            drawShade(random, variation.lightenProbability, variation.lightenBase, variation.lightenSpread));
        const V3f darken(drawShade(random, variation.darkenProbability, variation.darkenBase, variation.darkenSpread));
        // Strands beyond the end of a value list use the fixed colour. The darkening applies to
        // either: 0.5 halves the root colour.
        const V3f root = (strand < rootValues.size() ? rootValues[strand] : rootColour) * (1 - variation.rootDarkening);
        const V3f tip = strand < tipValues.size() ? tipValues[strand] : tipColour;
        colourStrand(*this, strand, [&](float t) {
            return mix(root, tip, schlickBias(t, 1 - variation.colourBias)) + lighten - darken;
        });
    }
}
