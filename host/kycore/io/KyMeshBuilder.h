#pragma once

#include "kycore/geometry/KyFacetMesh.h"

/// The most vertices that a mere number in a file or a script can make the host allocate for.
constexpr int KY_MAX_VERTEX_COUNT = 100'000'000;

/// Builds a mesh from data that cannot be trusted. Every call throws KyIOError for what would make a faulty mesh.
class KyMeshBuilder
{
public:
    /// The corners of a face or the points of a line.
    struct Element {
        std::vector<int> vertices; ///< Of vertices that have been added.
        std::vector<int> uvs;      ///< Empty, or one a vertex; negative for none.
        quint8 flags = 0;
    };

    void addVertex(double x, double y, double z);
    void addUV(double u, double v);
    /// Later elements join the group, which is made when it is missing.
    void useMaterial(const QString& name);
    void useFaceGroup(const QString& name);
    void addFace(const Element& face);
    void addLine(const Element& line);

    int vertexCount() const { return m_mesh->getNumVertices(); }
    int uvCount() const { return m_uvs->getNumValues(); }
    KyFacetMesh& mesh() { return *m_mesh; }

    KyFacetMeshPtr finish();

private:
    void check(const Element& element) const;

    KyFacetMeshPtr m_mesh = new KyFacetMesh;
    KyUVSetPtr m_uvs = new KyUVSet;
};

/// The index if the mesh has such a UV point, else -1.
int kyValidUVIndex(const KyFacetMesh& mesh, int index);
