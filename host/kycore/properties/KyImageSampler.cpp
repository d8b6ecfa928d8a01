/*
 * Blends the grey of neighbouring pixels into a value for any position on an image. Formats are
 * settled once in `setImage`, so `grey` has to tell only 8-bit grey from 32-bit pixels, and
 * sampling converts nothing.
 */
#include "kycore/properties/KyImageSampler.h"

#include <algorithm>
#include <cmath>

void KyImageSampler::setImage(std::shared_ptr<const QImage> image)
{
    // A null pointer is stored as it is, which leaves the sampler without an image.
    const bool isRead = !image || readsAsItIs(image->format());
    m_image = isRead ? std::move(image) : std::make_shared<const QImage>(image->convertToFormat(QImage::Format_RGB32));
}

float KyImageSampler::grey(int x, int y) const
{
    // Grey g counts as the colour (g, g, g), so both forms give the same value.
    if (m_image->format() == QImage::Format_Grayscale8)
        return static_cast<float>(3 * m_image->constScanLine(y)[x]) / (3 * 255);
    const QRgb pixel = reinterpret_cast<const QRgb*>(m_image->constScanLine(y))[x];
    return static_cast<float>(qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / (3 * 255);
}

float KyImageSampler::bilinearInterpolationValue(float s, float t) const
{
    if (!hasImage())
        return 0;
    const int lastX = m_image->width() - 1;
    const int lastY = m_image->height() - 1;
    // `fmax` returns its other operand for NaN, so a NaN coordinate counts as 0 and the indices
    // stay inside the image.
    const float x = std::fmin(std::fmax(s, 0.0f), 1.0f) * static_cast<float>(lastX);
    const float y = std::fmin(std::fmax(t, 0.0f), 1.0f) * static_cast<float>(lastY);
    const int left = static_cast<int>(x);
    const int top = static_cast<int>(y);
    // In the last column the right neighbour is the pixel itself, not one past the row. With a
    // width of 5, s = 0.3 gives x = 1.2, which blends pixels 1 and 2 with a share of 0.2.
    const int right = std::min(left + 1, lastX);
    const int bottom = std::min(top + 1, lastY);

    // In this form an even area keeps its exact value.
    const auto blend = [](float from, float to, float share) { return from + (to - from) * share; };
    const float across = x - static_cast<float>(left);
    return blend(blend(grey(left, top), grey(right, top), across),
                 blend(grey(left, bottom), grey(right, bottom), across), y - static_cast<float>(top));
}
