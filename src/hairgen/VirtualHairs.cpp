/*
 * Builds hairs for unguided vertices by blending the guides at neighbouring vertices. The
 * constructor collects weighted connections from vertices to guides, groups them into one run per
 * hair and stores each hair's rest length. From that length pointCount() derives how many points a
 * hair needs, and shape() later fills that many by walking all the connected guides in equal steps
 * and adding up their weighted offsets from the root. The guides given to shape() must be numbered
 * as those at construction were.
 */
#include "hairgen/VirtualHairs.h"

#include "hairgen/GuideCurves.h"
#include "kycore/geometry/KyFacetMesh.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <tuple>

namespace hairgen {

namespace {

using Connection = KyMobrixWeightedHairIndex;

constexpr float leastDistance = 1e-5f;
constexpr float shortestLastSegment = 0.01f;

/// Every pair of an unguided and a guided vertex in one triangle, once, with their distance for a weight.
std::vector<Connection> findConnections(const KyFacetMesh& surface, const std::vector<int>& vertexToGuide)
{
    const std::vector<KyVec3>& vertices = surface.getVertices();
    std::vector<Connection> connections;
    for (int facet = 0; facet < surface.getNumFacets(); ++facet) {
        const int* corners = surface.getFacetsPtr()[facet].m_vertIdx;
        for (const int root : {corners[0], corners[1], corners[2]}) {
            for (const int vertex : {corners[0], corners[1], corners[2]}) {
                if (vertexToGuide[root] >= 0 && vertexToGuide[vertex] < 0)
                    connections.push_back({vertex, vertexToGuide[root], (vertices[root] - vertices[vertex]).length()});
            }
        }
    }
    // Sorting by vertex puts a hair's connections into one run, on which m_starts relies, and
    // sorting by guide within it puts the lowest guide first.
    const auto key = [](const Connection& connection) { return std::tie(connection.vertex, connection.guide); };
    std::sort(connections.begin(), connections.end(), [&](auto& a, auto& b) { return key(a) < key(b); });
    // An edge shared by two triangles yields its pair twice, which would give that guide too much
    // weight.
    connections.erase(
        std::unique(connections.begin(), connections.end(), [&](auto& a, auto& b) { return key(a) == key(b); }),
        connections.end());
    return connections;
}

/// Steps along a guide by arc length, and straight on beyond its tip.
class GuideWalk
{
public:
    // A guide without points gets the tip -1, so advance() returns at once and no point of it is
    // read.
    GuideWalk(const GuideCurves& guides, int guide)
        : m_guides(guides), m_guide(guide), m_tip(guides.pointCount(guide) - 1)
    {
        if (m_tip >= 0)
            m_point = guides.point(guide, 0);
    }

    /// The unit direction of the chord over the next `step` centimetres.
    KyVec3 advance(float step)
    {
        if (m_segment >= m_tip)
            return m_direction;

        m_arc += step;
        // One step may pass several short segments. The walk stops at the tip, so the arc length
        // may run beyond the guide's end.
        while (m_segment < m_tip && m_arc > m_segmentStart + segmentLength()) {
            m_segmentStart += segmentLength();
            ++m_segment;
        }
        KyVec3 point = m_guides.point(m_guide, m_segment);
        // A segment of zero length is left out of the interpolation, which would otherwise divide
        // by zero.
        if (segmentLength() > 0)
            point += (m_guides.point(m_guide, m_segment + 1) - point) * ((m_arc - m_segmentStart) / segmentLength());

        // A step that ended on the tip leaves the next one no chord to take a direction from.
        const KyVec3 chord = point - m_point;
        if (chord.length() > step * leastChordShare)
            m_direction = chord.normalized();
        m_point = point;
        return m_direction;
    }

private:
    static constexpr float leastChordShare = 1e-3f;

    float segmentLength() const { return m_guides.segmentLength(m_guide, m_segment); }

