/*
 * Keeps the scene's flat node list beside the tree that the nodes form themselves. addNode enters
 * a node and then its children, while removal works by deleting the node and relies on forgetNode
 * to take it out of the list and the selection. Both paths mark the scene as changed. The current
 * time is not stored here but in KyNumericProperty, and frames are worked out from it with
 * m_timeStep.
 */
#include "kycore/scene/KyScene.h"

#include "kycore/base/KyUndoStack.h"
#include "kycore/properties/KyNumericProperty.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>

KyScene* kyScene = nullptr;

namespace {

constexpr KyTime defaultTimeStep = 160;
constexpr int defaultLastFrame = 30;

// Replaces a set of the same id where it stands, so the order of the sets is kept; a new id goes
// to the end.
void replaceDebugGeometry(std::vector<KyDebugGeometry>& sets, KyDebugGeometry set, const KyPnt3* points, int count)
{
    for (int i = 0; i < count; ++i)
        set.points.emplace_back(points[i]);
    const auto old = std::find_if(sets.begin(), sets.end(), [&](const auto& other) { return other.id == set.id; });
    if (old == sets.end())
        sets.push_back(std::move(set));
    else
        *old = std::move(set);
}

} // namespace

KyScene::KyScene() : m_timeStep(defaultTimeStep), m_playRange(0, defaultLastFrame * defaultTimeStep) {}

KyScene::~KyScene() = default;

KyError KyScene::addNode(KyNode* node)
{
    if (!node || (node->getNodeParent() && !node->getNodeParent()->isInScene()))
        return KY_ILLEGAL_ARGUMENT_ERROR;
    if (node->isInScene())
        return KY_NO_ERROR;
    // Set before the recursion, because a child is refused while its parent is outside the scene.
    node->m_inScene = true;
    m_nodes.append(node);
    for (KyNode* child : node->getNodeChildren())
        addNode(child);
    markChanged();
    return KY_NO_ERROR;
}

KyError KyScene::removeNode(KyNode* node)
{
    if (!node || !node->isInScene())
        return KY_ILLEGAL_ARGUMENT_ERROR;
    delete node;
    return KY_NO_ERROR;
}

void KyScene::forgetNode(KyNode* node)
{
    m_nodes.removeOne(node);
    m_selection.removeOne(node);
    markChanged();
}

void KyScene::clear()
{
    // The history goes before the nodes, so no undo item outlives a node it may refer to.
    if (kyUndoStack)
        kyUndoStack->clear();
    // Counts on each deleted node leaving m_nodes through forgetNode. Its children go with it, so
    // the loop takes the first entry afresh instead of holding an iterator.
    while (!m_nodes.isEmpty())
        delete m_nodes.first();
    m_debugPoints.clear();
    m_debugLines.clear();
    m_timeStep = defaultTimeStep;
    m_playRange = KyTimeRange(0, defaultLastFrame * defaultTimeStep);
    setTime(0);
    emit cleared();
    // Must come last, since forgetNode marks the scene as changed for each node deleted.
    markSaved();
}

void KyScene::replaceNodes(const QList<KyNode*>& nodes)
{
    clear();
    for (KyNode* node : nodes) {
        if (!node->getNodeParent())
            addNode(node);
    }
    // Adding the roots lists each tree parent first; this restores the given order. The list must
    // hold exactly the nodes just added, or m_nodes and their m_inScene flags would disagree.
    m_nodes = nodes;
}

void KyScene::invalidateObjects()
{
    for (const KyNode* node : qAsConst(m_nodes)) {
        if (node->getObject())
            node->getObject()->invalidateCache();
    }
}

KyNode* KyScene::findNode(const QString& name) const
{
    const auto found =
        std::find_if(m_nodes.begin(), m_nodes.end(), [&](auto* node) { return node->getName() == name; });
    return found == m_nodes.end() ? nullptr : *found;
}

KyNode* KyScene::findNodeByLabel(const QString& label) const
{
    const auto found =
        std::find_if(m_nodes.begin(), m_nodes.end(), [&](auto* node) { return node->getLabel() == label; });
    return found == m_nodes.end() ? nullptr : *found;
}

QString KyScene::stripLabelNumber(const QString& label)
{
    // Only digits after a space at the very end count, so "Hair2" stays as it is.
    static const QRegularExpression number(" \\d+$");
    return QString(label).remove(number);
}

QString KyScene::getUniqueTopLevelLabel(const QString& label, KyNode* node) const
{
    QSet<QString> taken;
    for (const KyNode* other : m_nodes) {
        if (other != node && !other->getNodeParent())
            taken.insert(other->getLabel());
    }
    QString unique = label;
    // The number is stripped before a new one is added: if "Hair" and "Hair 2" are taken, "Hair 2"
    // becomes "Hair 3", not "Hair 2 2". A free label is returned unchanged.
    for (int number = 2; taken.contains(unique); ++number)
        unique = stripLabelNumber(label) + ' ' + QString::number(number);
    return unique;
}

KyNode* KyScene::getPrimarySelection() const
{
    return m_selection.isEmpty() ? nullptr : m_selection.last();
}

void KyScene::setPrimarySelection(KyNode* node)
{
    m_selection.clear();
    selectNode(node);
}

void KyScene::selectNode(KyNode* node, bool selected)
{
    // Removing the node first prevents duplicates and moves a node that is selected again to the
    // end, which makes it the primary selection.
    m_selection.removeOne(node);
    if (selected && node && node->isInScene())
        m_selection.append(node);
}

KyTime KyScene::getTime() const
{
    return KyNumericProperty::getCurrentTime();
}

void KyScene::setTime(KyTime time)
{
    if (time == getTime())
        return;
    // The time is set before the signal, so listeners already read the new one.
    KyNumericProperty::setCurrentTime(time);
    emit timeChanged(time);
}

int KyScene::getFrame() const
{
    // Rounds to the nearest frame, halves upwards, also below zero: at 160 ticks a frame, 240
    // gives 2 and -80 gives 0.
    return static_cast<int>(std::floor(double(getTime()) / m_timeStep + 0.5));
}

void KyScene::setFrame(int frame)
{
    // The product is formed in 64 bits and clamped: frame 20000000 at 160 ticks would be
    // 3200000000, beyond INT_MAX.
    setTime(static_cast<KyTime>(std::clamp<qint64>(qint64(frame) * m_timeStep, INT_MIN, INT_MAX)));
}

KyError KyScene::setTimeStep(KyTime step)
{
    // getFrame divides by the step, so zero must never get in.
    if (step < 1)
        return KY_ILLEGAL_ARGUMENT_ERROR;
    m_timeStep = step;
    return KY_NO_ERROR;
}

KyError KyScene::setPlayRange(KyTime start, KyTime end)
{
    if (end < start)
        return KY_ILLEGAL_ARGUMENT_ERROR;
    m_playRange = KyTimeRange(start, end);
    return KY_NO_ERROR;
}

void KyScene::setDebugPoints(int id, const QColor& color, const KyPnt3* points, int count, const KyMatrix3& transform,
                             const KyTimeRange& range)
{
    replaceDebugGeometry(m_debugPoints, {id, color, 1, {}, transform, range}, points, count);
}

void KyScene::setDebugLines(int id, float width, const QColor& color, const KyPnt3* points, int count,
                            const KyMatrix3& transform, const KyTimeRange& range)
{
    replaceDebugGeometry(m_debugLines, {id, color, width, {}, transform, range}, points, count);
}
