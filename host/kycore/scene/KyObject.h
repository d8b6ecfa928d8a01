#pragma once

#include "kycore/base/KyRefCountedItem.h"
#include "kycore/properties/KyElement.h"

class KyAbstractBuildGeometryFilter;
class KyModifier;
class KyNode;
class KyVertexMesh;

/// The geometry of a node: shapes, of which one is current, and the modifier stack that deforms it. It owns both.
///
/// Evaluation is lazy: a change only marks the cached geometry as stale. Each evaluation starts from the shape's base
/// mesh and gives a new mesh, so one that a caller holds on to never changes. A modifier may evaluate other objects.
class KyObject : public KyElement
{
    Q_OBJECT

public:
    KyObject();
    KyObject(const KyObject* source, KyElementDuplicateContext* context);
    ~KyObject() override;

    /// In stack order.
    const QList<KyModifier*>& getModifierList() const { return m_modifiers; }
    /// Both ends are included.
    QList<KyModifier*> getModifierListForSectionRange(int first, int last) const;
    /// Removes the modifier and hands it to the caller; null if it is not in the stack.
    KyModifier* takeModifier(KyModifier* modifier);

    /// Builds the geometry at the scene's time, apart from the cache. `result` gets a new mesh, which shares its
    /// topology with the base mesh, or null when there is no geometry.
    void buildShallowCopyFilteredGeometry(KyNode& node, KyAbstractBuildGeometryFilter& filter,
                                          KyTSharedPointer<KyVertexMesh>& result) const;

    void update();
    /// The stack's result in world space, neither welded nor subdivided; null without geometry.
    KyVertexMesh* getDeformedGeom();
    void finalize(bool rendering, bool allowResolutionChange);

public slots:
    KyNode* getNode() const;

    /// Takes the shape; -1 appends. The first shape becomes the current one.
    KyError addShape(KyShape* shape, int index = -1);
    int getNumShapes() const { return m_shapes.size(); }
    KyShape* getShape(int index) const { return m_shapes.value(index); }
    KyShape* getCurrentShape() const { return m_currentShape; }

    /// Takes the modifier and puts it at the end of its section, or as near to `index` as its section allows.
    /// Refuses one that is in a stack already; the caller then still owns it.
    KyError addModifier(KyModifier* modifier, int index = -1);
    /// Deletes the modifier.
    KyError removeModifier(KyModifier* modifier);
    int getNumModifiers() const { return m_modifiers.size(); }
    KyModifier* getModifier(int index) const { return m_modifiers.value(index); }
    KyModifier* findModifier(const QString& name) const;

    /// The evaluated mesh in world space, welded and subdivided; null without geometry.
    KyVertexMesh* getCachedGeom();
    void invalidateCache();

signals:
    void modifierStackChanged();
    /// Sent when the cache turns stale, and not again until it has been evaluated.
    void cachedGeomInvalidated();

protected slots:
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;
    void duplicateElement(KyElement* copy, KyElementDuplicateContext* context) const override;

private:
    QList<KyShape*> m_shapes;
    KyShape* m_currentShape = nullptr;
    QList<KyModifier*> m_modifiers;

    /// The stack's result, and the finalized mesh with the flags it was made for.
    KyTSharedPointer<KyVertexMesh> m_deformed;
    KyTSharedPointer<KyVertexMesh> m_finalized;
    qint64 m_baseMeshId = 0;
    bool m_finalizedForRender = false;
    bool m_finalizedAtResolution = false;
    bool m_stale = true;
    bool m_evaluating = false;
};
