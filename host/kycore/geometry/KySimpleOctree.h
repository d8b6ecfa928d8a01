#pragma once

#include "kycore/base/KyTypes.h"
#include "kycore/math/KyVec3.h"

#include <memory>

/// Finds the vertex closest to a point. Queries may run on many threads at once.
class KySimpleOctree
{
public:
    KySimpleOctree();
    ~KySimpleOctree();

    /// Empties the tree and names the array, which must stay valid until `addVertices` has run. The tree finds its
    /// own bounds, so flat sets and duplicate points need no care.
    void setupTree(const KyPnt3* vertices);
    /// Indexes the first `count` vertices, except those that are not finite.
    void addVertices(int count);

    /// When a vertex is nearer than `distance` (plain, not squared), writes its distance and index and returns true.
    /// Of equally near vertices the lowest index wins.
    bool findClosestVertex(const KyVec3& point, float& distance, int& index) const;

private:
    struct Index;
    const KyPnt3* m_vertices = nullptr;
    std::unique_ptr<Index> m_index;
};
