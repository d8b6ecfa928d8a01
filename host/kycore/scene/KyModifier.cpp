/*
 * Gives a copied modifier its source's section, and reports inversion as not available unless a
 * subclass overrides it.
 */
#include "kycore/scene/KyModifier.h"

KyModifier::KyModifier(const QString& name) : KyElement(name) {}

KyModifier::KyModifier(const KyModifier* source, KyElementDuplicateContext* context)
    : KyElement(source, context), m_section(source->m_section)
{}

KyError KyModifier::applyInverse(KyVertexMesh&, KyNode&)
{
    return KY_NOT_AVAILABLE_ERROR;
}
