#pragma once

#include <vector>

class KyFacetMesh;
class KyNode;
class KyShape;

namespace KyMobrixSimulation {

/// The facets that take no part in a run, ascending: hidden ones, face groups that stand for a hidden node, and
/// surfaces whose "Visible in Simulation" is off. Node and shape may be null.
std::vector<int> findExcludedFacets(const KyFacetMesh& mesh, const KyNode* node, const KyShape* shape);

/// How many vertices belong to no facet, nor to a polyline if those count.
int countUnusedVertices(const KyFacetMesh& mesh, bool polylinesCount);

} // namespace KyMobrixSimulation
