/*
 * Finds how far the growth surface has turned under each strand root since the rest state. The
 * hair mesh's binding names the triangle under a polyline's root, and that triangle is compared
 * between the rest surface and the bound surface. Output follows the order of the group's polyline
 * members, not the polyline numbers.
 */
#include "hairsim/StrandRootRotations.h"

#include "kycore/geometry/KyLineTriBaryList.h"

#include <array>

namespace KyMobrixSimulation {

using namespace StrandFunctions;

namespace {

using Triangle = std::array<float3, 3>;

// Reads positions from `mesh` but vertex numbers from `facet`, which may come from another mesh
// with the same numbering.
Triangle cornersOf(const KyFacetMesh& mesh, const KyFacet& facet, int half)
{
    const auto corner = [&](int k) { return toFloat3(mesh.getVertices()[facet.triangleVertex(half, k)]); };
    return {corner(0), corner(1), corner(2)};
}

/// Whether the triangle's sides are far enough from parallel to give it a normal.
bool hasFrame(const Triangle& t)
{
    constexpr float smallestSine = 1e-5f;
    // With both sides at unit length the cross product's length is the sine of their angle, so the
    // test does not depend on the triangle's size.
    return length(cross(NormalizeOrZero(t[0] - t[2]), NormalizeOrZero(t[1] - t[2]))) > smallestSine;
}

float4 triangleRotation(const KyFacetMesh& rest, const KyFacetMesh& current, const KyTriBaryPnt& root)
{
    if (!root.isBound() || root.facet() >= current.getNumFacets())
        return IdentityQuaternion();
    const KyFacet& facet = current.getFacetsPtr()[root.facet()];
    if (root.half() >= facet.triangleCount())
        return IdentityQuaternion();

    // The current facet indexes both meshes, which is why computeStrandRootRotations first
    // compares their counts.
    const Triangle p = cornersOf(rest, facet, root.half());
    const Triangle s = cornersOf(current, facet, root.half());
    if (!hasFrame(p) || !hasFrame(s))
        return IdentityQuaternion();
    return InverseQuaternion(CalcTriBaseToSkinnedTransform(p[0], p[1], p[2], s[0], s[1], s[2], s[2], p[2]));
}

} // namespace

void computeStrandRootRotations(const KyFacetMesh* restSurface, const KyFacetMesh* hairMesh, const KyFaceGroup* group,
                                int strandCount, float4* rotations)
{
    // `rotations` has room for `strandCount` entries, and the loop below writes one per group
    // member.
    if (!restSurface || !group || group->getPolylineMembers()->count() != strandCount)
        return;
    const KyLineTriBaryList binding = KyLineTriBaryList::getLineTriBaryList(hairMesh);
    if (!binding.isValid() || binding.getPntCount() != hairMesh->getNumPolylines())
        return;
    const KyFacetMesh& surface = *binding.getTriMesh();
    if (surface.getNumFacets() != restSurface->getNumFacets() ||
        surface.getNumVertices() != restSurface->getNumVertices())
        return;

    // Neighbouring strands mostly grow from one triangle.
    KyTriBaryPnt previous;
    // Also the result for leading roots whose triangle equals that of a default-constructed point.
    float4 rotation = IdentityQuaternion();
    for (const int line : *group->getPolylineMembers()) {
        const KyTriBaryPnt root = binding.getPoints().value(line);
        // A rotation is computed again just when the triangle changes; otherwise the last one is
        // repeated.
        if (root.triangle != previous.triangle)
            rotation = triangleRotation(*restSurface, surface, root);
        previous = root;
        *rotations++ = rotation;
    }
}

} // namespace KyMobrixSimulation
