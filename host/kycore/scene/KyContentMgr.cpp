/*
 * Keeps pairs of type and folder in the order they were added, and finds the folder of a type that
 * holds a path. Folders and paths are cleaned in the same way, which lets them be compared as
 * plain text.
 */
#include "kycore/scene/KyContentMgr.h"

#include <QDir>

void KyContentMgr::addMappedDirectory(int type, const QString& folder)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    if (!m_directories.contains({type, clean}))
        m_directories.append({type, clean});
}

void KyContentMgr::clearMappedDirectories(int type)
{
    m_directories.erase(std::remove_if(m_directories.begin(), m_directories.end(),
                                       [type](const auto& entry) { return entry.first == type; }),
                        m_directories.end());
}

QStringList KyContentMgr::getMappedDirectories(int type) const
{
    QStringList folders;
    for (const auto& [entryType, folder] : m_directories) {
        if (entryType == type)
            folders.append(folder);
    }
    return folders;
}

QString KyContentMgr::getMappedPath(int type, const QString& path, bool relative) const
{
    if (path.isEmpty())
        return {};
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // The first match in order of adding wins, even if a later folder lies deeper. With /lib
    // mapped, /lib/a/b gives /lib, or a/b when relative; /library/b gives an empty string.
    for (const QString& folder : getMappedDirectories(type)) {
        // A folder holds the paths below it, not those that merely start with its name.
        if (clean == folder || clean.startsWith(folder == "/" ? folder : folder + '/'))
            return relative ? QDir(folder).relativeFilePath(clean) : folder;
    }
    return {};
}
