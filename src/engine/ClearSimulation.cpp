/*
 * Clears the simulation modifiers found on a list of nodes and words the warning for when there
 * were none. Callers link the two through the returned count.
 */
#include "engine/ClearSimulation.h"

#include "kycore/scene/KyApp.h"
#include "model/KyMobrixModifier.h"
#include "model/SceneConstants.h"

#include <QMessageBox>

int clearNodes(const QList<KyNode*>& nodes, FrozenModifiers frozen)
{
    int cleared = 0;
    for (const KyNode* node : nodes) {
        KyMobrixModifier* modifier = KyMobrixModifier::findOn(node);
        if (!modifier || (frozen == FrozenModifiers::Skip && modifier->getFreezeSimulation()))
            continue;
        modifier->clearSimulationData();
        // A node that is listed twice is cleared and counted twice; a frozen one counts only under
        // Clear.
        ++cleared;
    }
    return cleared;
}

void warnNothingToClear(const QString& title, const QString& text)
{
    if (kyApp->showPrompts())
        QMessageBox::warning(kyApp->getDialogParent(), title, text.arg(KyMobrixConstants::featureName),
                             QMessageBox::Ok);
}
