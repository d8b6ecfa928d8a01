#pragma once

#include "hairbuilder/HBMesh.h"

/// The places where hairs or clump curves grow: five lists with one entry a root.
struct HBRootSet {
    std::vector<std::uint32_t> meshIndices;
    std::vector<BaryCoord> baryCoords;
    /// Where the roots were placed. A kd-tree may point into this list, so roots are moved through `frames` alone.
    std::vector<V3f> positions;
    /// Rows: tangent, normal, normal x tangent, position. Unit rows, but the tangent may lean towards the normal.
    std::vector<M44f> frames;
    std::vector<V2f> uvs;

    std::size_t count() const { return baryCoords.size(); }
    bool empty() const { return baryCoords.empty(); }

    /// Fills `positions`, `frames` and `uvs` from the first two lists.
    void computeMeshAttributes(const HBMeshList& meshes);
    /// The same for roots that all lie on one mesh.
    void computeMeshAttributes(const HBMesh& mesh);
    /// Makes a hair grow from another point, along another unit normal.
    void moveRoot(std::size_t root, const V3f& position, const V3f& normal);

    /// Draws points in the current OpenGL context and leaves lighting off.
    void drawRoots(float pointSize) const;
};

namespace HB {

/// A hash of the root's UV and barycentric weights, which stay the same however the surface moves.
std::uint32_t rootRandomKey(const HBRootSet& roots, std::size_t root);

} // namespace HB
