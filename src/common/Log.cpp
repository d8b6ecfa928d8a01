/*
 * Sends messages, prefixed with file and line, to Qt's warnings as plain data, so percent signs
 * survive.
 */
#include "common/Log.h"

void logMessage(const char* file, unsigned int line, const QString& message)
{
    const QString text = QString("%1(%2): %3").arg(QString::fromLatin1(file), QString::number(line), message);
    qWarning("%s", text.toUtf8().constData());
}
