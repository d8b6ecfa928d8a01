#pragma once

#include "hairgen/HairGenerationState.h"

namespace hairgen {

/// The size of a generated mesh. Wide, since settings can ask for far more than a mesh holds.
struct HairMeshSize {
    qint64 polylines = 0;
    qint64 points = 0;
    qint64 vertices = 0;
};

/// Lays out the polylines, UVs and roots of generated hair, one polyline after another. Added vertices get no position.
///
/// With `useTargetSurfaceUVs`, a point's UV holds both the root's UV on the growth mesh and the place along the hair:
/// U = round(u * 32767) + 0.5 and V = round(v * 32767) + t, where t runs from 0 at the root to 254/255 at the tip.
class HairMeshWriter
{
public:
    /// `guides` must have UVs. Exactly the polylines and points of `size` are to be added.
    HairMeshWriter(const KyFacetMesh& guides, const KyFacetMesh& growthMesh, const HairMeshSize& size);

    int polylineCount() const { return m_line; }

    /// Adds a guide of two or more points, thinned or filled up to `pointCount`.
    void addGuide(const KyMobrixHairGenerationSettings& record, int guide, const KyTriBaryPnt& root, int pointCount);
    /// Adds a polyline with new vertices that is otherwise like the one before it.
    void addRootRadiusHair(const KyVec2& offset);
    /// Adds a polyline with new vertices.
    void addTargetSurfacesHair(const KyMobrixHairGenerationSettings& record, const KyTriBaryPnt& root, int pointCount,
                               quint16 faceGroup, int cageIndex);

    GeneratedHair finish();

private:
    void startPolyline(const KyTriBaryPnt& root, quint8 flags, int material, quint16 faceGroup, int cageIndex);
    void addPoint(int vertex, int uv);
    void addNewPoint(const KyVec2& uv);
    void addFilledGuide(int firstPoint, int ownCount, int pointCount);
    bool encodesUVs(const KyMobrixHairGenerationSettings& record) const;
    KyVec2 encodedRootUV(const KyTriBaryPnt& root) const;
    void encodeGuideUVs(const KyTriBaryPnt& root);

    const KyFacetMesh& m_guides;
    const KyFacetMesh& m_growthMesh;
    GeneratedHair m_hair;
    KyFacetMesh::PolylineArrays m_lines{};
    KyUVSetPtr m_uvs;
    std::vector<bool> m_guideUVIsTaken;
    int m_line = 0; ///< The next polyline, point and vertex.
    int m_point = 0;
    int m_vertex;
};

} // namespace hairgen
