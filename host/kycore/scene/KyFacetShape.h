#pragma once

#include "kycore/scene/KyShape.h"

class KyEnumProperty;
class KyFacetMesh;
class KyIntProperty;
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
    /// A given node is used in place of a new one; a figure gets a shape that can graft.
    static KyNode* createMeshNode(const QString& name, KyFacetMesh* mesh, KyNode* node = nullptr);

    /// Installs a mesh of another topology and sends `remapForTopologyChange` from each modifier of the object.
    void setMeshAndRemap(KyFacetMesh* mesh, const KyIndexChangeSet& changes);
    /// Drops the vertices that no facet or polyline uses, and remaps the modifiers as `setMeshAndRemap` does.
    void setFacetMeshToOptimizedLineMesh();

    void doFinalize(KyNode& node, KyVertexMesh& geometry, bool allowResolutionChange, bool rendering) override;
    /// Subdivides the mesh in place, to the level for rendering or for drawing.
    void subDMesh(KyFacetMesh& mesh, bool rendering) const;

public slots:
    KyVertexMesh* getGeometry() const override;
    KyFacetMesh* getFacetMesh() const;
    /// Takes a reference, and gives each material group a material.
    void setFacetMesh(KyFacetMesh* mesh);

    /// Levels run from 0 to 4. A render uses the higher of the two.
    int getSubDDrawLevel() const;
    void setSubDDrawLevel(int level);
    int getSubDRenderLevel() const;
    void setSubDRenderLevel(int level);
    /// A `KyFacetMesh::SubDAlgorithm`, which the shape hands on to its mesh.
    int getSubDAlgorithm() const;
    void setSubDAlgorithm(int algorithm);

protected slots:
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;

private:
    void createSubDProperties();
    void applySubDSettings();

    KyTSharedPointer<KyFacetMesh> m_mesh;
    KyIntProperty* m_subDDrawLevel = nullptr;
    KyIntProperty* m_subDRenderLevel = nullptr;
    KyEnumProperty* m_subDAlgorithm = nullptr;
};
