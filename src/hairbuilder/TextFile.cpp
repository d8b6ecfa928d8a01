/*
 * Reads whole text files through Qt and splits strings at any of a set of separator characters.
 */
#include "hairbuilder/TextFile.h"

#include <QFile>
#include <QFileInfo>

std::optional<std::string> HB::readTextFile(const std::string& path)
{
    QFile file(QFile::decodeName(path.c_str()));
    // A pipe or a device could block the read or never end.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QByteArray text = file.readAll();
    // readAll returns what it got before a failure, so an incomplete text shows up here alone.
    if (file.error() != QFile::NoError)
        return std::nullopt;
    return text.toStdString();
}

void HB::splitString(const std::string& text, std::vector<std::string>& out, const std::string& separators)
{
    for (std::size_t start = text.find_first_not_of(separators); start != std::string::npos;) {
        const std::size_t end = text.find_first_of(separators, start);
        // In the last piece end is npos, and substr stops at the end of the text.
        out.push_back(text.substr(start, end - start));
        start = text.find_first_not_of(separators, end);
    }
}
