#pragma once

#include "kycore/geometry/KyTriBaryPnt.h"
#include "kycore/math/KyVec2.h"
#include "kycore/math/KyVec3.h"

#include <array>

class KyMap;
struct KyFacet;

// Finds where a point of a base facet lies among the facet's subdivided children, without evaluating the surface: the
// facet's UV polygon is split at its midpoints and centre, level by level, in the order of `KyOpenSubDivCalc`.
// No search fails. A point outside every cell gets the nearest one, with weights that are not clamped, and a facet
// whose UVs have no area puts every point on the first corner of its first cell. All of it is safe on any thread.

/// UVs are multiplied by this before a search, so that the determinant of a small triangle does not vanish.
constexpr float uvSearchScale = 1024.0f;

using UVQuad = std::array<KyVec2, 4>;

enum class UVQuadMatch { Degenerate = 0, Inside = 1, Nearest = 2 };

/// Finds the half, (q0, q1, q2) or (q0, q2, q3), that holds the point or that it lies least outside of; ties go to
/// half 0. When neither has area, `half` is left alone and the weights are (1, 0, 0).
UVQuadMatch locateUVInQuad(const KyVec2& point, const UVQuad& quad, int& half, KyVec3& weights);

/// The level-1 child of a triangle that holds the given weights, as a point on child 0, 1 or 2.
KyTriBaryPnt locateTriangleChildQuad(const KyVec3& weights);

/// Descends `depth` levels, at least one, from a quad whose first descendant at that depth is facet `baseIndex`.
KyTriBaryPnt searchSubdividedUVQuad(const KyVec2& point, int baseIndex, int depth, UVQuad quad);

/// What the search knows of the base mesh.
struct UVSearchContext {
    int level;                    ///< At least 1.
    const int* firstLevelOffsets; ///< One a facet.
    const KyMap* uvs;             ///< May be null; a missing UV reads as (0, 0).
    const KyFacet* facets;
};

/// Each takes a point bound to a base facet of its kind and returns the same point on the subdivided mesh.
KyTriBaryPnt locateSubdividedQuadFacet(const UVSearchContext& context, const KyTriBaryPnt& root);
KyTriBaryPnt locateSubdividedTriangleFacet(const UVSearchContext& context, const KyTriBaryPnt& root);
KyTriBaryPnt locateSubdividedPolygonFacet(const UVSearchContext& context, const KyTriBaryPnt& root);
