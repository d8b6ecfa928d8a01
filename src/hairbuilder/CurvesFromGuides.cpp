/*
 * Grows one hair from each root by following the three guides at the corners of the root's
 * triangle. A first pass blends the guides' lengths, applies the cuts and counts vertices; the
 * counts become offsets, which fix the storage. A second pass then walks the three guides of each
 * hair in step and adds up their blended directions, watching for a parting on the way. The second
 * pass can also run alone on curves that are already laid out, for instance to stretch them
 * against the rest shape. Both run in parallel over strands, which is why random draws are keyed
 * by root and not taken from a shared sequence.
 */
#include "hairbuilder/CurvesFromGuides.h"

#include "common/ParallelFor.h"
#include "hairbuilder/GuideBlending.h"
#include "hairbuilder/HBRandom.h"

namespace HB {

namespace {

constexpr float shortestSegment = 0.01f;
/// A shorter remainder gets no segment of its own.
constexpr double shortestRemainder = 0.01;
/// From this value of 1 - cos(angle) on, hair never parts.
constexpr float partingOff = 1.9999f;

/// The guides at the corners of a root's triangle.
struct CornerGuides {
    std::array<std::uint32_t, 3> guides;
    CornerWeights weights;

    // Guides are numbered by mesh vertex, with the snapshots one after another: in a snapshot
    // whose base is 100, a corner at mesh vertex 7 has guide 107. Callers check hasStrandPerGuide
    // first, as nothing here tests the indices.
    CornerGuides(const HBGuideSet& guideSet, const HBRootSet& roots, std::size_t root)
    {
        const BaryCoord& place = roots.baryCoords[root];
        const std::uint32_t snapshot = guideSet.meshOrdinals[roots.meshIndices[root]];
        const std::vector<std::uint32_t>& indices = guideSet.meshSnapshots[snapshot]->triangleIndices;
        for (std::size_t corner = 0; corner < 3; ++corner)
            guides[corner] = guideSet.vertexBases[snapshot] + indices[3 * std::size_t(place.triangle) + corner];
        weights = {place.b0, place.b1, place.b2()};
    }

    // Counting and laying out both take their lengths from here, so they agree to the last bit.
    // Another order of the terms could round differently and move a hair across a segment
    // boundary.
    float blend(const std::vector<float>& lengths) const
    {
        return lengths[guides[1]] * weights[1] + lengths[guides[0]] * weights[0] + lengths[guides[2]] * weights[2];
    }
};

/// A length as whole segments and what is left over.
struct Division {
    std::uint64_t whole;
    float remainder;

    // Length 1.3 in segments of 0.5 gives 2 whole ones and a remainder of 0.3. The segment length
    // must have passed isUsable, since it divides.
    Division(float length, float segmentLength)
        : whole(wholeCount(length / segmentLength)), remainder(length - float(whole) * segmentLength)
    {}

    bool remainderCounts() const { return remainder > shortestRemainder; }
};

/// Walks one guide by arc length. Past the tip, and on a guide too short to have one, the direction stays as it was.
class GuideWalker
{
public:
    // A guide without vertices stands at the hair's own root. One too short to walk starts
    // finished, and its segment length is not read.
    GuideWalker(const HBCurveSet& guides, std::uint32_t guide, const V3f& hairRoot)
        : m_guides(guides), m_first(guides.vertexOffsets[guide]), m_end(guides.vertexOffsets[guide + 1]),
          m_segment(m_first), m_finished(isShortGuide(m_first, m_end)),
          m_segmentEnd(m_finished ? 0 : guides.segmentLengths[m_first]),
          m_point(m_first < m_end ? guides.vertices[m_first] : hairRoot)
    {}

    const V3f& point() const { return m_point; }

