#pragma once

#include "hairgen/HairPose.h"
#include "hairgen/TargetSurfaceMesh.h"
#include "hairgen/VirtualHairs.h"

class HBParameters;

namespace hairgen {

/// The style curve of a vertex that has a virtual hair, at rest.
struct VirtualGuide {
    int vertex; ///< Of the target surface.
    KyVec3 normal;
    std::vector<KyVec3> points;
};

/// Fills the guide set of a hair builder, which blends hair from one curve at each vertex of its mesh: the guide that
/// grows there, else a virtual hair, else a single point.
class StyleCurves
{
public:
    /// Sizes and shapes the curves, and stores them as the rest shape. The only mesh of `parameters`, which must
    /// outlive this, is the target surface. Throws `std::bad_alloc` when virtual hairs need too many points.
    StyleCurves(HBParameters& parameters, const TargetSurface& targetSurface, const GuideCurves& restGuides);

    void update(const GuideCurves& guides, const HairPose& pose);

    /// For each vertex of the target surface its guide, the guide count plus its virtual hair, or -1.
    const std::vector<int>& vertexToStyle() const { return m_vertexToStyle; }
    /// The face group of the guide behind a curve.
    quint16 faceGroup(std::size_t curve) const { return m_faceGroups[curve]; }
    /// In the order of the curves. A vertex on a UV seam has several.
    std::vector<VirtualGuide> virtualGuides() const;

private:
    int vertexOf(std::size_t curve) const;
    void layOut(const GuideCurves& guides);

    HBParameters& m_parameters;
    int m_guideCount;
    std::vector<int> m_vertexToStyle;
    VirtualHairs m_virtualHairs;
    std::vector<quint16> m_faceGroups;
};

} // namespace hairgen
