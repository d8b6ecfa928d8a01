#pragma once

#include "kycore/base/KyBase.h"
#include "kycore/base/KyRefCountedItem.h"

#include <QList>

class QImage;

/// An image file used as a map.
class KyTexture : public KyBase
{
    Q_OBJECT

public:
    /// The one texture of that file, which lives as long as the application. The file is not opened yet.
    static KyTexture* fromFile(const QString& path);
    /// Deletes the textures that `fromFile` made.
    static void releaseAll();

    /// Reads the image as it is now; false when it cannot be read.
    virtual bool getImageData(QImage& image) const;

public slots:
    /// An absolute path; empty for a layered texture.
    QString getFilename() const { return m_filename; }

protected:
    explicit KyTexture(const QString& filename = {});

private:
    QString m_filename;
};

/// Image files painted over one another, at the size of the lowest. It has a name instead of a file.
class KyLayeredTexture : public KyTexture
{
    Q_OBJECT

public:
    explicit KyLayeredTexture(const QString& name = {});

    bool getImageData(QImage& image) const override;

public slots:
    void addLayer(const QString& path) { m_layers.append(path); }
    QStringList getLayers() const { return m_layers; }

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
