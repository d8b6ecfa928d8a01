#pragma once

#include <QString>

namespace KyFileIO {

/// The file's name without its folder and its last extension.
QString getBaseFileName(const QString& path);
/// The last component of a path; a trailing separator does not count.
QString getShortFileName(const QString& path);
/// The folder that holds the file.
QString getFilePath(const QString& path);
/// Whether the folder exists, after making its missing levels if `create` is set.
bool pathExists(const QString& folder, bool create = false);

} // namespace KyFileIO
