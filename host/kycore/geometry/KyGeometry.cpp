/*
 * Stores values by key in a hash; setting an existing key replaces its value.
 */
#include "kycore/geometry/KyGeometry.h"

QVariant KyGeometry::getTrackingAttribute(const QByteArray& key) const
{
    return m_trackingAttributes.value(key);
}

void KyGeometry::setTrackingAttribute(const QByteArray& key, const QVariant& value)
{
    m_trackingAttributes.insert(key, value);
}
