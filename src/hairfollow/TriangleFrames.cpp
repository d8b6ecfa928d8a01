/*
 * Makes hairs follow a moving surface rigidly. For each root it builds an orthonormal frame on the
 * triangle at rest and another on the current one, and the step from the first to the second moves
 * the whole line. Lines are handled in parallel, with a table of first uses deciding which one
 * moves a shared vertex.
 */
#include "hairfollow/TriangleFrames.h"

#include "common/ParallelFor.h"
#include "hairfollow/RootRemap.h"
#include "kycore/geometry/KyFacetMesh.h"

namespace {

constexpr int hairsPerTask = 100;
/// Below this sine of the angle between two sides, rounding decides where a triangle's normal points.
constexpr float collinearSine = 1e-5f;

/// From the triangle's own orthonormal axes, with their origin at the root, to the space of its corners.
std::optional<KyMatrix3> triangleFrame(const KyTriBaryPnt& root, const KyVec3& a, const KyVec3& b, const KyVec3& c)
{
    const KyVec3 anchor = a * root.b0 + b * root.b1 + c * root.b2();
    const KyVec3 x = (a - c).normalized();
    const KyVec3 normal = x.cross(b - c);
    // `x` has length 1, so the cross product's length is the sine times the length of b - c.
    // Written as a negated "greater than", the test also turns down NaN and sides of length zero.
    if (!anchor.isFinite() || !(normal.length() > collinearSine * (b - c).length()))
        return std::nullopt;
    const KyVec3 z = normal.normalized();
    return KyMatrix3(x, z.cross(x).normalized(), z, anchor);
}

/// For each vertex, the first point of any polyline that uses it.
std::vector<int> firstUses(const KyFacetMesh& hair)
{
    std::vector<int> uses(hair.getNumVertices());
    const int* vertices = hair.getConstPolylineVertexIndices();
    // Runs backwards so that the lowest point is written last: a vertex used by points 2 and 7
    // ends up with 2.
    for (int point = hair.getNumPolylinePoints() - 1; point >= 0; --point)
        uses[vertices[point]] = point;
    return uses;
}

} // namespace

std::optional<KyMatrix4> triangleFrameTransform(const KyTriBaryPnt& root, const SurfaceMotion& motion)
{
    if (!isOnMesh(root, motion.rest))
        return std::nullopt;
    const KyFacet& facet = motion.rest.getFacetsPtr()[root.facet()];
    const auto rest = [&](int k) { return motion.rest.getVertices()[facet.triangleVertex(root.half(), k)]; };
    const auto current = [&](int k) {
        // Uses the vertex indices of the rest facet, so both poses must number their vertices
        // alike.
        return motion.currentToHairSpace.multVec(motion.current.getVertices()[facet.triangleVertex(root.half(), k)]);
    };
    const std::optional<KyMatrix3> from = triangleFrame(root, rest(0), rest(1), rest(2));
    const std::optional<KyMatrix3> to = triangleFrame(root, current(0), current(1), current(2));
    if (!from || !to)
        return std::nullopt;
    // Points are multiplied from the left, so this goes from rest space into the frame and out
    // through the current one. Neither frame holds a scale, so a triangle that doubles in size
    // does not stretch the hair.
    return KyMatrix4(from->inverse() * *to);
}

void applyTriTransforms(const QVector<KyTriBaryPnt>& roots, const SurfaceMotion& motion, KyFacetMesh& hair,
                        bool inverse)
{
    const std::vector<int> firstUse = firstUses(hair);
    const int* offsets = hair.getConstPolylineIndexOffsets();
    const int* pointVertices = hair.getConstPolylineVertexIndices();
    KyVec3* vertices = hair.editVertices();
    parallelFor(std::min(hair.getNumPolylines(), roots.size()), hairsPerTask, [&](int line) {
        const std::optional<KyMatrix4> forward = triangleFrameTransform(roots[line], motion);
        if (!forward)
            return;
        const KyMatrix4 transform = inverse ? KyMatrix4(forward->inverse()) : *forward;
        for (int point = offsets[line]; point < offsets[line + 1]; ++point) {
            // Keeps two tasks from writing one vertex and a vertex from moving twice. If the line
            // of the first use has no transform, the shared vertex stays.
            if (const int vertex = pointVertices[point]; firstUse[vertex] == point)
                vertices[vertex] = transform.multPntMatrix(vertices[vertex]);
        }
    });
}
