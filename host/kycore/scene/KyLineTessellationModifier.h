#pragma once

#include "kycore/scene/KyModifier.h"

/// Marks the end of a hair object's stack, where a renderer turns the polylines into strands. The viewport draws
/// lines, so the mesh passes through as it is.
class KyLineTessellationModifier : public KyMeshModifier
{
    Q_OBJECT

public:
    KyLineTessellationModifier();
    KyLineTessellationModifier(const KyLineTessellationModifier* source, KyElementDuplicateContext* context);

    KyError apply(KyVertexMesh& mesh, KyNode& node) override;

protected slots:
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;
};