    const GuideCurves& m_guides;
    int m_guide;
    int m_tip;
    int m_segment = 0;
    // Arc length from the root to the start of m_segment.
    float m_segmentStart = 0;
    float m_arc = 0;
    // Where the last step ended, and so where the next chord begins.
    KyVec3 m_point;
    KyVec3 m_direction;
};

} // namespace

VirtualHairs::VirtualHairs(const KyFacetMesh& targetSurface, const GuideCurves& restGuides,
                           std::vector<int>& vertexToStyle)
    : m_connections(findConnections(targetSurface, vertexToStyle))
{
    // The first connection of a vertex finds no style yet and opens a new hair. With 10 guides and
    // connections for the vertices 3, 3 and 7, vertex 3 gets style 10, vertex 7 gets 11, and
    // m_starts ends as 0, 2, 3.
    for (std::size_t i = 0; i < m_connections.size(); ++i) {
        int& style = vertexToStyle[m_connections[i].vertex];
        if (style < 0) {
            style = restGuides.count() + int(m_starts.size());
            m_starts.push_back(int(i));
        }
    }
    // The size must be taken before the end mark joins m_starts, because count() goes by
    // m_restLengths.
    m_restLengths.resize(m_starts.size());
    m_starts.push_back(int(m_connections.size()));
    for (int hair = 0; hair < count(); ++hair) {
        // The mean length needs finished weights; until here they are still distances.
        normalizeWeights(hair);
        m_restLengths[hair] = meanLength(hair, restGuides);
    }
}

/// Turns distances d with the sum D into weights in proportion to D - d.
void VirtualHairs::normalizeWeights(int hair)
{
    const int guideCount = m_starts[hair + 1] - m_starts[hair];
    float total = 0;
    for (int i = m_starts[hair]; i < m_starts[hair + 1]; ++i)
        total += m_connections[i].weight;
    // A single guide would make the divisor below zero, and so would distances that are all zero.
    // Such guides share the weight equally.
    const bool byDistance = guideCount > 1 && total > leastDistance;
    for (int i = m_starts[hair]; i < m_starts[hair + 1]; ++i) {
        float& weight = m_connections[i].weight;
        // Distances 1 and 3 have the sum 4 and become 3 / 4 = 0.75 and 1 / 4 = 0.25.
        weight = byDistance ? (total - weight) / (total * float(guideCount - 1)) : 1.0f / float(guideCount);
    }
}

float VirtualHairs::meanLength(int hair, const GuideCurves& guides) const
{
    float length = 0;
    for (int i = m_starts[hair]; i < m_starts[hair + 1]; ++i)
        length += m_connections[i].weight * guides.length(m_connections[i].guide);
    return length;
}

qint64 VirtualHairs::pointCount(int hair, float segmentLength) const
{
    const float length = m_restLengths[hair];
    if (!std::isfinite(length))
        return 1;
    // The cap keeps the conversion to an integer defined for huge quotients; the result can still
    // exceed an int, hence the 64 bits.
    const float wholeSegments = std::min(std::floor(length / segmentLength), float(INT_MAX));
    // A length of 2.5 with segments of 1 gives 1 + 2 + 1 = 4 points. A remainder of at most
    // shortestLastSegment adds no point.
    return 1 + qint64(wholeSegments) + (length - wholeSegments * segmentLength > shortestLastSegment ? 1 : 0);
}

void VirtualHairs::shape(int hair, const GuideCurves& guides, float segmentLength, const KyVec3& root,
                         Imath::V3f* points, int count) const
{
    std::fill_n(points, count, root);
    if (count < 2)
        return;

    const float length = meanLength(hair, guides);
    // A count from pointCount() is 1 for a rest length of zero, so such a hair has returned before
    // this division.
    const float fullStep = length / m_restLengths[hair] * segmentLength;
    // A hair of 2.5 at rest that now measures 5 has 4 points for segments of 1: the full step is 2
    // and the last one 5 - 2 * 2 = 1.
    const float lastStep = std::min(length - float(count - 2) * fullStep, fullStep);
    for (int i = m_starts[hair]; i < m_starts[hair + 1]; ++i) {
        GuideWalk walk(guides, m_connections[i].guide);
        KyVec3 offset;
        for (int k = 1; k < count; ++k) {
            const float step = k == count - 1 ? lastStep : fullStep;
            // Each unit direction is scaled by the whole step, so a bend that shortens the chord
            // does not shorten the hair's share from this guide.
            offset += walk.advance(step) * step;
            points[k] += offset * m_connections[i].weight;
        }
    }
}

} // namespace hairgen
