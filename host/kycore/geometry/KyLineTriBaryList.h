#pragma once

#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/geometry/KyTriBaryPnt.h"

#include <QPointer>

/// Where the root of each polyline of a mesh sits on another mesh. A value; copies are cheap and independent.
class KyLineTriBaryList
{
public:
    /// The list attached to `mesh`; an invalid one when there is none or the mesh is null.
    static KyLineTriBaryList getLineTriBaryList(const KyGeometry* mesh);
    /// Attaches a snapshot as a tracking attribute, so it travels with the mesh's copies. Moving `mesh` does not move
    /// the triangle mesh.
    void addToMesh(KyGeometry& mesh) const;

    /// Whether it has points and a triangle mesh.
    bool isValid() const { return !m_points.isEmpty() && m_triMesh.get() != nullptr; }

    int getPntCount() const { return m_points.size(); }
    /// Resizes; new points are unbound.
    void setPntCount(int count) { m_points.resize(count); }
    KyTriBaryPnt* getTriBaryArray() { return m_points.data(); }
    const KyTriBaryPnt* getConstTriBaryArray() const { return m_points.constData(); }
    const QVector<KyTriBaryPnt>& getPoints() const { return m_points; }
    void setPoints(const QVector<KyTriBaryPnt>& points) { m_points = points; }

    /// Held by reference; may be null.
    KyFacetMesh* getTriMesh() const { return m_triMesh.get(); }
    void setTriMesh(KyFacetMesh* mesh) { m_triMesh = KyFacetMeshPtr(mesh); }
    void setTriMesh(const KyFacetMeshPtr& mesh) { m_triMesh = mesh; }

    /// Who made the list; null once that object is gone.
    QObject* getSource() const { return m_source; }
    void setSource(QObject* source) { m_source = source; }

private:
    QVector<KyTriBaryPnt> m_points;
    KyFacetMeshPtr m_triMesh;
    QPointer<QObject> m_source;
};
Q_DECLARE_METATYPE(KyLineTriBaryList)
