#include "kycore/properties/KyTexture.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <map>
#include <memory>

namespace {
std::map<QString, std::unique_ptr<KyTexture>> texturesByPath;
}

KyTexture::KyTexture(const QString& filename) : KyBase(QFileInfo(filename).fileName()), m_filename(filename) {}

KyTexture* KyTexture::fromFile(const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    std::unique_ptr<KyTexture>& texture = texturesByPath[absolute];
    if (!texture)
        texture.reset(new KyTexture(absolute));
    return texture.get();
}

void KyTexture::releaseAll()
{
    texturesByPath.clear();
}

bool KyTexture::getImageData(QImage& image) const
{
    return image.load(m_filename);
}

KyLayeredTexture::KyLayeredTexture(const QString& name)
{
    setObjectName(name);
}

bool KyLayeredTexture::getImageData(QImage& image) const
{
    if (m_layers.isEmpty() || !image.load(m_layers.first()))
        return false;
    image.convertTo(QImage::Format_ARGB32);
    QPainter painter(&image);
    for (const QString& path : m_layers.mid(1)) {
        const QImage layer(path);
        if (layer.isNull())
            return false;
        painter.drawImage(image.rect(), layer);
    }
    return true;
}
