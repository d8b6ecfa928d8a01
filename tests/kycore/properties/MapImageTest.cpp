/*
 * Checks how image files become maps: the format in which they are kept, the sharing of one
 * decoded image, and what is logged when a file is refused. Images and broken files are made in a
 * temporary folder, and the helpers build a PNG by hand that states a size but holds no pixels.
 * KyTexture::fromFile() gives the texture for a path, and KyImageSampler reads grey values from
 * its image.
 */
#include "kycore/properties/KyImageSampler.h"
#include "kycore/properties/KyTexture.h"
#include "support/SceneTest.h"

#include <QtEndian>

#include <sys/stat.h>

using testing::AllOf;
using testing::HasSubstr;

namespace {

using MapImage = SceneTest;

QImage filled(QImage::Format format, QRgb colour, int width = 8, int height = 4)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

/// The checksum of PNG chunks (ISO 3309), bit by bit.
quint32 pngChecksum(const QByteArray& bytes)
{
    // The register starts with all ones and is inverted at the end. The low bit goes first, which
    // is why the polynomial below is the mirrored one and the shift goes to the right.
    quint32 crc = 0xffffffff;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xedb88320 : crc >> 1;
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    // The length counts the data alone, while the checksum covers type and data. PNG stores both
    // with the high byte first.
    const quint32 length = qToBigEndian(quint32(data.size()));
    const quint32 crc = qToBigEndian(pngChecksum(type + data));
    return QByteArray(reinterpret_cast<const char*>(&length), sizeof length) + type + data +
           QByteArray(reinterpret_cast<const char*>(&crc), sizeof crc);
}

/// A grey PNG of the given size without any pixels: enough for a reader to learn the size, but not to decode it.
QByteArray pngWithoutPixels(quint32 width, quint32 height)
{
    QByteArray header;
    for (const quint32 side : {width, height}) {
        const quint32 big = qToBigEndian(side);
        header.append(reinterpret_cast<const char*>(&big), sizeof big);
    }
    // The length 5 is passed because the literal contains zero bytes, at the first of which a
    // plain append() would stop. With the two sides this makes the 13 bytes of an IHDR chunk.
    header.append("\x08\x00\x00\x00\x00", 5); // 8-bit grey, no interlacing
    return "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) + pngChunk("IDAT", {}) + pngChunk("IEND", {});
}

} // namespace

/// Every setting that names a file shares one decoded image, no wider than its content needs.
TEST_F(MapImage, OneFileIsDecodedOnceAndKeptNarrow)
{
    const struct {
        const char* name;
        QImage image;
        // Grey pixels in a colour file need one channel, so they too are kept as Grayscale8.
        QImage::Format kept;
        // The mean of the three channels: (255 + 0 + 51) / 3 = 102, and 102 / 255 = 0.4. The fully
        // transparent image gives 0.4 as well, so alpha does not count.
        float grey;
    } cases[] = {
        {"grey.png", filled(QImage::Format_Grayscale8, qRgb(51, 51, 51)), QImage::Format_Grayscale8, 0.2f},
        {"grey-in-colour.png", filled(QImage::Format_RGB32, qRgb(51, 51, 51)), QImage::Format_Grayscale8, 0.2f},
        {"colour.png", filled(QImage::Format_RGB32, qRgb(255, 0, 51)), QImage::Format_RGB32, 0.4f},
        {"clear.png", filled(QImage::Format_ARGB32, qRgba(0, 255, 51, 0)), QImage::Format_ARGB32, 0.4f},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        ASSERT_TRUE(one.image.save(tempPath(one.name)));
        KyTexture* texture = KyTexture::fromFile(tempPath(one.name));
        const std::shared_ptr<const QImage> image = texture->getImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->format(), one.kept);
        // Compares pointers, so an equal image decoded a second time would fail.
        EXPECT_EQ(KyTexture::fromFile(tempPath(one.name))->getImage(), image);

        KyImageSampler first, second;
        first.setImage(texture->getImage());
        second.setImage(texture->getImage());
        EXPECT_FLOAT_EQ(first.bilinearInterpolationValue(0.3f, 0.6f), one.grey);
        EXPECT_FLOAT_EQ(second.bilinearInterpolationValue(1, 0), one.grey);
    }

    // A file that is written again is decoded again.
    const std::shared_ptr<const QImage> before = KyTexture::fromFile(tempPath("grey.png"))->getImage();
    // The first image is still held in before, so the new size can come from nothing but another
    // look at the file.
    ASSERT_TRUE(filled(QImage::Format_Grayscale8, qRgb(204, 204, 204), 16, 16).save(tempPath("grey.png")));
    const std::shared_ptr<const QImage> after = KyTexture::fromFile(tempPath("grey.png"))->getImage();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->size(), QSize(16, 16));
}

/// A map that cannot be sampled reads as none, and the log says which file and why.
TEST_F(MapImage, AFileThatCannotBeAMapIsRefusedWithItsNameAndCause)
{
    // Opening a pipe for reading normally waits for a writer, so the kind of file has to be
    // checked before it is opened, or the test would hang.
    ASSERT_EQ(mkfifo(tempPath("pipe.png").toLocal8Bit().constData(), 0600), 0);
    QDir(tempPath({})).mkdir("folder.png");
    const struct {
        QString path;
        // 16385 x 16384 is 268451840, just over the limit of 16384 squared. As wide.png has no
        // pixel data, its size must be judged from the header; the 16 x 16 file passes that check
        // and fails in decoding.
        const char* cause;
    } cases[] = {
        {tempPath("absent.png"), "does not exist"},
        {tempPath("pipe.png"), "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {tempPath("folder.png"), "not a regular file"},
        {writeFile("text.png", "not an image"), "Unsupported image format"},
        {writeFile("wide.png", pngWithoutPixels(16385, 16384)), "16385 x 16384 pixels are more than the 268435456"},
        {writeFile("empty.png", pngWithoutPixels(16, 16)), "Unable to read image data"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.path.toStdString());
        EXPECT_EQ(KyTexture::fromFile(one.path)->getImage(), nullptr);
        EXPECT_THAT(log(),
                    AllOf(HasSubstr("Cannot read the map \"" + one.path.toStdString() + "\""), HasSubstr(one.cause)));
    }
}
