/*
 * Bundles hairs around clump curves in two steps. associateClumps() lists the nearest clump
 * centres for each point, and clump() later picks one of them for each hair and draws the hair's
 * vertices towards the curve that grows there. The two share only the index: centre number i must
 * be the root of clump curve i. Both run in parallel, and each task writes only to its own points
 * or hairs.
 */
#include "hairbuilder/ClumpCurveMod.h"

#include "common/ParallelFor.h"
#include "hairbuilder/HBMath.h"

using namespace HB;

namespace ClumpCurveMod {

namespace {

constexpr std::int64_t noClump = -1;

/// Finds the points of a clump curve at rising arc lengths; past its length, the tip.
class ClumpWalker
{
public:
    // The clump needs at least two vertices, which chooseClump() checks before one is picked.
    ClumpWalker(const HBCurveSet& curves, std::size_t clump)
        : m_curves(curves), m_first(curves.vertexOffsets[clump]), m_tip(curves.vertexOffsets[clump + 1] - 1),
          m_segment(m_first), m_segmentEnd(curves.segmentLengths[m_first])
    {}

    // The walk only goes forward, so calls must come with arcs that never fall. With segments of
    // 2, 3 and 4, an arc of 3.5 stops in the second, which runs from 2 to 5, at t = 0.5.
    V3f pointAt(float arc)
    {
        while (m_segmentEnd < arc && m_segment < m_tip) {
            m_segmentStart = m_segmentEnd;
            m_segmentEnd += m_curves.segmentLengths[++m_segment];
        }
        if (m_segment == m_tip)
            return m_curves.vertices[m_tip];
        // A segment of no length would divide by zero.
        const float t = m_segmentEnd > m_segmentStart ? (arc - m_segmentStart) / (m_segmentEnd - m_segmentStart) : 0;
        return evalUniformBSpline(m_curves.vertices.data(), m_first, m_tip + 1, m_segment, t);
    }

private:
    const HBCurveSet& m_curves;
    std::uint32_t m_first;
    std::uint32_t m_tip;
    std::uint32_t m_segment;
    float m_segmentStart = 0;
    float m_segmentEnd;
};

/// The nearest candidate on the hair's own side of any parting. One right on the parting serves only as the nearest.
std::int64_t chooseClump(const std::int64_t* candidates, const HBCurveSet& clumpCurves, const HBCurveSet& hairs,
                         std::size_t strand)
{
    for (std::size_t rank = 0; rank < candidateCount; ++rank) {
        const std::int64_t clump = candidates[rank];
        // An unusable candidate ends the search, because -1 fills every rank after the last centre
        // found.
        if (clump < 0 || std::size_t(clump) >= clumpCurves.strandCount() || clumpCurves.vertexCount(clump) < 2)
            return noClump;
        if (!isSet(hairs.partedStrands, strand))
            return clump;
        const V3f toClump =
            clumpCurves.vertices[clumpCurves.vertexOffsets[clump]] - hairs.vertices[hairs.vertexOffsets[strand]];
        // The turn is below 1 on the side that the parting normal points to. Subtracting from 1
        // also rounds a tiny positive dot product away, so such a clump counts as right on the
        // parting.
        const float turn = 1 - toClump.normalized().dot(hairs.partingNormals[strand]);
        if (rank == 0 ? turn <= 1 : turn < 1)
            return clump;
    }
    return noClump;
}

} // namespace

void associateClumps(const HBKdTree& tree, const std::vector<V3f>& centres, const std::vector<V3f>& points,
                     HBAssociations& out)
{
    if (centres.empty() || points.empty()) {
        releaseStorage(out);
        return;
    }
    // With fewer centres than candidates the remaining ranks stay at -1: for two centres, point 3
    // fills entries 15 and 16 and leaves 17 to 19.
    out.assign(candidateCount * points.size(), noClump);
    parallelForRanges(points.size(), defaultGrain, [&](std::size_t begin, std::size_t end) {
        std::vector<HBKdTree::Neighbour> found;
        found.reserve(candidateCount);
        for (std::size_t point = begin; point < end; ++point) {
            tree.kNearest(points[point], candidateCount, found);
            // The tree returns pointers into the array it was built over, so the difference is an
            // index only if that array is this very `centres`.
            for (std::size_t rank = 0; rank < found.size(); ++rank)
                out[candidateCount * point + rank] = found[rank].point - centres.data();
        }
    });
}

void clump(const HBMappedValue& clumpiness, const HBMappedValue& bias, const HBAssociations& associations,
           const HBCurveSet& clumpCurves, HBCurveSet& hairs)
{
    if (associations.size() != candidateCount * hairs.strandCount() || !hairs.hasLengths() || !clumpCurves.hasLengths())
        return;
    const bool wasCut = hairs.uncutLengths.size() == hairs.strandLengths.size();
    const std::vector<float>& fullLengths = wasCut ? hairs.uncutLengths : hairs.strandLengths;

    parallelFor(hairs.strandCount(), defaultGrain, [&](std::size_t strand) {
        // Written as a negation so that a NaN length is passed over too.
        if (hairs.vertexCount(strand) < 2 || !(fullLengths[strand] > 0))
            return;
        const std::int64_t chosen = chooseClump(&associations[candidateCount * strand], clumpCurves, hairs, strand);
        if (chosen == noClump)
            return;
        ClumpWalker target(clumpCurves, chosen);
        float arc = 0;
        for (std::uint32_t vertex = hairs.vertexOffsets[strand] + 1; vertex < hairs.vertexOffsets[strand + 1];
             ++vertex) {
            // The stored lengths are used, not the distance between vertices, because the vertex
            // before this one has already been moved.
            arc += hairs.segmentLengths[vertex - 1];
            // The bias curve has a pole just above 1.
            const float share = std::min(arc / fullLengths[strand], 1.0f);
            // The share is taken of the uncut length: a hair cut from 10 to 6 ends at a share of
            // 0.6 and is pulled there as it would have been without the cut.
            const float pull = schlickBias(share, bias.at(strand)) * clumpiness.amount * clumpiness.factorAt(strand);
            hairs.vertices[vertex] = mix(hairs.vertices[vertex], target.pointAt(arc), pull);
        }
    });
}

} // namespace ClumpCurveMod
