// The engine's command to clear simulated frames.

#include "engine/ClearSimulation.h"
#include "engine/KyMobrixEngine.h"
#include "kycore/scene/KyApp.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyScene.h"
#include "kycore/ui/KyBasicDialog.h"
#include "model/SceneConstants.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>

#include <algorithm>
#include <optional>

namespace {

struct Scope {
    bool selectedOnly;
    FrozenModifiers frozen;
};

// Runs a modal dialog with one combo box and maps the chosen row back to a scope; nullopt when the
// dialog is dismissed.
std::optional<Scope> askForScope(const QString& title)
{
    using Engine = KyMobrixEngine;
    // The order of rows links the list shown to the scope returned: the combo box is filled in
    // this order and its index is used on this array. Row 1, for instance, gives all nodes with
    // the frozen ones skipped.
    const std::pair<QString, Scope> choices[] = {
        {Engine::tr("All Objects in the Scene"), {false, FrozenModifiers::Clear}},
        {Engine::tr("All Non-Frozen Objects in the Scene"), {false, FrozenModifiers::Skip}},
        {Engine::tr("All Selected Objects in the Scene"), {true, FrozenModifiers::Clear}},
        {Engine::tr("All Selected, Non-Frozen, Objects in the Scene"), {true, FrozenModifiers::Skip}},
    };

    KyBasicDialog dialog(kyApp->getDialogParent(), "KyMobrixClearSimulationDlg");
    dialog.setWindowTitle(title);
    auto* message = new QLabel(Engine::tr("Clear %1 simulation data from:").arg(KyMobrixConstants::featureName));
    message->setObjectName("KyMobrixClearSimulationDlgMessageLbl");
    dialog.addWidget(message);
    auto* options = new QComboBox;
    options->setObjectName("KyMobrixClearSimulationDlgOptionCmb");
    for (const auto& choice : choices)
        options->addItem(choice.first);
    dialog.addWidget(options);
    dialog.setFixedSize(dialog.minimumSizeHint());

    // A combo box without a current row reports -1, which must not be used as an array index.
    if (dialog.exec() != QDialog::Accepted || options->currentIndex() < 0)
        return std::nullopt;
    return choices[options->currentIndex()].second;
}

/// Shift limits the scope to the selection and Alt spares frozen objects; Control asks. Nothing when the user cancels.
std::optional<Scope> chooseScope(const QString& title)
{
    const Qt::KeyboardModifiers keys = QApplication::keyboardModifiers();
    // With prompts off Control is ignored and the other keys decide, so Control with Shift then
    // clears the selection without asking.
    if (keys.testFlag(Qt::ControlModifier) && kyApp->showPrompts())
        return askForScope(title);
    return Scope{keys.testFlag(Qt::ShiftModifier),
                 keys.testFlag(Qt::AltModifier) ? FrozenModifiers::Skip : FrozenModifiers::Clear};
}

} // namespace

// Returns KY_NO_ERROR on every path, so the result does not tell a caller whether something was
// cleared.
KyError KyMobrixEngine::clearSimulation()
{
    const QString title = tr("Clear Simulation Data");
    const QList<KyNode*>& nodes = kyScene->getNodeList();
    int cleared = 0;
    // If no node has an object, the user is not asked for a scope; the count stays 0 and the
    // warning below follows.
    if (std::any_of(nodes.begin(), nodes.end(), [](const KyNode* node) { return node->getObject(); })) {
        const std::optional<Scope> scope = chooseScope(title);
        // Cancelling counts as success and skips the warning, which would otherwise appear because
        // nothing was cleared.
        if (!scope)
            return KY_NO_ERROR;
        cleared = clearNodes(scope->selectedOnly ? kyScene->getSelectedNodeList() : nodes, scope->frozen);
    }
    if (cleared == 0)
        warnNothingToClear(title, tr("No objects to clear %1 simulation data from."));
    return KY_NO_ERROR;
}
