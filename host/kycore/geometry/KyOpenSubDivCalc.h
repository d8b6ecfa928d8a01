#pragma once

#include "kycore/geometry/KyFacetMesh.h"

/// The tables that subdivide one topology to one level, made with OpenSubdiv. Immutable, and shared by every mesh
/// that they produce.
///
/// The base vertices keep their indices, so polylines carry over as they are. UVs are split linearly. A base face
/// (a whole polygon, not its fan) has one level-1 child at each corner, in corner order; deeper down, the children of
/// facet c are 4c to 4c + 3. Children of a quad keep its orientation; those of other faces start at their corner.
///
///     q3 -- m23 -- q2
///     |  3   |  2  |        child 0 = (q0, m01, c, m30)    child 1 = (m01, q1, m12, c)
///     m30 -- c -- m12       child 2 = (c, m12, q2, m23)    child 3 = (m30, c, m23, q3)
///     |  0   |  1  |
///     q0 -- m01 -- q1       child k of another face = (corner k, next midpoint, centre, previous midpoint)
///
/// `Loop` is the exception: it splits triangles into triangles, and falls back to `Catmark` on any other face.
class KyOpenSubDivCalc
{
public:
    /// The tables for `base`, whose topology is `topology`, from that topology's cache. Null when OpenSubdiv refuses
    /// the mesh or the result would be too large to index.
    static std::shared_ptr<const KyOpenSubDivCalc> findOrCreate(const KyFacetMesh& base, KyMeshTopology& topology,
                                                                int level);
    ~KyOpenSubDivCalc();

    int getLevel() const { return m_level; }
    /// For each base facet, the index of its face's first level-1 child.
    const QVector<int>& getFirstLevelOffsets() const { return m_firstLevelOffsets; }

    const std::shared_ptr<KyMeshTopology>& getTopology() const { return m_topology; }
    KyMap* getUVs() const { return m_uvs; }
    std::vector<KyVec3> refineVertices(const std::vector<KyVec3>& baseVertices) const;

private:
    struct Refiner;

    KyOpenSubDivCalc(const KyFacetMesh& base, const KyMeshTopology& topology, int level);

    int m_level;
    KyFacetMesh::SubDAlgorithm m_algorithm;
    KyMapPtr m_baseUVs;
    std::unique_ptr<Refiner> m_refiner;
    QVector<int> m_firstLevelOffsets;
    std::shared_ptr<KyMeshTopology> m_topology;
    KyMapPtr m_uvs;
};
