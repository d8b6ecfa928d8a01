/*
 * Measures the segments and total lengths of a mesh's polylines once, and otherwise reads the mesh
 * in place.
 */
#include "hairgen/GuideCurves.h"

#include "common/ParallelFor.h"
#include "kycore/geometry/KyFacetMesh.h"

namespace hairgen {

namespace {
constexpr int grainSize = 50;
}

GuideCurves::GuideCurves(const KyFacetMesh& mesh)
    : m_vertices(mesh.getVertices().data()), m_offsets(mesh.getConstPolylineIndexOffsets()),
      m_vertexIndices(mesh.getConstPolylineVertexIndices()), m_faceGroups(mesh.getConstPolylineGroupIndices()),
      m_lengths(mesh.getNumPolylines()), m_segmentLengths(mesh.getNumPolylinePoints())
{
    // Guides own separate ranges of both arrays, so no two tasks write the same element. A guide
    // of n points fills n - 1 segments and leaves its last at 0.
    parallelFor(count(), grainSize, [this](int guide) {
        for (int k = 0; k + 1 < pointCount(guide); ++k) {
            const float length = (point(guide, k + 1) - point(guide, k)).length();
            m_segmentLengths[m_offsets[guide] + k] = length;
            m_lengths[guide] += length;
        }
    });
}

} // namespace hairgen
