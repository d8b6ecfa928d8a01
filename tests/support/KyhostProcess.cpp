/*
 * Runs the kyhost program as a child process and gathers its exit code and output. The caller owns
 * the QProcess between the start and finish halves, while runKyhost() keeps one of its own for the
 * whole run.
 */
#include "support/KyhostProcess.h"

#include "kycore/script/KyHost.h"

#include <QDir>
#include <QProcess>

KyhostResult runKyhost(const QStringList& arguments, const QMap<QString, QString>& variables)
{
    QProcess process;
    startKyhost(process, arguments, variables);
    // After a time-out the child still runs; the QProcess destructor then kills it on return.
    return finishKyhost(process);
}

void startKyhost(QProcess& process, const QStringList& arguments, const QMap<QString, QString>& variables)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Inserting replaces an inherited variable of the same name, so the caller's values win.
    for (auto variable = variables.begin(); variable != variables.end(); ++variable)
        environment.insert(variable.key(), variable.value());
    process.setProcessEnvironment(environment);
    process.start(KyHost::installedPath("bin/kyhost"), arguments);
}

KyhostResult finishKyhost(QProcess& process)
{
    // Long enough to compile every kernel on a busy machine.
    constexpr int timeoutMilliseconds = 10 * 60 * 1000;
    process.waitForFinished(timeoutMilliseconds);
    KyhostResult result;
    // A process that failed to start also counts as not running with a normal exit, so without the
    // error check its exit code of 0 would look like success.
    if (process.state() == QProcess::NotRunning && process.error() != QProcess::FailedToStart &&
        process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

QString sourcePath(const QString& relativePath)
{
    return QDir(KY_SOURCE_DIR).filePath(relativePath);
}
