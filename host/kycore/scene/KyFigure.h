#pragma once

#include "kycore/scene/KySkeleton.h"

/// A skeleton with a skinned mesh.
class KyFigure : public KySkeleton
{
    Q_OBJECT

public:
    KyFigure();
    KyFigure(const KyFigure* source, KyElementDuplicateContext* context);
    ~KyFigure() override;

    /// A figure in the prop's place, with a copy of its object and one root bone of the given name; the prop leaves the
    /// scene. `keepProp` keeps it there, hidden, and `selectFigure` makes the figure the selection. Null for a node
    /// that is not in the scene, has no object or is a figure already, and then nothing changes.
    static KyFigure* convertPropToFigure(KyNode* prop, const QString& rootBoneName, bool keepProp, bool selectFigure);

    /// Marks as stale the geometry of the figure that this one is, or just was, a graft of, and that of its own grafts.
    void invalidateWeldPartners();

public slots:
    /// Whether this figure's mesh is welded into that of the figure it follows.
    bool willGraftInDraw() const;
    bool willGraftInRender() const;

protected slots:
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;

private:
    void watchWeld();

    QPointer<KyNode> m_weldTarget;
    QMetaObject::Connection m_objectConnection;
};
