/*
 * Shortens strands by rebuilding them: each strand's target length is worked out from its current
 * one, its vertices are copied up to there, and line indices and lengths are made anew once all
 * strands are in. When something is cut, the result is emptied before the source is read, so the
 * two must be different objects.
 */
#include "hairbuilder/CurveCuts.h"

#include "hairbuilder/HBMath.h"
#include "hairbuilder/HBRandom.h"

namespace HB {

namespace {

/// Appends the strand's vertices up to an arc length, and a last one right there unless that makes too short a step.
void appendUpTo(float target, const HBCurveSet& source, std::size_t strand, std::vector<V3f>& vertices)
{
    if (source.vertexCount(strand) == 0)
        return;
    vertices.push_back(source.vertices[source.vertexOffsets[strand]]);
    float arc = 0;
    for (std::uint32_t vertex = source.vertexOffsets[strand] + 1; vertex < source.vertexOffsets[strand + 1]; ++vertex) {
        const float segment = source.segmentLengths[vertex - 1];
        const float next = arc + segment;
        // Strict, so a target right on a vertex keeps that vertex and, in the next segment, gives
        // t = 0, which adds nothing. With segments of 1, a target of 1.5 ends with t = 0.5 in the
        // second.
        if (target < next) {
            const float t = (target - arc) / (next - arc);
            if (t * segment >= minimumLength)
                vertices.push_back(mix(source.vertices[vertex - 1], source.vertices[vertex], t));
            return;
        }
        vertices.push_back(source.vertices[vertex]);
        arc = next;
    }
}

float amountAt(float amount, const std::vector<float>& values, std::size_t strand)
{
    return strand < values.size() ? amount * values[strand] : amount;
}

} // namespace

void cutCurvesRandomReduce(float randomAmount, const std::vector<float>& randomValues, float reduceAmount,
                           const std::vector<float>& reduceValues, const HBCurveSet& source, HBCurveSet& result)
{
    if (source.vertexOffsets.empty() || !(randomAmount > 0 || reduceAmount > 0)) {
        result = source;
        return;
    }
    result.vertexOffsets = {0};
    result.vertexOffsets.reserve(source.vertexOffsets.size());
    result.vertices.clear();
    result.vertices.reserve(source.vertices.size());

    // The fixed seed and one draw a strand, in order, repeat the same cuts on each run. Skipping a
    // draw would shift those of the later strands.
    HBRandom random(0);
    for (std::size_t strand = 0; strand < source.strandCount(); ++strand) {
        float target = source.strandLengths[strand];
        // Length 10, amount 4 and a draw of 0.5 leave 8; an amount of 20 is capped at 10 and
        // leaves 5.
        target -= random.nextf() * std::min(amountAt(randomAmount, randomValues, strand), target);
        target -= std::min(amountAt(reduceAmount, reduceValues, strand), target);
        appendUpTo(std::max(target, minimumLength), source, strand, result.vertices);
        result.finishStrand();
    }
    result.buildLineIndices();
    result.updateLengths();
}

} // namespace HB
