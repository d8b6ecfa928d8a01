#pragma once

#include <QByteArray>

/// Hair files as the strand loader reads them, made in memory.
namespace HairFiles {

/// The bytes of each value in turn, as the file holds them.
template <class... Values>
QByteArray bytesOf(Values... values)
{
    QByteArray bytes;
    (bytes.append(reinterpret_cast<const char*>(&values), sizeof(values)), ...);
    return bytes;
}

/// Strands of four points; point k of strand s is (s, k, 0), and the strand's texture coordinates are (s, 0.5).
inline QByteArray hairFile(int strands)
{
    QByteArray file = bytesOf(4.0f, strands, 4, 160 + strands * 8, 160).leftJustified(160, '\0');
    for (int s = 0; s < strands; ++s)
        file += bytesOf(float(s), 0.5f);
    for (int s = 0; s < strands; ++s)
        for (int k = 0; k < 4; ++k)
            file += bytesOf(float(s), float(k), 0.0f, k < 2 ? 0.0f : 1.0f);
    return file;
}

} // namespace HairFiles
