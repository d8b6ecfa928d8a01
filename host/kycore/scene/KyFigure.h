#pragma once

#include "kycore/scene/KySkeleton.h"

/// A skeleton with a skinned mesh.
class KyFigure : public KySkeleton
{
    Q_OBJECT

public:
    using KySkeleton::KySkeleton;

public slots:
    /// Whether this figure's mesh is welded into that of the figure it follows.
    bool willGraftInDraw() const;
    bool willGraftInRender() const;

protected slots:
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;
};
