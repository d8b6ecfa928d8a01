/*
 * Turns four menu entries into one shared clearing routine. Each concrete constructor hands the
 * base its own meta-object, its texts, a scope and a choice about frozen modifiers. The base keeps
 * the last two, and executeAction reads them when the action runs: it gathers nodes, passes them
 * to clearNodes and warns if the count comes back as zero.
 */
#include "engine/ClearActions.h"

#include "kycore/scene/KyScene.h"
#include "model/SceneConstants.h"

KyClearMobrixSimAction::KyClearMobrixSimAction(const QMetaObject& actionClass, const QString& text,
                                               const QString& description, Scope scope, FrozenModifiers frozen)
    : KyMobrixAction(text, description.arg(KyMobrixConstants::featureName)), m_scope(scope), m_frozen(frozen)
{
    // The class arrives as an argument because a virtual metaObject() call in this constructor
    // would still name the base: the derived part does not exist yet.
    setObjectName(actionClass.className());
}

void KyClearMobrixSimAction::executeAction()
{
    // Each visit clears: a figure reached through several of its bones is cleared once for each.
    QList<KyNode*> nodes;
    for (KyNode* node : m_scope == Scope::AllNodes ? kyScene->getNodeList() : kyScene->getSelectedNodeList()) {
        if (KyNode* subject = subjectOf(node))
            nodes.append(subject);
    }
    // The count is of modifiers, not nodes, so a scope full of nodes without a simulation
    // modifier, or with only frozen ones under Skip, warns as well.
    if (clearNodes(nodes, m_frozen) < 1)
        warnNothingToClear(text(), tr("No objects to clear %1 simulation data from."));
}

KyClearMobrixSimAllAction::KyClearMobrixSimAllAction()
    : KyClearMobrixSimAction(staticMetaObject, tr("Clear All Objects"),
                             tr("Clears any %1 simulation engine data from all objects in the scene."), Scope::AllNodes,
                             FrozenModifiers::Clear)
{}

KyClearMobrixSimNonFrozenAllAction::KyClearMobrixSimNonFrozenAllAction()
    : KyClearMobrixSimAction(staticMetaObject, tr("Clear All Non-Frozen Objects"),
                             tr("Clears any %1 simulation engine data from all non-frozen objects in the scene."),
                             Scope::AllNodes, FrozenModifiers::Skip)
{}

KyClearMobrixSimOnSelectedAction::KyClearMobrixSimOnSelectedAction()
    : KyClearMobrixSimAction(staticMetaObject, tr("Clear Selected Objects"),
                             tr("Clears any %1 simulation engine data from selected objects in the scene."),
                             Scope::SelectedNodes, FrozenModifiers::Clear)
{}

KyClearMobrixSimOnNonFrozenSelectedAction::KyClearMobrixSimOnNonFrozenSelectedAction()
    : KyClearMobrixSimAction(staticMetaObject, tr("Clear Selected, Non-Frozen, Objects"),
                             tr("Clears any %1 simulation engine data from selected objects in the scene."),
                             Scope::SelectedNodes, FrozenModifiers::Skip)
{}
