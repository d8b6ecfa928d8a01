#pragma once

#include "kycore/scene/KyMaterial.h"
#include "kycore/scene/KySimulationSettingsProvider.h"

#include <QHash>
#include <QStringList>

class KyNode;
class KyVertexMesh;

/// A base mesh in model space, with a material and perhaps a simulation settings provider for each material group.
class KyShape : public KyElement
{
    Q_OBJECT

public:
    enum GeometryType { BaseGeometry = 1, WeldedBaseGeometry = 2 };

    ~KyShape() override;

    /// Null for a null node and for one without an object.
    static KyShape* getCurrentShapeForNode(const KyNode* node);

    /// The undeformed, unsubdivided mesh itself, not a copy. Without grafts both types give the same.
    virtual KyVertexMesh* getCurrentGeometry(int type = BaseGeometry) const;
    /// A copy of the base mesh that is the caller's to change.
    KyTSharedPointer<KyVertexMesh> getModifiableGeom() const;

    /// Finishes a built world-space mesh in place: subdivides it, if the resolution may change.
    virtual void doFinalize(KyNode& node, KyVertexMesh& geometry, bool allowResolutionChange, bool rendering);
    /// Whether other figures are welded into this shape.
    virtual bool hasAssemblyGeometry() const { return false; }
    virtual KyVertexMesh* getAssemblyGeometry() const { return nullptr; }
    /// A copy of the welded base mesh, or null.
    virtual KyTSharedPointer<KyVertexMesh> getModifiableAssemblyGeom() const;
    /// Like `doFinalize`, but first fills `assembly` from the built mesh and the grafts, and finishes that.
    virtual void doAssemblyFinalize(KyNode& node, KyVertexMesh& geometry, KyVertexMesh& assembly,
                                    bool allowResolutionChange, bool rendering);
    /// Finishes a built mesh in whichever of those two ways applies; `geometry` may come back as another mesh.
    void finalizeGeometry(KyNode& node, KyTSharedPointer<KyVertexMesh>& geometry, bool allowResolutionChange,
                          bool rendering);
    /// The index of a material's group in the welded mesh; negative for none.
    virtual int findAssemblyMaterialIndex(const KyMaterial* material) const;
    /// The material of a group of the welded mesh, which may be a graft's; null for none.
    virtual KyMaterial* getAssemblyMaterial(int group) const { return getMaterial(group); }

    /// Takes a reference, replacing the group's earlier provider. Refuses one that belongs to a shape already.
    KyError insertSimulationSettingsProvider(const QString& group, KySimulationSettingsProvider* provider);
    /// Null when the group has none.
    KySimulationSettingsProviderPtr removeSimulationSettingsProvider(const QString& group);
    /// Tells the providers that the shape has arrived on a node.
    void announceToProviders();

public slots:
    KyNode* getNode() const;
    virtual KyVertexMesh* getGeometry() const = 0;

    /// Takes a reference. A material replaces the one of the same name, or else is appended.
    KyError addMaterial(KyMaterial* material);
    /// The replacement takes the place and the name of the old one.
    KyError replaceMaterial(KyMaterial* oldMaterial, KyMaterial* replacement);
    int getNumMaterials() const { return m_materials.size(); }
    KyMaterial* getMaterial(int index) const { return m_materials.value(index); }
    KyMaterial* findMaterial(const QString& name) const { return getMaterial(findMaterialIndex(name)); }
    /// -1 for none.
    int findMaterialIndex(const QString& name) const;

    int getNumSimulationProviders() const { return m_providers.size(); }
    /// The groups that have a provider, in the order of inserting.
    QStringList getSimulationProviderNames() const { return m_providerGroups; }
    KySimulationSettingsProvider* findSimulationSettingsProvider(const QString& group) const;

signals:
    /// The base mesh, or how it is finalized, changed.
    void geometryChanged();

protected:
    KyShape();
    KyShape(const KyShape* source, KyElementDuplicateContext* context);

    /// Makes material i that of group i, adding default ones; any others follow.
    void matchMaterials(const QStringList& groups);

protected slots:
    void duplicateElement(KyElement* copy, KyElementDuplicateContext* context) const override;

private:
    /// Takes the material into the list at `index`, or at the end.
    void adoptMaterial(KyMaterial* material, int index = -1);

    QList<KyMaterialPtr> m_materials;
    /// The first material of each name, rebuilt after a change of the list or of a name.
    mutable QHash<QString, int> m_materialIndices;
    mutable bool m_materialIndicesValid = false;
    QStringList m_providerGroups;
    QList<KySimulationSettingsProviderPtr> m_providers;
};
