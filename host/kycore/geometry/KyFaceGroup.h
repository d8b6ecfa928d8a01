#pragma once

#include "kycore/geometry/KyIndexList.h"

#include <QString>

/// A named material or face group. As a list it holds its facets; its polylines are a second list. Both ascend.
class KyFaceGroup : public KyIndexList
{
public:
    explicit KyFaceGroup(QString name) : m_name(std::move(name)) {}

    const QString& getName() const { return m_name; }
    /// Never null.
    const KyIndexList* getPolylineMembers() const { return &m_polylines; }
    KyIndexList& editPolylineMembers() { return m_polylines; }

private:
    QString m_name;
    KyIndexList m_polylines;
};
