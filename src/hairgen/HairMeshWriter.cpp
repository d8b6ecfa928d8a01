/*
 * Fills the arrays of the output mesh in one pass, with running indices for the next polyline,
 * point and vertex. The guides' vertices keep their indices at the front, and new vertices are
 * numbered on from there in the order they are added. A polyline begins with startPolyline; after
 * that, addPoint reuses a vertex and UV, while addNewPoint creates both. Positions are left to the
 * splines recorded here and to the later position update.
 */
#include "hairgen/HairMeshWriter.h"

#include "hairgen/SurfacePoints.h"

#include <algorithm>

namespace hairgen {

namespace {

using Settings = KyMobrixHairGenerationSettings;

constexpr float uvSteps = 32767;
// Below 1, so that the place along the hair cannot spill into the whole number it is added to.
// Even at 32767 a float keeps the sum under 32768.
constexpr float tipFraction = 254.0f / 255;

/// The UV of point `k` of `count`, given that of the root.
KyVec2 alongHair(const KyVec2& rootUV, int k, int count)
{
    // With 5 points and a root V of 100, the points get 100, 100.25, 100.5, 100.75 and about
    // 100.996. In a hair of 1001 points, point 999 would get 0.999 and is held at the tip's
    // fraction too.
    return {rootUV.x, rootUV.y + (count > 1 ? std::min(float(k) / float(count - 1), tipFraction) : 0)};
}

} // namespace

HairMeshWriter::HairMeshWriter(const KyFacetMesh& guides, const KyFacetMesh& growthMesh, const HairMeshSize& size)
    : m_guides(guides), m_growthMesh(growthMesh), m_uvs(new KyUVSet), m_guideUVIsTaken(guides.getUVs()->getNumValues()),
      m_vertex(guides.getNumVertices())
{
    m_uvs->copyFrom(*guides.getUVs());
    m_uvs->preSize(m_uvs->getNumValues() + int(size.vertices) - m_vertex);
    m_hair.roots.reserve(int(size.polylines));
    m_hair.hairOffsets.resize(size.polylines);

    m_hair.outputMesh = guides.makeCopy();
    KyFacetMesh& mesh = *m_hair.outputMesh;
    mesh.beginEdit();
    mesh.removeAllPolylines();
    mesh.setVertexArray(int(size.vertices));
    // The mesh is given segments, and a polyline has one fewer than it has points: 4 polylines
    // with 32 points have 28. The arrays are fetched after this, once their sizes are settled.
    mesh.setNumPolylines(int(size.polylines), int(size.points - size.polylines));
    m_lines = mesh.editPolylines();
}

void HairMeshWriter::addGuide(const Settings& record, int guide, const KyTriBaryPnt& root, int pointCount)
{
    startPolyline(root, m_guides.getConstPolylineFlags()[guide], record.groupIndex,
                  m_guides.getConstPolylineGroupIndices()[guide], m_guides.getConstPolylineCageIndices()[guide]);
    const int first = m_guides.getConstPolylineIndexOffsets()[guide];
    const int ownCount = m_guides.getConstPolylineIndexOffsets()[guide + 1] - first;
    if (ownCount < pointCount) {
        addFilledGuide(first, ownCount, pointCount);
    } else {
        const int* vertices = m_guides.getConstPolylineVertexIndices() + first;
        const int* uvs = m_guides.getConstPolylineUVIndices() + first;
        for (int k = 0; k < pointCount; ++k) {
            const int own = ownCount == pointCount ? k : thinnedPoint(k, ownCount, pointCount);
            addPoint(vertices[own], uvs[own]);
        }
    }
    if (encodesUVs(record))
        encodeGuideUVs(root);
}

void HairMeshWriter::addFilledGuide(int firstPoint, int ownCount, int pointCount)
{
    const int* vertices = m_guides.getConstPolylineVertexIndices() + firstPoint;
    const int* uvs = m_guides.getConstPolylineUVIndices() + firstPoint;
    const int tip = ownCount - 1;
    for (int k = 0; k < tip; ++k) {
        addPoint(vertices[k], uvs[k]);
        const int count = insertedPointCount(k, ownCount, pointCount);
        if (count == 0)
            continue;
        // The curve depends on the segment's two ends and their neighbours, with an end repeated
        // where it has no neighbour: a guide of two points gives v0, v0, v1, v1. m_vertex is
        // passed before addNewPoint advances it, so it names the first inserted vertex.
        m_hair.splines.addSegment(
            {vertices[std::max(k - 1, 0)], vertices[k], vertices[k + 1], vertices[std::min(k + 2, tip)]}, m_vertex,
            count);
        const KyVec2 start = m_guides.getUVs()->getPnt2Value(uvs[k]);
        const KyVec2 end = m_guides.getUVs()->getPnt2Value(uvs[k + 1]);
        for (int i = 0; i < count; ++i) {
            const float t = GuideSplines::parameter(i, count);
            addNewPoint(start * (1 - t) + end * t);
        }
    }
    addPoint(vertices[tip], uvs[tip]);
}

void HairMeshWriter::addRootRadiusHair(const KyVec2& offset)
{
    const int model = m_line - 1;
    m_hair.hairOffsets[m_line] = offset;
    // Starting the new polyline writes the offset at which the model ends, so it must come before
    // the loop that reads it. The model is the guide or an earlier hair of that guide, with the
    // same point count and UVs.
    startPolyline(m_hair.roots.at(model), m_lines.flags[model], m_lines.materialIndices[model],
                  m_lines.groupIndices[model], m_lines.cageIndices[model]);
    for (int point = m_lines.indexOffsets[model]; point < m_lines.indexOffsets[model + 1]; ++point)
        addNewPoint(m_uvs->getPnt2Value(m_lines.uvIndices[point]));
}

void HairMeshWriter::addTargetSurfacesHair(const Settings& record, const KyTriBaryPnt& root, int pointCount,
                                           quint16 faceGroup, int cageIndex)
{
    startPolyline(root, 0, record.groupIndex, faceGroup, cageIndex);
    const KyVec2 rootUV = encodesUVs(record) ? encodedRootUV(root) : KyVec2(0.5f, 0);
    for (int k = 0; k < pointCount; ++k)
        addNewPoint(alongHair(rootUV, k, pointCount));
}

GeneratedHair HairMeshWriter::finish()
{
    // The result is moved out at the end, so the writer is spent after this call.
    m_hair.outputMesh->setUVList(m_uvs);
    m_hair.outputMesh->finishEdit();
    return std::move(m_hair);
}

void HairMeshWriter::startPolyline(const KyTriBaryPnt& root, quint8 flags, int material, quint16 faceGroup,
                                   int cageIndex)
{
    m_hair.roots.append(root);
    m_lines.indexOffsets[m_line] = m_point;
    m_lines.flags[m_line] = flags;
    m_lines.materialIndices[m_line] = quint16(material);
    m_lines.groupIndices[m_line] = faceGroup;
    m_lines.cageIndices[m_line] = cageIndex;
    ++m_line;
}

void HairMeshWriter::addPoint(int vertex, int uv)
{
    m_lines.vertexIndices[m_point] = vertex;
    m_lines.uvIndices[m_point] = uv;
    ++m_point;
}

void HairMeshWriter::addNewPoint(const KyVec2& uv)
{
    // Consecutive vertex numbers matter beyond this class: a Target Surfaces group is restyled
    // through a pointer to its first point.
    addPoint(m_vertex++, m_uvs->appendPnt2Value(uv));
}

bool HairMeshWriter::encodesUVs(const Settings& record) const
{
    return record.useTargetSurfaceUVs && hasUVs(m_growthMesh);
}

KyVec2 HairMeshWriter::encodedRootUV(const KyTriBaryPnt& root) const
{
    const auto quantize = [](float value) {
        // Sign and whole part are dropped, so 0.25, 1.25 and -0.25 all give floor(8191.75 + 0.5) =
        // 8192. An infinite or NaN value gives 0.
        const float magnitude = std::isfinite(value) ? std::abs(value) : 0;
        return std::floor((magnitude - std::floor(magnitude)) * uvSteps + 0.5f);
    };
    const KyVec2 uv = uvAt(m_growthMesh, root);
    return {quantize(uv.x) + 0.5f, quantize(uv.y)};
}

/// Overwrites the UVs of the last polyline. A point that has none, or shares one with an earlier point, gets its own.
void HairMeshWriter::encodeGuideUVs(const KyTriBaryPnt& root)
{
    const KyVec2 rootUV = encodedRootUV(root);
    const int first = m_lines.indexOffsets[m_line - 1];
    for (int point = first; point < m_point; ++point) {
        int& index = m_lines.uvIndices[point];
        // Inserted points already got a UV of their own from addNewPoint.
        const bool isInserted = m_lines.vertexIndices[point] >= m_guides.getNumVertices();
        if (!isInserted) {
            // A negative index becomes a huge one in this cast and so counts as having no UV. When
            // two encoded guides share a UV, the first one written keeps the index and the second
            // gets a new value.
            if (std::size_t(index) < m_guideUVIsTaken.size() && !m_guideUVIsTaken[index])
                m_guideUVIsTaken[index] = true;
            else
                index = m_uvs->appendPnt2Value({});
        }
        const KyVec2 uv = alongHair(rootUV, point - first, m_point - first);
        std::copy_n(uv.getValue(), 2, m_uvs->getPnt2ArrayPtr()[index]);
    }
}

} // namespace hairgen
