#pragma once

#include <QImage>

/// Reads grey values from an image. Any number of threads may read at once.
class KyImageSampler
{
public:
    void setImage(const QImage& image) { m_image = image.convertToFormat(QImage::Format_RGB32); }
    bool hasImage() const { return !m_image.isNull(); }

    /// Grey from 0 to 1 at (s, t), where (0, 0) is the centre of the top left pixel and (1, 1) that of the bottom right
    /// one. Coordinates outside are clamped. 0 without an image.
    float bilinearInterpolationValue(float s, float t) const;

private:
    float grey(int x, int y) const;

    QImage m_image;
};
