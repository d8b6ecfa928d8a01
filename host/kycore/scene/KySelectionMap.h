#pragma once

#include "kycore/base/KyBase.h"

#include <QPointer>
#include <QVector>

class KyNode;

/// Says which node a click on each face group of a mesh selects.
class KySelectionMap : public KyBase
{
    Q_OBJECT

public slots:
    /// The node may be null. Replaces the group's earlier pair.
    void addPair(const QString& faceGroup, KyNode* node);
    void removePair(const QString& faceGroup);
    /// -1 when the group has no pair.
    int findPair(const QString& faceGroup) const;
    int getNumPairs() const { return m_pairs.size(); }
    QString getPairGroup(int index) const { return m_pairs.value(index).faceGroup; }
    KyNode* getPairNode(int index) const;

private:
    struct Pair {
        QString faceGroup;
        QPointer<KyNode> node;
    };
    QVector<Pair> m_pairs;
};
