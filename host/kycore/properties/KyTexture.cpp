/*
 * Reads map images from disk and shares them for as long as someone uses them. fromFile() keeps
 * one texture per path, and getImage() returns the decoded image, reading it again when the file's
 * stamp has changed or no one holds the image any more. kyReadMapImage() checks the file, its size
 * and the memory before it decodes. A layered texture replaces only the reading and the stamp, so
 * it is cached in the same way.
 */
#include "kycore/properties/KyTexture.h"

#include "kycore/base/KyMemory.h"
#include "kycore/properties/KyImageSampler.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>

#include <map>
#include <new>

namespace {

// Owns the textures that fromFile() returns, until releaseAll() destroys them.
std::map<QString, std::unique_ptr<KyTexture>> texturesByPath;

/// The bytes a pixel takes in the widest form that a map passes through: 32-bit colour.
constexpr qint64 widestPixelBytes = 4;

/// Qt's reader says no more than "Unknown error" when it cannot decode what it has begun to.
QString causeOf(const QImageReader& reader)
{
    return reader.error() == QImageReader::UnknownError ? "it cannot be decoded" : reader.errorString();
}

/// What the samplers read: grey, or 32-bit colour with or without alpha. Alpha is kept for the layers.
QImage toSampledForm(QImage image)
{
    if (!KyImageSampler::readsAsItIs(image.format()))
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // An opaque image with only greys shrinks to one byte a pixel. One with alpha stays in colour
    // form, since Grayscale8 would lose the alpha.
    if (image.format() != QImage::Format_Grayscale8 && !image.hasAlphaChannel() && image.allGray())
        image.convertTo(QImage::Format_Grayscale8);
    return image;
}

/// "size:time" of the file, which changes when the file is written again.
QString stampOf(const QString& path)
{
    const QFileInfo info(path);
    return QString("%1:%2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

std::shared_ptr<const QImage> readLoggedMapImage(const QString& path)
{
    QString failure;
    std::shared_ptr<const QImage> image = kyReadMapImage(path, failure);
    if (!image)
        qWarning("Cannot read the map \"%s\": %s.", qUtf8Printable(path), qUtf8Printable(failure));
    return image;
}

} // namespace

std::shared_ptr<const QImage> kyReadMapImage(const QString& path, QString& failure)
{
    const auto refuse = [&failure](const QString& cause) {
        failure = cause;
        return nullptr;
    };
    const QFileInfo info(path);
    if (!info.exists())
        return refuse("the file does not exist");
    if (!info.isFile())
        return refuse("it is not a regular file");

    QImageReader reader(path);
    // The size is asked for before decoding, so that an image that is too large is refused before
    // its pixels take up memory.
    const QSize size = reader.size();
    if (!reader.canRead())
        return refuse(causeOf(reader));
    if (!size.isValid())
        return refuse("its size cannot be read before it is decoded");
    // Widened before multiplying, as 50000 x 50000 is more than an int holds.
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > KY_MAX_MAP_PIXELS)
        return refuse(QString("its %1 x %2 pixels are more than the %3 that a map may have")
                          .arg(size.width())
                          .arg(size.height())
                          .arg(KY_MAX_MAP_PIXELS));
    // Counts four bytes a pixel even for a grey image: 1024 x 1024 comes to 4194304 bytes, which
    // the shift by 20 turns into 4 MB.
    if (const qint64 bytes = pixels * widestPixelBytes; bytes > kyAvailableMemoryBytes())
        return refuse(QString("its %1 x %2 pixels need %3 MB, more than the memory left")
                          .arg(size.width())
                          .arg(size.height())
                          .arg(bytes >> 20));

    try {
        QImage image;
        if (!reader.read(&image))
            return refuse(causeOf(reader));
        return std::make_shared<const QImage>(toSampledForm(std::move(image)));
    } catch (const std::bad_alloc&) {
        // The check above is only an estimate, so an allocation that still fails becomes an
        // ordinary failure with a cause.
        return refuse("there is not enough memory");
    }
}

KyTexture::KyTexture(const QString& filename) : KyBase(QFileInfo(filename).fileName()), m_filename(filename) {}

KyTexture* KyTexture::fromFile(const QString& path)
{
    // The path is made absolute and cleaned, so "maps/../a.png" and "a.png" lead to the same
    // texture.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    std::unique_ptr<KyTexture>& texture = texturesByPath[absolute];
    if (!texture)
        texture.reset(new KyTexture(absolute));
    return texture.get();
}

void KyTexture::releaseAll()
{
    // Pointers from fromFile() are invalid after this; those held in a QPointer turn null.
    texturesByPath.clear();
}

std::shared_ptr<const QImage> KyTexture::getImage() const
{
    // The stamp is taken before the file is read. If the file is written meanwhile, the next call
    // finds another stamp and reads again.
    const QString stamp = fileStamp();
    if (std::shared_ptr<const QImage> image = m_image.lock(); image && stamp == m_imageStamp)
        return image;
    std::shared_ptr<const QImage> image = readImage();
    // This does not keep the image alive; the callers do. A failed read leaves null here, so the
    // next call tries again.
    m_image = image;
    m_imageStamp = stamp;
    return image;
}

bool KyTexture::getImageData(QImage& image) const
{
    const std::shared_ptr<const QImage> decoded = getImage();
    image = decoded ? *decoded : QImage();
    return decoded != nullptr;
}

std::shared_ptr<const QImage> KyTexture::readImage() const
{
    return readLoggedMapImage(m_filename);
}

QString KyTexture::fileStamp() const
{
    return stampOf(m_filename);
}

KyLayeredTexture::KyLayeredTexture(const QString& name)
{
    setObjectName(name);
}

std::shared_ptr<const QImage> KyLayeredTexture::readImage() const
{
    if (m_layers.isEmpty())
        return nullptr;
    const std::shared_ptr<const QImage> lowest = readLoggedMapImage(m_layers.first());
    if (!lowest)
        return nullptr;
    // The conversion to ARGB32 gives a separate image to paint on and room for alpha.
    QImage image = lowest->convertToFormat(QImage::Format_ARGB32);
    QPainter painter(&image);
    for (const QString& path : m_layers.mid(1)) {
        const std::shared_ptr<const QImage> layer = readLoggedMapImage(path);
        // One unreadable layer fails the whole texture, so no partial picture is returned.
        if (!layer)
            return nullptr;
        // Each layer is stretched to the size of the lowest one and painted over those before it.
        painter.drawImage(image.rect(), *layer);
    }
    // The painter must let go of the image before it is moved away.
    painter.end();
    return std::make_shared<const QImage>(toSampledForm(std::move(image)));
}

QString KyLayeredTexture::fileStamp() const
{
    QStringList stamps;
    for (const QString& path : m_layers)
        stamps += path + '=' + stampOf(path);
    return stamps.join('|');
}
