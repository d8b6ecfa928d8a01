/*
 * Runs a script file when the action is triggered, and shows its error, if any, in a warning box.
 */
#include "kycore/ui/KyScriptAction.h"

#include "kycore/scene/KyApp.h"
#include "kycore/script/KyHost.h"
#include "kycore/script/KyScriptEngine.h"

#include <QDir>
#include <QMessageBox>

KyScriptAction::KyScriptAction(const QString& text, const QString& description, bool checkable, QString scriptPath,
                               QVariantList arguments)
    : KyAction(text, description), m_scriptPath(std::move(scriptPath)), m_arguments(std::move(arguments))
{
    setCheckable(checkable);
}

void KyScriptAction::executeAction()
{
    // A new engine for each run, so the engine object is not carried over from one trigger to the
    // next.
    KyScriptEngine engine(m_arguments);
    // `filePath` returns an absolute path unchanged.
    engine.runFile(QDir(KyHost::installedPath("share")).filePath(m_scriptPath));
    if (!engine.getError().isEmpty())
        QMessageBox::warning(kyApp->getDialogParent(), tr("Script Error"), engine.getError());
}
