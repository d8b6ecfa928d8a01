#pragma once

#include "kycore/base/KyBase.h"
#include "kycore/base/KyRefCountedItem.h"

#include <QByteArray>
#include <QHash>
#include <QVariant>

class KyNode;

/// Base of everything a shape can hold as its geometry.
class KyGeometry : public KyBase, public KyRefCountedItem
{
    Q_OBJECT
public:
    /// The live, undeformed geometry of the node's current shape, or null.
    static KyGeometry* getCurrentGeometryForNode(const KyNode* node);

    /// Tracking attributes carry data from one modifier to a later one. Copies inherit them, `copyFrom` replaces
    /// them, and they are never saved. An absent key reads as an invalid variant.
    QVariant getTrackingAttribute(const QByteArray& key) const;
    void setTrackingAttribute(const QByteArray& key, const QVariant& value);
    void removeTrackingAttribute(const QByteArray& key) { m_trackingAttributes.remove(key); }

protected:
    KyGeometry() = default;
    void copyTrackingAttributes(const KyGeometry& source) { m_trackingAttributes = source.m_trackingAttributes; }

private:
    QHash<QByteArray, QVariant> m_trackingAttributes;
};
