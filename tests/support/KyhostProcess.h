#pragma once

#include <QMap>
#include <QStringList>

#include <string>

class QProcess;

struct KyhostResult {
    int exitCode = -1; ///< Stays -1 after a crash or a time-out.
    std::string out;
    std::string err;
};

/// Runs kyhost to its end. It shares the test program's settings and caches, unless `variables` say otherwise.
KyhostResult runKyhost(const QStringList& arguments, const QMap<QString, QString>& variables = {});

/// The two halves of `runKyhost`, for a test that acts in between.
void startKyhost(QProcess& process, const QStringList& arguments, const QMap<QString, QString>& variables = {});
KyhostResult finishKyhost(QProcess& process);

/// The path of a file of the source tree.
QString sourcePath(const QString& relativePath);
