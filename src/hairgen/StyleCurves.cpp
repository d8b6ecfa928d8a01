/*
 * Keeps one curve of points for each vertex of the builder's mesh and reshapes it as the guides
 * move. A style number below the guide count stands for a guide, one from there on for a virtual
 * hair, and a negative one for no hair. The layout is fixed once from the rest guides, and later
 * updates write into it, so a guide must not come back with more points than it had at rest.
 */
#include "hairgen/StyleCurves.h"

#include "common/ParallelFor.h"
#include "hairbuilder/HBParameters.h"
#include "hairgen/GuideCurves.h"
#include "hairgen/HairGeneration.h"

namespace hairgen {

StyleCurves::StyleCurves(HBParameters& parameters, const TargetSurface& targetSurface, const GuideCurves& restGuides)
    : m_parameters(parameters), m_guideCount(restGuides.count()), m_vertexToStyle(targetSurface.vertexToGuide),
      m_virtualHairs(*targetSurface.mesh, restGuides, m_vertexToStyle)
{
    // The order matters: `layOut` sets the offsets that `update` writes through, and the rest
    // shape is taken from the points that `update` has filled in.
    parameters.initGuides(parameters.guides);
    layOut(restGuides);
    update(restGuides, {*targetSurface.mesh, KyMatrix3(), true});
    parameters.guides.storeRestShape();
}

int StyleCurves::vertexOf(std::size_t curve) const
{
    return int(m_parameters.meshes.front()->sourceVertices[curve]);
}

void StyleCurves::layOut(const GuideCurves& guides)
{
    HBCurveSet& curves = m_parameters.guides.guides;
    // A leading 0 lets curve i span offsets i to i + 1: curves of 1, 5 and 8 points give 0, 1, 6,
    // 14.
    curves.vertexOffsets.assign(1, 0);
    m_faceGroups.resize(m_parameters.meshes.front()->vertices.size());
    qint64 total = 0;
    for (std::size_t curve = 0; curve < m_faceGroups.size(); ++curve) {
        const int style = m_vertexToStyle[vertexOf(curve)];
        if (style < 0) {
            total += 1;
        } else if (style < m_guideCount) {
            // A guide without points still needs room for the root that `update` writes.
            total += std::max(guides.pointCount(style), 1);
            m_faceGroups[curve] = guides.faceGroup(style);
        } else {
            total += m_virtualHairs.pointCount(style - m_guideCount, m_parameters.styleCurveSegmentLength);
            m_faceGroups[curve] = guides.faceGroup(m_virtualHairs.firstGuide(style - m_guideCount));
        }
        // Tested after each curve, before the 64-bit total is narrowed to a 32-bit offset.
        if (total >= generatedPointLimit)
            throw std::bad_alloc();
        curves.vertexOffsets.push_back(std::uint32_t(total));
    }
    curves.vertices.resize(total);
}

void StyleCurves::update(const GuideCurves& guides, const HairPose& pose)
{
    HBCurveSet& curves = m_parameters.guides.guides;
    const std::vector<KyVec3>& surface = pose.surface.getVertices();
    parallelFor(curves.strandCount(), HB::defaultGrain, [&](std::size_t curve) {
        V3f* points = &curves.vertices[curves.vertexOffsets[curve]];
        const std::size_t vertex = vertexOf(curve);
        const int style = m_vertexToStyle[vertex];
        // Stays as the only point of a curve without a style; a guide overwrites it with its own
        // first point.
        points[0] = m_parameters.meshes.front()->vertices[curve].position;
        if (style >= m_guideCount) {
            // A vertex past the end of the posed surface has no position there, so its root comes
            // from the builder's mesh.
            const KyVec3 root = vertex < surface.size() ? pose.toLocal.multVec(surface[vertex]) : KyVec3(points[0]);
            m_virtualHairs.shape(style - m_guideCount, guides, m_parameters.styleCurveSegmentLength, root, points,
                                 int(curves.vertexCount(curve)));
        } else if (style >= 0) {
            for (int k = 0; k < guides.pointCount(style); ++k)
                points[k] = guides.point(style, k);
        }
    });
    curves.updateLengths();
}

std::vector<VirtualGuide> StyleCurves::virtualGuides() const
{
    const HBGuideSet& set = m_parameters.guides;
    std::vector<VirtualGuide> found;
    for (std::size_t curve = 0; curve < set.guides.strandCount(); ++curve) {
        // Skips guides and the -1 of unstyled vertices alike.
        if (m_vertexToStyle[vertexOf(curve)] < m_guideCount)
            continue;
        const auto first = set.restVertices.begin() + set.guides.vertexOffsets[curve];
        found.push_back({vertexOf(curve), m_parameters.meshes.front()->vertices[curve].normal,
                         std::vector<KyVec3>(first, first + set.guides.vertexCount(curve))});
    }
    return found;
}

} // namespace hairgen
