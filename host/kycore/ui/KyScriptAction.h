#pragma once

#include "kycore/ui/KyAction.h"

#include <QVariantList>

/// An action that runs a script, which finds the arguments in `args`. A relative path starts at the application's
/// `share` folder. A script that is missing or fails is reported in a message box.
class KyScriptAction : public KyAction
{
    Q_OBJECT

public:
    KyScriptAction(const QString& text, const QString& description, bool checkable, QString scriptPath,
                   QVariantList arguments);

public slots:
    void executeAction() override;
    QString getScriptPath() const { return m_scriptPath; }

private:
    QString m_scriptPath;
    QVariantList m_arguments;
};
