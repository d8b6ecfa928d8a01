#pragma once

#include "kycore/math/KyVec3.h"

#include <vector>

class KyFacetMesh;

namespace hairgen {

/// The polylines of a hair mesh with their lengths, in centimetres. The mesh must stay as it is meanwhile.
class GuideCurves
{
public:
    explicit GuideCurves(const KyFacetMesh& mesh);

    int count() const { return int(m_lengths.size()); }
    int pointCount(int guide) const { return m_offsets[guide + 1] - m_offsets[guide]; }
    const KyVec3& point(int guide, int k) const { return m_vertices[m_vertexIndices[m_offsets[guide] + k]]; }
    /// From point k to the next; 0 at the tip.
    float segmentLength(int guide, int k) const { return m_segmentLengths[m_offsets[guide] + k]; }
    float length(int guide) const { return m_lengths[guide]; }
    quint16 faceGroup(int guide) const { return m_faceGroups[guide]; }

private:
    const KyVec3* m_vertices;
    const int* m_offsets;
    const int* m_vertexIndices;
    const quint16* m_faceGroups;
    std::vector<float> m_lengths;
    std::vector<float> m_segmentLengths;
};

} // namespace hairgen
