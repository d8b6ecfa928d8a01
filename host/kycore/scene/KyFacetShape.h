#pragma once

#include "kycore/scene/KyShape.h"

class KyFacetMesh;
class KyObject;

/// A shape of facets and polylines.
class KyFacetShape : public KyShape
{
    Q_OBJECT

public:
    KyFacetShape();
    KyFacetShape(const KyFacetShape* source, KyElementDuplicateContext* context);
    ~KyFacetShape() override;

    /// The base mesh of the node's current shape; null when that is no facet shape.
    static KyFacetMesh* getFacetMeshForNode(const KyNode* node);
    /// A node outside the scene that shows the mesh; node, object and shape get the name. The caller owns it.
    static KyNode* createMeshNode(const QString& name, KyFacetMesh* mesh);

    /// Installs a mesh of another topology and sends `remapForTopologyChange` from each modifier of the object.
    void setMeshAndRemap(KyFacetMesh* mesh, const KyIndexChangeSet& changes);

public slots:
    KyVertexMesh* getGeometry() const override;
    KyFacetMesh* getFacetMesh() const;
    /// Takes a reference, and gives each material group a material.
    void setFacetMesh(KyFacetMesh* mesh);

protected slots:
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;

private:
    KyTSharedPointer<KyFacetMesh> m_mesh;
};
