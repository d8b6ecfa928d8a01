#pragma once

#include "kycore/geometry/KyTriBaryPnt.h"
#include "kycore/math/KyMatrix4.h"

#include <QVector>

#include <optional>

class KyFacetMesh;

/// One surface in two poses. Both meshes have the same facets and the same number of vertices.
struct SurfaceMotion {
    const KyFacetMesh& rest; ///< In the hair's object space.
    const KyFacetMesh& current;
    KyMatrix3 currentToHairSpace;
};

/// The rigid transform that carries the root's triangle from rest to its current pose: it takes the root's point
/// along, and turns the triangle's plane and its side from the third corner to the first. None for a root that is not
/// on the mesh, or whose triangle is degenerate or not finite in either pose.
std::optional<KyMatrix4> triangleFrameTransform(const KyTriBaryPnt& root, const SurfaceMotion& motion);

/// Moves polyline i of `hair` with root i, or back when `inverse` is set. Lines without a root or a transform stay.
/// A vertex that several lines share moves once, with the first of them.
void applyTriTransforms(const QVector<KyTriBaryPnt>& roots, const SurfaceMotion& motion, KyFacetMesh& hair,
                        bool inverse);
