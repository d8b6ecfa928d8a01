#pragma once

#include "kycore/math/KyVec3.h"

#include <vector>

class KyFacetMesh;

namespace hairgen {

class GuideCurves;

/// How much one guide shapes the virtual hair at one vertex of the target surface.
struct KyMobrixWeightedHairIndex {
    int vertex;
    int guide;
    float weight;
};

/// Stand-ins for guides at the vertices of a target surface that have none but share a triangle with one.
/// A virtual hair is the mean of the shapes of those guides, the nearer weighing more.
class VirtualHairs
{
public:
    VirtualHairs() = default;
    /// Numbers the hairs by ascending vertex, and enters hair k into `vertexToStyle` as `restGuides.count()` + k.
    /// On entry that holds each vertex's guide, or -1.
    VirtualHairs(const KyFacetMesh& targetSurface, const GuideCurves& restGuides, std::vector<int>& vertexToStyle);

    int count() const { return int(m_restLengths.size()); }
    /// The lowest of the hair's guides.
    int firstGuide(int hair) const { return m_connections[m_starts[hair]].guide; }
    /// Points for segments of `segmentLength` centimetres at rest, the last one being shorter.
    qint64 pointCount(int hair, float segmentLength) const;

    /// Writes the hair's `count` points for the guides as they are now. Segments stretch as the guides have.
    void shape(int hair, const GuideCurves& guides, float segmentLength, const KyVec3& root, Imath::V3f* points,
               int count) const;

private:
    void normalizeWeights(int hair);
    float meanLength(int hair, const GuideCurves& guides) const;

    std::vector<KyMobrixWeightedHairIndex> m_connections; ///< By vertex and guide; a hair's weights sum to 1.
    std::vector<int> m_starts;                            ///< Each hair's first connection, then their count.
    std::vector<float> m_restLengths;
};

} // namespace hairgen
