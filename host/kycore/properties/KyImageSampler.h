#pragma once

#include <QImage>

#include <memory>

/// Reads grey values from an image, which it shares with the other samplers of the same file. Any number of threads
/// may read at once.
class KyImageSampler
{
public:
    /// Whether the sampler reads images of this form as they are: grey, or 32-bit colour with or without alpha.
    static bool readsAsItIs(QImage::Format format)
    {
        return format == QImage::Format_Grayscale8 || format == QImage::Format_RGB32 || format == QImage::Format_ARGB32;
    }

    /// Takes an image of a form that `readsAsItIs`, as `kyReadMapImage` gives; other forms are converted.
    void setImage(std::shared_ptr<const QImage> image);
    bool hasImage() const { return m_image && !m_image->isNull(); }

    /// Grey from 0 to 1 at (s, t), where (0, 0) is the centre of the top left pixel and (1, 1) that of the bottom right
    /// one. Coordinates outside are clamped. 0 without an image.
    float bilinearInterpolationValue(float s, float t) const;

private:
    float grey(int x, int y) const;

    std::shared_ptr<const QImage> m_image;
};
