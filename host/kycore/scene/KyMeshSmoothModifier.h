#pragma once

#include "kycore/scene/KyModifier.h"

class KyBoolProperty;

/// Moves each vertex half way to the mean of its neighbours, after any simulation.
class KyMeshSmoothModifier : public KyMeshModifier
{
    Q_OBJECT

public:
    KyMeshSmoothModifier();

    KyError apply(KyVertexMesh& mesh, KyNode& node) override;

public slots:
    KyBoolProperty* getEnableSmoothingProperty() const { return m_enabled; }

protected slots:
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;

private:
    KyBoolProperty* m_enabled;
};
