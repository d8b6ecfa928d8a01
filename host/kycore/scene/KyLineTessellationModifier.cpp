/*
 * A stage that leaves the mesh untouched and reports success, so its only effect is its place in
 * the object's stack. That place comes from a section number far above the default.
 */
#include "kycore/scene/KyLineTessellationModifier.h"

namespace {
// Higher than the smoothing section, 1500000000, so that the sorted stack keeps the two apart.
constexpr int tessellationSection = 1950000000;
}

KyLineTessellationModifier::KyLineTessellationModifier() : KyMeshModifier("Line Tessellation")
{
    setPreferredModifierStackSectionID(tessellationSection);
}

KyLineTessellationModifier::KyLineTessellationModifier(const KyLineTessellationModifier* source,
                                                       KyElementDuplicateContext* context)
    : KyMeshModifier(source, context)
{}

KyError KyLineTessellationModifier::apply(KyVertexMesh&, KyNode&)
{
    return KY_NO_ERROR;
}

KyElement* KyLineTessellationModifier::createElementCopy(KyElementDuplicateContext* context) const
{
    return new KyLineTessellationModifier(this, context);
}
