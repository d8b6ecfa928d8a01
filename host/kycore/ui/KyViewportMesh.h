#pragma once

#include "kycore/math/KyVec3.h"

#include <vector>

class KyNode;

/// The visible geometry of a scene as OpenGL wants it, in world space.
struct KyViewportMesh {
    struct Vertex {
        KyVec3 position;
        KyVec3 direction; ///< The normal of a surface, the tangent of a strand.
        KyVec3 color;     ///< sRGB, from 0 to 1.
    };

    /// Adds the node's evaluated mesh, if it shows one. Hidden facets and what is not finite are left out.
    void addNode(const KyNode& node);

    std::vector<Vertex> triangles;
    std::vector<Vertex> lines;
};
