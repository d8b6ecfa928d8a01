/*
 * Copies a presentation field by field into a new object, so a field added later must be copied
 * here too.
 */
#include "kycore/properties/KyPresentation.h"

KyPresentation::KyPresentation(const QString& type) : m_type(type) {}

KyPresentation* KyPresentation::duplicate() const
{
    auto* copy = new KyPresentation(m_type);
    copy->m_label = m_label;
    copy->m_preferredBase = m_preferredBase;
    copy->m_colorA = m_colorA;
    copy->m_colorB = m_colorB;
    return copy;
}