    /// Moves on to the arc length and turns `direction` along the chord of that move.
    void sampleGuideStep(int mode, float arc, V3f& direction)
    {
        if (m_finished)
            return;
        seek(arc);
        // The segment found by seek has its start below `arc` and its end at or above it, so the
        // divisor is positive and u lies above 0 and up to 1.
        const float u = m_finished ? 0 : (arc - m_segmentStart) / (m_segmentEnd - m_segmentStart);
        const V3f next = evaluateGuideAt(m_guides, mode, m_segment, u, m_first, m_end);
        const V3f chord = next - m_point;
        // The tip can be where the last sample was; a guide that ends so keeps the direction it had.
        if (!m_finished || chord != V3f(0))
            direction = chord.normalized();
        m_point = next;
    }

private:
    // Only moves forward, so arc lengths must not decrease from call to call. The start of a
    // segment is excluded, which also skips segments of no length. With two segments of 1, arc 1
    // stays in the first and 1.5 goes to the second.
    void seek(float arc)
    {
        while (!m_finished && !(m_segmentStart < arc && arc <= m_segmentEnd)) {
            m_segmentStart = m_segmentEnd;
            m_finished = ++m_segment == m_end;
            if (!m_finished)
                m_segmentEnd += m_guides.segmentLengths[m_segment];
        }
    }

    // Held by reference, so the guides must outlive the walker. The members below are initialised
    // in the order they stand in: m_finished has to come before m_segmentEnd, which depends on it.
    const HBCurveSet& m_guides;
    std::uint32_t m_first;
    std::uint32_t m_end;
    std::uint32_t m_segment;
    bool m_finished;
    float m_segmentStart = 0;
    float m_segmentEnd;
    V3f m_point;
};

/// The steps of one hair: all alike but the last.
struct Steps {
    std::uint32_t count;
    float length;
    float lastLength;
};

/// Lays the vertices of each strand. Strands write nothing that another one reads.
struct PositionPass {
    const HBGuideSet& guideSet;
    const GuideFollowing& following;
    // For each strand, the last step as a share of a full one; null when no hair was cut.
    const float* fractions;
    const HBRootSet& roots;
    bool useRestShape;
    HBCurveSet& curves;

    void operator()(std::size_t strand) const
    {
        if (curves.vertexCount(strand) == 0)
            return;
        curves.vertices[curves.vertexOffsets[strand]] = frameRow(roots.frames[strand], PositionRow);
        if (curves.vertexCount(strand) == 1)
            return;

        const CornerGuides corners(guideSet, roots, strand);
        const float length = std::max(corners.blend(guideSet.guides.strandLengths), minimumLength);
        curves.strandLengths[strand] = length;
        if (!curves.uncutLengths.empty())
            curves.uncutLengths[strand] = length;
        walk(strand, corners, planSteps(strand, corners, length));
    }

    // The vertex count is already fixed, so a change of length against the rest shape goes into
    // the steps: rest length 2, now 3, turns steps of 0.5 into 0.75. `length` is the one before
    // any cut, so a cut hair needs its stored fraction for the last step. An uncut one takes what
    // is left, at most a full step: 1.005 in two steps of 0.5 ends with 0.5, not 0.505.
    Steps planSteps(std::size_t strand, const CornerGuides& corners, float length) const
    {
        const std::uint32_t count = curves.vertexCount(strand) - 1;
        const float stretch =
            useRestShape ? length / std::max(corners.blend(guideSet.restStrandLengths), minimumLength) : 1;
        const float step = stretch * following.segmentLength;
        return {count, step, fractions ? step * fractions[strand] : std::min(step, length - float(count - 1) * step)};
    }

    // How far a step leans from the blend of all three guides towards the dominant one. `t` runs
    // from 0 at the first step to 1 at the last.
    float singleGuidePull(std::size_t strand, float t) const
    {
        return mix(following.singleGuideBase, following.singleGuideTip, schlickBias(t, following.singleGuideBias)) *
               following.singleGuideStrength.at(strand);
    }

