#pragma once

#include "kycore/geometry/KyFacetMesh.h"

/// How one mesh is sewn into another: it shares some of the other's vertices, and replaces some of its facets.
struct KyGraft {
    bool operator==(const KyGraft& other) const
    {
        return ownVertices == other.ownVertices && targetVertices == other.targetVertices &&
               hiddenFacets == other.hiddenFacets;
    }

    /// Whether there is a seam, and every index exists on its mesh.
    bool fits(const KyFacetMesh& own, const KyFacetMesh& target) const;

    QVector<int> ownVertices; ///< Each becomes the target's vertex at the same place in the next list.
    QVector<int> targetVertices;
    QVector<int> hiddenFacets; ///< Of the target.
};

/// A mesh and its grafts as one mesh.
///
/// The parts follow each other in order: their vertices less those on their seams, their facets less those that grafts
/// hide, their polylines, and their material groups. So the first part keeps its vertex and material indices.
class KyMeshWeld
{
public:
    struct Part {
        KyFacetMeshPtr mesh;
        int target = -1; ///< An earlier part, which `graft` fits; -1 for the first.
        KyGraft graft;
    };

    explicit KyMeshWeld(const std::vector<Part>& parts);

    KyFacetMesh* getMesh() const { return m_mesh; }
    int getFacetOffset(int part) const { return m_places[part].facetOffset; }
    int getMaterialOffset(int part) const { return m_places[part].materialOffset; }

    /// For each facet of a mesh, its index among those that are not hidden, or -1.
    static QVector<int> mapKeptFacets(int facetCount, const QVector<int>& hiddenFacets);

    /// Writes a pose of one part into a copy of the welded mesh, leaving the seam to the part's target. The pose has
    /// as many vertices as the part.
    void setPose(int part, const KyVertexMesh& pose, KyVertexMesh& welded) const;

private:
    /// Where a part went.
    struct Place {
        std::vector<int> vertices;
        int vertexOffset = 0;
        int facetOffset = 0;
        int uvOffset = 0;
        int materialOffset = 0;
    };

    Place appendVerticesAndMaterials(const Part& part);
    void appendFacets(const KyFacetMesh& source, const Place& place, const QVector<int>& keptFacets);
    void appendPolylines(const KyFacetMesh& source, const Place& place);
    static void renumber(const KyFacetMesh& source, const Place& place, std::vector<int>& vertices,
                         std::vector<int>& uvs);

    KyFacetMeshPtr m_mesh;
    std::vector<Place> m_places;
};
