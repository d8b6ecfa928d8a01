/*
 * Runs the engine's search for starting collisions and turns its result code into a message for
 * the user. Errors that the engine emits during the run are gathered in `m_errors` and shown
 * together once it is over.
 */
#include "engine/KySelectMobrixStartingCollisionVerticesAction.h"

#include "engine/KyMobrixEngine.h"
#include "kycore/scene/KyApp.h"
#include "model/SceneConstants.h"

#include <QMessageBox>

KySelectMobrixStartingCollisionVerticesAction::KySelectMobrixStartingCollisionVerticesAction()
    : KyMobrixAction(tr("Select %1 Starting Collision Vertices").arg(KyMobrixConstants::featureName),
                     tr("Adds vertices that collide at the beginning of the simulation to the selected mesh vertices"))
{
    setObjectName(staticMetaObject.className());
}

void KySelectMobrixStartingCollisionVerticesAction::executeAction()
{
    KyMobrixEngine* engine = findMobrixEngine();
    if (!engine)
        return;

    // Connected for this one call, so errors from runs started elsewhere are not gathered.
    const auto listening = connect(engine, &KySimulationEngine::simulationError, this,
                                   &KySelectMobrixStartingCollisionVerticesAction::handleSimulationError);
    const KyError result = engine->selectStartingCollided();
    disconnect(listening);
    // Takes the messages and leaves the member empty, so the next run does not repeat them.
    const QStringList errors = std::exchange(m_errors, {});

    // Finding nothing has a code of its own and is reported as an answer, not as an error.
    if (result == KY_NOT_FOUND_ERROR) {
        QMessageBox::information(kyApp->getDialogParent(), tr("No Collision"), tr("No collisions found."));
    } else if (result == KY_NO_ERROR) {
        QMessageBox::information(
            kyApp->getDialogParent(), tr("Vertex Selection Changed"),
            tr("Geometry starts in a collided state. Vertices involved in edge/face collision have been added to the "
               "selection. Switch to the Geometry Editor Tool, Vertex Selection mode, to view the selected vertices."));
    } else if (!errors.isEmpty() && kyApp->showPrompts()) {
        // Reached only for other failures that left a message, and only while the application
        // shows prompts.
        warn(tr("Simulation Error"), errors.join('\n'));
    }
}

void KySelectMobrixStartingCollisionVerticesAction::handleSimulationError(const QString& str)
{
    m_errors.append(str);
}
