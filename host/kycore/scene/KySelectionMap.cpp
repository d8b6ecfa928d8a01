/*
 * Holds pairs of face group and node in a list, with at most one pair per group.
 */
#include "kycore/scene/KySelectionMap.h"

#include "kycore/scene/KyNode.h"

void KySelectionMap::addPair(const QString& faceGroup, KyNode* node)
{
    // Removing first keeps the groups unique; a replaced one moves to the end, which shifts the
    // later indices.
    removePair(faceGroup);
    m_pairs.append({faceGroup, node});
}

void KySelectionMap::removePair(const QString& faceGroup)
{
    if (const int index = findPair(faceGroup); index >= 0)
        m_pairs.remove(index);
}

int KySelectionMap::findPair(const QString& faceGroup) const
{
    for (int i = 0; i < m_pairs.size(); ++i) {
        if (m_pairs[i].faceGroup == faceGroup)
            return i;
    }
    return -1;
}

KyNode* KySelectionMap::getPairNode(int index) const
{
    // An index out of range gives null, as does a node that has been deleted.
    return m_pairs.value(index).node;
}
