/*
 * Takes a simulation from a list of nodes to its result. The entry with settings alone first
 * derives the nodes' own maps, then joins the other entry, which readies the device and kernels,
 * checks the settings, sets up a context and runs it. The order matters because the set-up erases
 * stored frames: whatever can be refused or cancelled beforehand is handled before it. Failures
 * found here are logged where a cause is known and announced by a signal, while the user's own
 * cancelling is returned without one. Exceptions end in both entries as an ordinary failure.
 */
#include "common/Log.h"
#include "common/Version.h"
#include "engine/EngineData.h"
#include "engine/SettingsMaps.h"
#include "engine/SimulationContext.h"
#include "kycore/base/KyAppSettings.h"
#include "kycore/scene/KyApp.h"
#include "model/SceneConstants.h"
#include "opencl/OpenCLErrors.h"

#include <QMessageBox>

using namespace KyMobrixSimulation;
using KyMobrixConstants::featureName;

namespace {

bool userAgreesToCompile(const QString& deviceName)
{
    const QString question =
        KyMobrixEngine::tr("It appears that the %1 kernels on your computer for \"%2\" have not been compiled or have "
                           "changed and need to be recompiled. This process can take several minutes to complete.\n\n"
                           "Would you like to continue?")
            .arg(featureName, deviceName);
    // No is the default button, so confirming the dialog without choosing does not start a long
    // compilation.
    return QMessageBox::question(kyApp->getDialogParent(), featureName, question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

QString unknownErrorText()
{
    return KyMobrixEngine::tr("Unknown simulation error, see log for details.");
}

/// A failure's text for the user: what the run could not do, then the cause where a step knows it (the object, the
/// fault, the device's error).
QString withCause(const QString& text, const QString& cause)
{
    return cause.isEmpty() ? text : text + ' ' + cause;
}

/// Takes the context through its set-up. The text for the user if that fails, else empty.
QString setUp(SimulationContext& context, const QList<KyNode*>& nodes, const QVariantList& nodeSettings,
              const QVariantMap& simulationSettings)
{
    const KyError gathered = context.initObjects(nodes, nodeSettings);
    // Handled first, because having nothing to simulate has its own text with hints drawn from the
    // node counts.
    if (gathered == KY_NOTHING_TO_DO_ERROR) {
        KY_LOG("No objects to simulate.");
        return noObjectsText(simulationSettings);
    }
    // Looked at before the error code, so that the context's own words reach the user and are not
    // replaced by the unknown error text.
    if (!context.refusal().isEmpty()) {
        KY_LOG(context.refusal());
        return context.refusal();
    }
    if (gathered != KY_NO_ERROR)
        return withCause(unknownErrorText(), context.failure());
    // The steps build on each other and stop at the first failure: objects, then volumes if there
    // are any, then collisions.
    if (!context.prepareObjects())
        return withCause(KyMobrixEngine::tr("Error preparing objects to simulate."), context.failure());
    if (context.hasVolumes() && !context.prepareVolumes())
        return withCause(KyMobrixEngine::tr("Error preparing volumetric objects."), context.failure());
    if (!context.prepareCollisions())
        return withCause(KyMobrixEngine::tr("Error preparing objects to simulate and collide."), context.failure());
    return {};
}

} // namespace

KyError KyMobrixEngine::fail(const QString& message)
{
    // Returns the error code as well, so a caller can announce and leave in one statement.
    emit simulationError(message);
    return KY_OPERATION_FAILED_ERROR;
}

KyError KyMobrixEngine::prepareKernels()
{
    // Refreshed first, so that the active device is looked up among those present now. When it is
    // not found, the record has a null handle, which the next test catches.
    m_data->refreshDevices();
    const KyOpenCLDeviceData& device = m_data->findDevice(m_data->activeDeviceGuid);
    if (!device.device()) {
        KY_LOG("could not find a valid device");
        return fail(tr("Could not find a valid OpenCL device."));
    }

    const QString version = pluginVersion.toString();
    const QString versionKey = "DeviceVersion-" + device.guid.toString();
    KyAppSettings appSettings(featureName);
    // The stored value is the plugin version that last got its kernels ready on this device, so a
    // new plugin version or another device counts as not compiled.
    const bool compiledBefore = appSettings.getStringValue(versionKey) == version;
    // With prompts switched off the compilation goes ahead unasked.
    if (!compiledBefore && kyApp->showPrompts() && !userAgreesToCompile(device.deviceName))
        return KY_USER_CANCELLED_ERROR;

    // Has to succeed before runSimulation dereferences the factory.
    if (!m_data->getKernelFactory()) {
        KY_LOG("Error initializing OpenCL!");
        return fail(tr("Error initializing OpenCL kernels."));
    }
    // Written only once the kernels are ready; after a failed or declined attempt the question
    // therefore comes up again.
    if (!compiledBefore)
        appSettings.setStringValue(versionKey, version);
    return KY_NO_ERROR;
}

// The settings are taken by value because gathering the nodes writes its counts into them, which
// the caller's map must not show.
KyError KyMobrixEngine::simulateWithSettings(const QList<KyNode*>& nodes, QVariantMap simulationSettings)
try {
    QList<KyNode*> participants;
    QVariantList nodeSettings;
    getNodeSimulationSettings(nodes, participants, nodeSettings, simulationSettings);
    return runSimulation(participants, nodeSettings, simulationSettings);
} catch (...) {
    KY_LOG(describeCurrentException());
    return fail(unknownErrorText());
}

KyError KyMobrixEngine::runSimulation(const QList<KyNode*>& nodes, const QVariantList& nodeSettings,
                                      const QVariantMap& simulationSettings)
try {
    // Nodes and maps are paired by index from here on, so unequal lengths would join settings to
    // the wrong node or read past the end.
    if (nodes.size() != nodeSettings.size()) {
        KY_LOG(mismatchedSettingsMessage);
        return fail(tr("Nodes and their settings are mismatched."));
    }
    if (const KyError error = prepareKernels(); error != KY_NO_ERROR)
        return error;

    // Before the set-up, which erases the stored frames.
    const SimulationSettings settings(simulationSettings);
    // The raw map is judged first, since a value of the wrong type may look harmless after
    // conversion; the converted settings are checked only if the map passes.
    QString fault = findMapFault(simulationSettings);
    if (fault.isEmpty())
        fault = findSettingsFault(settings);
    if (!fault.isEmpty()) {
        KY_LOG(invalidSettingsText(fault));
        return fail(invalidSettingsText(fault));
    }

    // Whoever hears of a failure may change the scene or start another run, so the context goes first.
    QString failure;
    // Starts as a failure, so a set-up that gives a text needs no code of its own.
    KyError result = KY_OPERATION_FAILED_ERROR;
    {
        SimulationContext context(*m_data->kernelFactory, settings);
        failure = setUp(context, nodes, nodeSettings, simulationSettings);
        // Only the starting collisions are wanted, so no frames are simulated and the result goes
        // straight to the caller.
        if (failure.isEmpty() && settings.selectStartingCollision)
            return context.selectStartingCollisions();
        if (failure.isEmpty()) {
            result = context.simulate();
            // Built even after success, because the cause must be fetched while the context still
            // exists; it is used only if the result is a failure.
            failure = withCause(tr("Error during simulation. See log for more details."), context.failure());
        }
    }
    // Cancelling is a decision and not an error, so it raises no message.
    if (result != KY_NO_ERROR && result != KY_USER_CANCELLED_ERROR)
        fail(failure);
    return result;
} catch (...) {
    KY_LOG(describeCurrentException());
    return fail(unknownErrorText());
}
