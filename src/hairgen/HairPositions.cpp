/*
 * Places the points of the output mesh for one pose of the surface. The guide vertices are copied
 * in first, the splines fill in the inserted points, Root Radius hairs are set off from the
 * finished guides, and Target Surfaces hairs are restyled by their generators. The order matters,
 * because each Root Radius hair reads its guide's points from the same vertex array that is being
 * filled. The record ranges stored by the generation select the polylines of a group.
 */
#include "hairgen/HairPositions.h"

#include "common/ParallelFor.h"
#include "hairgen/GuideCurves.h"
#include "hairgen/HairGenerationState.h"
#include "hairgen/SurfacePoints.h"

#include <algorithm>

namespace hairgen {

namespace {

using Settings = KyMobrixHairGenerationSettings;

constexpr int grainSize = 50;
constexpr float centroidTolerance = 1e-4f;

/// The polylines of the output mesh, to be moved.
class OutputHairs
{
public:
    // Holds bare pointers into the mesh, so the mesh must outlive this object and keep its arrays
    // where they are.
    explicit OutputHairs(KyFacetMesh& mesh)
        : m_vertices(mesh.editVertices()), m_offsets(mesh.getConstPolylineIndexOffsets()),
          m_vertexIndices(mesh.getConstPolylineVertexIndices())
    {}

