#pragma once

#include <QString>

#include <functional>

class QFile;
class QIODevice;

/// Opens the file for reading, or throws KyIOError.
void kyOpenForReading(QFile& file);

/// Lets `write` fill the file, which takes the place of an existing one only once all of it is on the disk.
/// A device or a pipe is written in place. Throws KyIOError.
void kyReplaceFile(const QString& path, const std::function<void(QIODevice&)>& write);
