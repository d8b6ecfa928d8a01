/*
 * Holds what the menu actions share: finding the subjects of a selection, editing them one after
 * another and warning the user. addModifierSlot puts these together. It filters the selection, has
 * the engine edit each node that is left and shows at most one warning, either for an empty
 * selection or for failed edits.
 */
#include "model/KyMobrixAction.h"

#include "kycore/base/KyProgress.h"
#include "kycore/scene/KyApp.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyFigure.h"
#include "kycore/scene/KyScene.h"
#include "model/EngineCall.h"
#include "model/KyMobrixModifier.h"
#include "model/SceneConstants.h"

#include <QMessageBox>

using KyMobrixConstants::featureName;

KyMobrixAction::KyMobrixAction(const QString& text, const QString& description) : KyAction(text, description) {}

QString KyMobrixAction::getActionGroup() const
{
    return tr("%1 Simulation").arg(featureName);
}

QString KyMobrixAction::getDefaultMenuPath() const
{
    return QString("KySimulationSettingsPane::%1").arg(featureName);
}

QStringList KyMobrixAction::getDefaultMenuPaths() const
{
    return {getDefaultMenuPath(), tr("&Edit/Object/Geometry"), tr("&Edit/Figure/Geometry")};
}

KyNode* KyMobrixAction::subjectOf(KyNode* node)
{
    // The cast of a null node gives null, so such a node is returned as it came.
    return qobject_cast<KyBone*>(node) ? node->getSkeleton() : node;
}

QList<KyNode*> KyMobrixAction::selectedSubjects(const std::function<bool(KyNode*)>& accepts)
{
    QList<KyNode*> subjects;
    for (KyNode* selected : kyScene->getSelectedNodeList()) {
        KyNode* subject = subjectOf(selected);
        // Two selected bones of one figure lead to the same skeleton, which is listed once. The
        // null test comes first, so `accepts` is never called with null.
        if (subject && !subjects.contains(subject) && accepts(subject))
            subjects.append(subject);
    }
    return subjects;
}

bool KyMobrixAction::editEach(const QList<KyNode*>& nodes, const QString& progressText,
                              const std::function<bool(KyNode*)>& edit)
{
    KyProgress progress(progressText, nodes.size(), false, true);
    bool succeeded = true;
    for (KyNode* node : nodes) {
        // Unlike a short-circuiting &&, this calls `edit` even after a failure, so one bad node
        // does not keep the rest from being edited.
        succeeded &= edit(node);
        progress.step();
    }
    return succeeded;
}

void KyMobrixAction::warn(const QString& title, const QString& text)
{
    QMessageBox::warning(kyApp->getDialogParent(), title, text, QMessageBox::Ok);
}

void KyMobrixAction::addModifierSlot(int objType, bool addHair)
{
    // A node needs a facet shape as its current shape, and with addHair it must be a figure too. A
    // selected bone has by then been replaced by its skeleton.
    const QList<KyNode*> nodes = selectedSubjects([addHair](KyNode* node) {
        return (!addHair || qobject_cast<KyFigure*>(node)) &&
               qobject_cast<KyFacetShape*>(KyShape::getCurrentShapeForNode(node));
    });
    if (nodes.isEmpty()) {
        warn(tr("Selection Error"),
             addHair ? tr("You must select one or more figures in the scene with geometry to continue.")
                     : tr("You must select one or more objects in the scene with geometry to continue."));
        return;
    }

    const auto type = KyMobrixModifier::SimulationObjectType(objType);
    const auto add = [&](KyNode* node) {
        // Counts as done when no hair is wanted, so that the result then depends on the simulation
        // modifier alone.
        const bool hairAdded = !addHair || callMobrixEngine("addHairModifiers", node);
        // The call stands left of the &&, so the modifier is added even if the hair modifiers
        // failed; the node is still reported as failed.
        return callMobrixEngine("addModifier", node, Q_ARG(KyMobrixModifier::SimulationObjectType, type)) && hairAdded;
    };
    if (!editEach(nodes, QString("Adding %1 modifier(s) and surface simulation setting(s)...").arg(featureName), add)) {
        warn(tr("%1 Error").arg(featureName),
             tr("An error occured while attempting to add a %1 modifier and/or surface simulation setting(s). See the "
                "log for details.")
                 .arg(featureName));
    }
}
