#include "kycore/io/KyAssetFile.h"

#include <charconv>
#include <cmath>

QString KyAssetFile::numberText(double number)
{
    // Whole numbers as a person writes them, up to where a double holds every one.
    if (number == std::trunc(number) && std::fabs(number) < 1e15)
        return QString::number(static_cast<qint64>(number));
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, number);
    return QString::fromLatin1(text, int(end.ptr - text));
}