    void walk(std::size_t strand, const CornerGuides& corners, const Steps& steps) const
    {
        const std::uint32_t first = curves.vertexOffsets[strand];
        const V3f root = curves.vertices[first];
        const V3f normal = frameRow(roots.frames[strand], NormalRow);
        const auto walkerAt = [&](int corner) { return GuideWalker(guideSet.guides, corners.guides[corner], root); };
        GuideWalker walkers[] = {walkerAt(0), walkerAt(1), walkerAt(2)};
        // Taken before the walkers move, because the parting plane is worked out after the walk,
        // from where the guides start.
        const CornerVectors guideRoots = {walkers[0].point(), walkers[1].point(), walkers[2].point()};
        // An angle of a quarter turn gives 1. Half a turn gives 2, which is not below partingOff,
        // so detection is skipped.
        const float partingThreshold = 1 - std::cos(following.partingAngle.at(strand));
        // Five steps give 0.25, so that the last one reaches 1. A single step stays at 0 instead
        // of dividing by zero.
        const float tPerStep = steps.count > 1 ? 1 / float(steps.count - 1) : 0;

        // A guide too short to give a direction keeps the root's normal in the blend.
        CornerVectors directions = {normal, normal, normal};
        V3f reference = normal;
        int oddCorner = noOddCorner;
        float arc = 0;
        for (std::uint32_t j = 0; j < steps.count; ++j) {
            const float length = j + 1 < steps.count ? steps.length : steps.lastLength;
            // The guides are sampled at the hair's own arc length, not at an equal share of
            // theirs. One that is shorter than the hair goes on in its last direction.
            arc += length;
            for (int corner = 0; corner < 3; ++corner)
                walkers[corner].sampleGuideStep(following.mode, arc, directions[corner]);
            // Once a corner is found it holds to the tip. The test comes before the blend, so the
            // step at which the guides part already leaves the odd corner to the blend as such.
            if (oddCorner == noOddCorner && partingThreshold < partingOff)
                oddCorner = detectParting(partingThreshold, directions);

            V3f step = blendGuideDirections(following.mode, reference, corners.weights, directions, oddCorner) * length;
            if (const float pull = singleGuidePull(strand, float(j) * tPerStep); pull > 0)
                step = mix(step, dominantGuideStep(corners.weights, directions, length), pull);
            // Each step is blended relative to the one before it, except in LatticeLinear, where
            // the reference remains the root's normal.
            if (following.mode != LatticeLinear)
                reference = step.normalized();
            curves.segmentLengths[first + j] = length;
            curves.vertices[first + j + 1] = curves.vertices[first + j] + step;
        }
        if (oddCorner != noOddCorner)
            autoPartStrand(strand, partingNormal(corners.weights, guideRoots, oddCorner, normal));
    }

