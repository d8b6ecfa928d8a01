#pragma once

#include "kycore/base/KyBase.h"
#include "kycore/base/KyRefCountedItem.h"

#include <QDateTime>
#include <QImage>
#include <QList>

#include <memory>

/// The most pixels that a map may have: 16384 x 16384. It keeps within 256 MB in grey, and within 1 GB in the 32-bit
/// colour that scaling passes through; a map is only ever sampled, so no finer one is needed.
constexpr qint64 KY_MAX_MAP_PIXELS = qint64(16384) * 16384;

/// Decodes a map's image file for sampling: grey when all of it is grey and opaque, else 32-bit colour. Null, with the
/// cause in `failure`, for a file that is missing, is no regular file (a pipe or a device, which could block or never
/// end), cannot be decoded, has more than KY_MAX_MAP_PIXELS, or would take more memory than is left.
std::shared_ptr<const QImage> kyReadMapImage(const QString& path, QString& failure);

/// An image file used as a map.
class KyTexture : public KyBase
{
    Q_OBJECT

public:
    /// The one texture of that file, which lives as long as the application. The file is not opened yet.
    static KyTexture* fromFile(const QString& path);
    /// Deletes the textures that `fromFile` made.
    static void releaseAll();

    /// The image as the file holds it now, decoded once for all who hold it: while any setting's sampler keeps it, a
    /// further call gives the same image, unless the file has changed. Null when it cannot be read, which is logged.
    std::shared_ptr<const QImage> getImage() const;
    /// The same as a copy, which shares the pixels; false when it cannot be read.
    bool getImageData(QImage& image) const;

public slots:
    /// An absolute path; empty for a layered texture.
    QString getFilename() const { return m_filename; }

protected:
    explicit KyTexture(const QString& filename = {});

    /// Decodes the image anew.
    virtual std::shared_ptr<const QImage> readImage() const;
    /// What tells whether the image is still the one decoded; a layered texture has a stamp for each layer.
    virtual QString fileStamp() const;

private:
    QString m_filename;
    mutable std::weak_ptr<const QImage> m_image;
    mutable QString m_imageStamp;
};

/// Image files painted over one another, at the size of the lowest. It has a name instead of a file.
class KyLayeredTexture : public KyTexture
{
    Q_OBJECT

public:
    explicit KyLayeredTexture(const QString& name = {});

public slots:
    void addLayer(const QString& path) { m_layers.append(path); }
    QStringList getLayers() const { return m_layers; }

protected:
    std::shared_ptr<const QImage> readImage() const override;
    QString fileStamp() const override;

private:
    QStringList m_layers;
};

/// Remaps a map's values and tiles it. A new one changes nothing.
class KyTextureModifier : public KyRefCountedItem
{
public:
    KyTextureModifier* duplicate() const { return new KyTextureModifier(*this); }

    float getOffset() const { return offset; }
    float getScale() const { return scale; }
    bool isInverted() const { return inverted; }
    float getHorizontalTiles() const { return horizontalTiles; }
    float getHorizontalTilingOffset() const { return horizontalTilingOffset; }
    float getVerticalTiles() const { return verticalTiles; }
    float getVerticalTilingOffset() const { return verticalTilingOffset; }

    float offset = 0;
    float scale = 1;
    bool inverted = false;
    float horizontalTiles = 1;
    float horizontalTilingOffset = 0;
    float verticalTiles = 1;
    float verticalTilingOffset = 0;
};