    KyVec3* vertices() const { return m_vertices; }
    int pointCount(int line) const { return m_offsets[line + 1] - m_offsets[line]; }
    KyVec3& point(int line, int k) const { return m_vertices[m_vertexIndices[m_offsets[line] + k]]; }

private:
    KyVec3* m_vertices;
    const int* m_offsets;
    const int* m_vertexIndices;
};

/// Bends [0, 1] onto itself so that one half goes to `amount`.
float applyBias(float amount, float x)
{
    // An amount of 0.5 leaves x as it is; 0.25 takes x = 0.5 to 0.5 / (2 * 0.5 + 1) = 0.25. An
    // amount near 0 gives 0 without the division by it.
    return amount > settingTolerance ? x / ((1 / amount - 2) * (1 - x) + 1) : 0;
}

/// For each point of a Root Radius hair, how far it stands from the guide at an offset of 1.
std::vector<float> separationProfile(const Settings& record)
{
    std::vector<float> radii(record.pointsPerHair);
    for (std::size_t k = 0; k < radii.size(); ++k) {
        const float biased = applyBias(record.bias, float(k) / float(radii.size()));
        // The gain bends the two halves as mirror images that meet at 0.5. With bias and gain at
        // 0.5, a tip separation of 1 and a radius of 2, the root of an 8-point hair stands at 2
        // and point 4 at (0.5 + 1) * 2 = 3.
        const float gained = biased >= 0.5f ? 0.5f * applyBias(1 - record.gain, 2 * biased - 1) + 0.5f
                                            : 0.5f * applyBias(record.gain, 2 * biased);
        radii[k] = (gained * record.tipSeparation + 1) * record.distributionRadius;
    }
    return radii;
}

/// Two unit directions at right angles in the plane of a root's triangle, which turn with it.
std::pair<KyVec3, KyVec3> rootPlane(const KyFacetMesh& surface, const KyTriBaryPnt& location)
{
    const std::array<KyVec3, 3> corners = cornerPositions(surface, location);
    const KyVec3 normal = (corners[1] - corners[0]).cross(corners[2] - corners[0]).normalized();
    // Relative to the first corner, so that rounding does not depend on where in the scene the triangle is.
    const std::array<KyVec3, 3> local{KyVec3(), corners[1] - corners[0], corners[2] - corners[0]};
    const KyVec3 centroid = (local[1] + local[2]) / 3;
    const KyVec3 root = mixCorners(local, location.b0, location.b1);
    // The tangent points from the root to the centroid. A root on the centroid would leave no
    // direction to normalize, so the first corner takes its place.
    const KyVec3 tangent = ((root.equals(centroid, centroidTolerance) ? local[0] : centroid) - root).normalized();
    return {tangent, tangent.cross(normal).normalized()};
}

void updateRootRadiusHairPositions(const Settings& record, const GeneratedHair& hair, const HairPose& pose,
                                   const OutputHairs& output)
{
    if (record.hairsPerGuide < 1 || record.outputPolylineCount < 1)
        return;
    const QVector<KyTriBaryPnt>& roots = pose.isRest ? hair.roots : hair.evaluatedRoots;
    const std::vector<float> radii = separationProfile(record);
    // A guide and its hairs lie side by side in the output: with 3 hairs a guide and a first
    // polyline of 10, the guides are 10, 14 and 18, and 11 to 13 belong to 10.
    const int linesPerGuide = record.hairsPerGuide + 1;

    // The tasks can run side by side, as each writes only the new vertices of its own hairs and
    // reads the guide points, which are finished by now.
    parallelFor(record.outputPolylineCount / linesPerGuide, std::max(grainSize / linesPerGuide, 1), [&](int index) {
        const int guide = record.firstOutputPolyline + index * linesPerGuide;
        const auto [tangent, side] = rootPlane(pose.surface, roots[guide]);
        for (int line = guide + 1; line < guide + linesPerGuide; ++line) {
            const KyVec2& offset = hair.hairOffsets[line];
            const KyVec3 direction = pose.toLocal.multDir(tangent * offset.x + side * offset.y);
            for (int k = 0; k < int(radii.size()); ++k)
                output.point(line, k) = output.point(guide, k) + direction * radii[k];
        }
    });
}

/// Scales each hair about its root. `mapValues` has one value a hair, or is null.
void scaleGeneratedHairs(const Settings& record, const float* mapValues, const OutputHairs& output)
{
    if (!mapValues && nearlyEqual(record.generatedHairScale, 1))
        return;
    const float range = record.generatedHairScale - record.minimumGeneratedHairScale;
    parallelFor(record.outputPolylineCount, grainSize, [&](int hair) {
        // The map value blends from the minimum to the full scale: with 0.5 and 1.5, a value of
        // 0.25 gives 0.75. Without a map the result is the full scale.
        const float scale = (mapValues ? mapValues[hair] : 1) * range + record.minimumGeneratedHairScale;
        const int line = record.firstOutputPolyline + hair;
        for (int k = 1; k < output.pointCount(line); ++k)
            output.point(line, k) = output.point(line, 0) + (output.point(line, k) - output.point(line, 0)) * scale;
    });
}

void updateTargetSurfaceCurves(HairGenerationState& state, const KyFacetMesh& guides, const HairPose& pose,
                               const OutputHairs& output)
{
    const QVector<KyTriBaryPnt>& roots = pose.isRest ? state.hair.roots : state.hair.evaluatedRoots;
    std::optional<GuideCurves> curves;
    for (std::size_t i = 0; i < state.generators.size(); ++i) {
        const Settings& record = state.records.targetSurfaces[i];
        KyMobrixTgtSurfaceSystemGenerator& generator = state.generators[i];
        if (!generator.roots().isEmpty()) {
            // Built at the first generator that has roots and then shared, so that groups without
            // generated hair cost nothing here.
            if (!curves)
                curves.emplace(guides);
            const int first = record.firstOutputPolyline;
            // The generator gets pointers to its first root and first point, which works because
            // the group's polylines and new vertices were numbered consecutively.
            generator.restyleCurves(pose, *curves, state.correspondence, &roots[first], &output.point(first, 0));
        }
        // Scaling comes after restyling, since it starts from the points just placed.
        if (!pose.isRest)
            scaleGeneratedHairs(record, generator.scaleMapValues(), output);
    }
}

} // namespace

void updateGeneratedPositions(HairGenerationState& state, const KyFacetMesh& guides, const HairPose& pose)
{
    const OutputHairs output(*state.hair.outputMesh);
    std::copy(guides.getVertices().begin(), guides.getVertices().end(), output.vertices());
    // Reads the guide vertices copied above and fills in the inserted ones, which the Root Radius
    // hairs need next.
    state.hair.splines.evaluate(output.vertices());
    for (const Settings& record : state.records.rootRadius)
        updateRootRadiusHairPositions(record, state.hair, pose, output);
    updateTargetSurfaceCurves(state, guides, pose, output);
}

} // namespace hairgen
