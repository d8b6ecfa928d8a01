#pragma once

#include <QString>

#include <ostream>

// Lets GoogleTest show Qt's texts as texts.

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
