/*
 * Saves the control maps of one surface as PNG files and notes where each went. For each used map
 * it finds the image by name, builds a file name from escaped parts, checks the size, and flips
 * and saves the picture. A path is filled in after a successful save, so an empty path afterwards
 * means that no file was written.
 */
#include "hairconvert/ControlMapImages.h"

#include "common/Log.h"
#include "hairbuilder/HBParameters.h"
#include "kycore/base/KyFileIO.h"

#include <QImage>

#include <cstring>

QString controlMapNamePart(const QString& text)
{
    constexpr QChar escape = '%';
    QString part;
    part.reserve(text.size());
    // "a/b" becomes "a%2Fb". Because "%" is escaped as well, a text that already reads "a%2Fb"
    // becomes "a%252Fb" and stays distinct.
    for (const QChar character : text) {
        // Every control character is below 256, so two digits always do.
        if (character == '/' || character == '\\' || character == escape ||
            character.category() == QChar::Other_Control)
            part += escape + QString("%1").arg(character.unicode(), 2, 16, QChar('0')).toUpper();
        else
            part += character;
    }
    return part;
}

void writeControlMapImages(const QString& textureFolder, const QString& imageMenuId, UsedMapTable& usedMaps,
                           std::size_t surfaceIndex, const HBParameters& parameters, const HBMesh& surface,
                           const TextureNameTable& textureNames)
{
    const QString surfaceName = controlMapNamePart(QString::fromStdString(surface.name));
    const QString menuId = controlMapNamePart(imageMenuId);
    for (auto& [name, path] : usedMaps) {
        path.clear();
        const HBMapImageList* images = parameters.findMap(name);
        if (!images || surfaceIndex >= images->size())
            continue;
        const auto textureName = textureNames.find(name);
        const QString label =
            controlMapNamePart(QString::fromStdString(textureName != textureNames.end() ? textureName->second : name));
        const HBMapImage* image = (*images)[surfaceIndex].get();
        if (!image || image->pixels.empty())
            continue;
        const int side = int(image->size);

        if (!KyFileIO::pathExists(textureFolder, true)) {
            KY_LOG("Convert Filamor Hair failed to create path : " + textureFolder);
            continue;
        }
        // All four texts go into one call, which fills the places in a single pass. With chained
        // calls, the "%2" of an escaped "%2F" would be taken for a place to fill.
        const QString file = QString("%1/%2 %3 [%4].png").arg(textureFolder, surfaceName, menuId, label);
        QImage picture(side, side, QImage::Format_RGBA8888);
        // Four bytes a pixel leave no padding between rows, so a side of 512 needs exactly 1048576
        // bytes. The copy below depends on this match.
        if (picture.isNull() || std::size_t(picture.sizeInBytes()) != image->pixels.size()) {
            KY_LOG("Convert Filamor Hair image size mis-match for: " + file);
            continue;
        }
        // The bytes are red, green, blue, alpha from the bottom row up; unpremultiplied, so alpha 0 keeps its colour.
        std::memcpy(picture.bits(), image->pixels.data(), image->pixels.size());
        if (!picture.mirrored(false, true).save(file, "png", -1)) {
            KY_LOG("Convert Filamor Hair failed to write texture to : " + file);
            continue;
        }
        path = file;
    }
}