    void autoPartStrand(std::size_t strand, const V3f& planeNormal) const
    {
        curves.partedStrands[strand] = true;
        curves.partingNormals[strand] = planeNormal;
    }
};

// Keeps the divisions by the segment length finite and the vertex counts bounded. A NaN fails the
// comparison as well.
bool isUsable(float segmentLength)
{
    return segmentLength >= shortestSegment;
}

/// Decides each hair's length, and from it returns the vertex counts.
std::vector<std::uint64_t> countVertices(const HBGuideSet& guideSet, float segmentLength, const LengthCut& cut,
                                         const HBRootSet& roots, HBFractions& fractions)
{
    std::vector<std::uint64_t> counts(roots.count());
    parallelFor(roots.count(), defaultGrain, [&](std::size_t root) {
        float length =
            std::max(CornerGuides(guideSet, roots, root).blend(guideSet.guides.strandLengths), minimumLength);
        if (cut.isActive()) {
            // Seeded from the root, its mesh and the cut's seed, so a hair's draw does not depend
            // on which thread reaches it or when.
            HBRandom random(rootRandomKey(roots, root) + roots.meshIndices[root] + cut.seed);
            length = std::max(cutStrandLength(length, root, random.nextf(), cut), minimumLength);
        }
        const Division division(length, segmentLength);
        // A hair shorter than one segment still gets one, however small its remainder.
        const bool endsInPartialSegment = division.remainderCounts() || division.whole == 0;
        if (cut.isActive())
            fractions[root] = endsInPartialSegment ? division.remainder / segmentLength : 1;
        // One vertex more than there are segments. Length 1.3 in segments of 0.5 has 2 whole ones
        // and a partial one, so 4 vertices, and a fraction of 0.6 if cuts are active.
        counts[root] = division.whole + endsInPartialSegment + 1;
    });
    return counts;
}

} // namespace

// Each cut is capped at the full length, not at what the other one leaves, so the result can be
// negative: 10 less a random 8 less a reduction of 5 is -3. The caller raises it to minimumLength.
float cutStrandLength(float length, std::size_t root, float chance, const LengthCut& cut)
{
    float left = length;
    if (cut.random.amount > negligible)
        left -= chance * std::min(cut.random.at(root), length);
    if (cut.reduce.amount > negligible)
        left -= std::min(cut.reduce.at(root), length);
    return left;
}

// An unusable segment length leaves the output untouched, while guides that fail hasStrandPerGuide
// give an empty set of curves. Line indices are left to the caller.
void generateCurvesFromGuides(const HBGuideSet& guideSet, const GuideFollowing& following, const LengthCut& cut,
                              const HBRootSet& roots, HBFractions& fractions, HBCurveSet& curves)
{
    if (!isUsable(following.segmentLength))
        return;
    HBCurveSet grown;
    HBFractions grownFractions;
    grown.vertexOffsets = {0};
    if (guideSet.hasStrandPerGuide()) {
        grownFractions.resize(cut.isActive() ? roots.count() : 0);
        // Sized only when cuts are active; the position pass takes an empty list as a sign not to
        // record uncut lengths.
        grown.uncutLengths.resize(grownFractions.size());
        grown.vertexOffsets =
            offsetsFromCounts(countVertices(guideSet, following.segmentLength, cut, roots, grownFractions));
        grown.vertices.resize(grown.vertexOffsets.back());
        computeCurvePositions(guideSet, following, cut.isActive() ? grownFractions.data() : nullptr, roots, false,
                              grown);
    }
    // Colours are the one thing kept from the old curves, and must be moved out before the next
    // line replaces them.
    grown.colours = std::move(curves.colours);
    curves = std::move(grown);
    fractions = std::move(grownFractions);
}

// Expects the offsets and vertices to have their final sizes, and fills in the positions and
// lengths. Input that does not fit together leaves the curves as they were.
void computeCurvePositions(const HBGuideSet& guideSet, const GuideFollowing& following, const float* fractions,
                           const HBRootSet& roots, bool useRestShape, HBCurveSet& curves)
{
    if (useRestShape && guideSet.restStrandLengths.size() != guideSet.guides.strandLengths.size())
        return;
    if (!isUsable(following.segmentLength) || !guideSet.hasStrandPerGuide() || curves.strandCount() > roots.count())
        return;
    // One slot a vertex, so that segments share the vertices' offsets. A strand has one segment
    // fewer than vertices, and its last slot is not written by the walk.
    curves.segmentLengths.resize(curves.vertices.size());
    curves.strandLengths.resize(curves.strandCount());
    curves.partedStrands.resize(curves.strandCount());
    curves.partingNormals.resize(curves.strandCount(), V3f(0));
    parallelFor(curves.strandCount(), defaultGrain,
                PositionPass{guideSet, following, fractions, roots, useRestShape, curves});
}

// Works from the blended lengths before any cut, and without the minimum of one segment. Two roots
// with length 1.3 and segments of 0.5 have 3 segments each: 2 * 16 + 6 * 24 = 176 bytes.
std::uint64_t estimateCurveMemory(const HBGuideSet& guideSet, float segmentLength, const HBRootSet& roots)
{
    constexpr std::uint64_t bytesPerStrand = 16;
    constexpr std::uint64_t bytesPerSegment = 24;
    if (!isUsable(segmentLength) || !guideSet.hasStrandPerGuide())
        return 0;
    std::uint64_t segments = 0;
    for (std::size_t root = 0; root < roots.count(); ++root) {
        const Division division(CornerGuides(guideSet, roots, root).blend(guideSet.guides.strandLengths),
                                segmentLength);
        segments += division.whole + division.remainderCounts();
    }
    return bytesPerStrand * roots.count() + bytesPerSegment * segments;
}

} // namespace HB
