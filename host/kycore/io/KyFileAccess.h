#pragma once

#include <QString>

#include <functional>

class QFile;
class QIODevice;

/// Opens the file for reading, or throws KyIOError. Data is read only from a regular file: a pipe or a device such as
/// /dev/zero could block the reader or never end. A script's program may also come from a pipe, as from `<(...)`.
void kyOpenForReading(QFile& file, bool mayBePipe = false);

/// Lets `write` fill the file, which takes the place of an existing one only once all of it is on the disk.
/// A path that exists and is not a regular file is refused: a pipe without a reader would block the writer.
/// Throws KyIOError.
void kyReplaceFile(const QString& path, const std::function<void(QIODevice&)>& write);
