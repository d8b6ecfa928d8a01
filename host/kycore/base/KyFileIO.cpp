/*
 * Answers questions about paths through QFileInfo and QDir; only pathExists looks at the disk.
 */
#include "kycore/base/KyFileIO.h"

#include <QDir>
#include <QFileInfo>

namespace KyFileIO {

QString getBaseFileName(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

QString getShortFileName(const QString& path)
{
    // cleanPath drops a trailing separator, without which "a/b/" would give an empty name instead
    // of "b".
    return QFileInfo(QDir::cleanPath(path)).fileName();
}

QString getFilePath(const QString& path)
{
    return QFileInfo(path).path();
}

bool pathExists(const QString& folder, bool create)
{
    return QFileInfo(folder).isDir() || (create && QDir().mkpath(folder));
}

} // namespace KyFileIO
