#pragma once

// What the fuzz targets share. Each target defines LLVMFuzzerTestOneInput; libFuzzer drives it in the sanitized clang
// build, and Driver.cpp runs it over the kept cases everywhere else.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace Fuzz {

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), int(size));
}

/// Writes the input to a file of that name in a folder of this process, for readers that take a path, and returns
/// its path.
inline QString writeInput(const std::uint8_t* data, std::size_t size, const QString& fileName)
{
    static const QString folder = [] {
        QString path = QDir::temp().filePath(QStringLiteral("kyfuzz-%1").arg(QCoreApplication::applicationPid()));
        QDir().mkpath(path);
        return path;
    }();
    QString path = folder + '/' + fileName;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace Fuzz
