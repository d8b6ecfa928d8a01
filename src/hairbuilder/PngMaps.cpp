// Parameter maps as PNG files: one for each growth mesh, side by side in a folder, such as "Scalp 3 [Density].png".

#include "hairbuilder/CoreHairBuilder.h"
#include "kycore/base/KyFileIO.h"

#include <QDir>
#include <QFileInfo>

#include <png.h>

#include <cstdio>
#include <ostream>

using namespace HB;

namespace {

constexpr std::size_t signatureSize = 8;

/// What went wrong with a file, as the end of a sentence about it.
using Problem = std::optional<std::string>;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

/// libpng reports errors by a long jump, so the functions that call it hold no object with a destructor.
class PngReader
{
public:
    PngReader()
        : m_png(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpBack, ignore)),
          m_info(png_create_info_struct(m_png))
    {}
    // Runs on every return from `readPng`, also when only one of the two structures was created,
    // and before the file is closed, since the file is declared earlier there.
    ~PngReader() { png_destroy_read_struct(&m_png, &m_info, nullptr); }
    Q_DISABLE_COPY(PngReader)

    bool isValid() const { return m_png && m_info; }
    int colourType() const { return png_get_color_type(m_png, m_info); }
    bool hasSide(std::uint32_t side) const
    {
        return png_get_image_width(m_png, m_info) == side && png_get_image_height(m_png, m_info) == side;
    }

    /// The file stands just after its signature.
    bool readHeader(std::FILE* file)
    {
        // Each method that can fail sets its own jump target, because jumping into a function that
        // has already returned is undefined.
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        png_init_io(m_png, file);
        // `hasPngSignature` has already consumed these bytes; without this call libpng would look
        // for them again and refuse the file.
        png_set_sig_bytes(m_png, signatureSize);
        png_read_info(m_png, m_info);
        return true;
    }

    /// Any depth of grey or colour, as 8-bit RGBA.
    bool readRows(png_bytep* rows)
    {
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        // These requests only take effect with `png_read_update_info`, so they must all come
        // before it. Low depths of grey are widened, 16-bit samples cut to 8, and files without
        // alpha become opaque.
        png_set_expand_gray_1_2_4_to_8(m_png);
        png_set_strip_16(m_png);
        png_set_add_alpha(m_png, 0xFFFF, PNG_FILLER_AFTER);
        png_set_gray_to_rgb(m_png);
        png_set_interlace_handling(m_png);
        png_read_update_info(m_png, m_info);
        // The row pointers are spaced for exactly this many bytes, so a longer row would run into
        // the next one or past the end of the picture.
        if (png_get_rowbytes(m_png, m_info) != png_get_image_width(m_png, m_info) * HBMapImage::bytesPerPixel)
            return false;
        png_read_image(m_png, rows);
        return true;
    }

private:
    // An error handler must not return to libpng. The jump makes `setjmp` yield 1, and the method
    // that was running returns false.
    static void jumpBack(png_structp png, png_const_charp) { png_longjmp(png, 1); }
    static void ignore(png_structp, png_const_charp) {}

    // Must stay declared before `m_info`, whose initializer uses it.
    png_structp m_png;
    png_infop m_info;
};

bool hasPngSignature(std::FILE* file)
{
    png_byte signature[signatureSize];
    return std::fread(signature, 1, signatureSize, file) == signatureSize &&
           png_sig_cmp(signature, 0, signatureSize) == 0;
}

Problem readPng(const QString& path, HBMapImage& image)
{
    // A pipe or a device could block the read or never end.
    if (const QFileInfo file(path); file.exists() && !file.isFile() && !file.isDir())
        return " is not a regular file.";
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(QFile::encodeName(path).constData(), "rb"));
    if (!file)
        return " could not be opened for reading.";
    if (!hasPngSignature(file.get()))
        return " is not recognized as a PNG file.";
    PngReader reader;
    if (!reader.isValid())
        return " png_create_read_struct failed.";
    if (!reader.readHeader(file.get()))
        return " Error during init_io.";
    // Has to precede the reading of rows, as the pixel buffer is laid out for the image's own
    // side.
    if (!reader.hasSide(image.size))
        return " Image not 1024x1024 pixels.";
    // `readRows` requests no expansion of palettes, so such files are turned away here.
    if (reader.colourType() == PNG_COLOR_TYPE_PALETTE)
        return "  color_type invalid, is " + std::to_string(reader.colourType()) + ").";

    // A file starts with its top row, an image with its bottom one.
    std::vector<png_bytep> rows;
    // Counts down from the last row: with four rows the file's first row goes to row 3 and its
    // last to row 0.
    for (std::size_t row = image.size; row-- > 0;)
        rows.push_back(&image.pixels[row * image.size * HBMapImage::bytesPerPixel]);
    // A failure can leave the pixels partly filled; `loadImage` then discards the image.
    if (!reader.readRows(rows.data()))
        return " Error during read_images.";
    return std::nullopt;
}

void makeGrey(HBMapImage& image)
{
    // The mean is rounded down, so 10, 20 and 31 give 20. Alpha stays as it is.
    for (auto pixel = image.pixels.begin(); pixel != image.pixels.end(); pixel += HBMapImage::bytesPerPixel)
        std::fill_n(pixel, 3, std::uint8_t((pixel[0] + pixel[1] + pixel[2]) / 3));
}

/// The mesh with the longest name that is the file's whole base name, or is followed in it by a blank.
std::optional<std::size_t> findMeshOfFile(const HBMeshList& meshes, const QString& file)
{
    // The added blank lets a name match the whole base name, yet only at a word's end: "Scalp 3"
    // fits "Scalp 3 [Density]" but not "Scalp 30 [Density]". If a mesh "Scalp" exists as well, the
    // longer name wins; between equal names the first mesh does.
    const std::string words = KyFileIO::getBaseFileName(file).toStdString() + ' ';
    std::optional<std::size_t> best;
    for (std::size_t index = 0; index < meshes.size(); ++index) {
        const bool matches = meshes[index] && words.rfind(meshes[index]->name + ' ', 0) == 0;
        if (matches && (!best || meshes[index]->name.size() > meshes[*best]->name.size()))
            best = index;
    }
    return best;
}

Problem loadImage(const QString& path, int kind, const HBMeshList& meshes, HBMapImageList& images)
{
    const std::optional<std::size_t> mesh = findMeshOfFile(meshes, path);
    if (!mesh)
        return " could not be matched to available mesh.";
    auto image = std::make_unique<HBMapImage>(mapSize);
    if (Problem problem = readPng(path, *image))
        return problem;
    if (kind == HBMapImage::ValueMap)
        makeGrey(*image);
    else if (kind == HBMapImage::ColourMap)
        image->kind = HBMapImage::ColourMap;
    image->bindMesh(*meshes[*mesh]);
    // The slot is filled only after everything has succeeded. A second file for the same mesh
    // replaces the first.
    images[*mesh] = std::move(image);
    return std::nullopt;
}

} // namespace

void CoreHairBuilder::findMapFiles(const QString& fileName, const QString& folder, QStringList& files, QString& key)
{
    const QString base = KyFileIO::getBaseFileName(fileName);
    const int open = base.lastIndexOf('[');
    const int close = base.lastIndexOf(']');
    const QStringList listing = QDir(folder).entryList(QStringList{QStringLiteral("*.png")});
    // Without a tag in brackets, every PNG file of the folder belongs to the map, and the folder's
    // name is its key.
    if (open < 0 || open >= close) {
        files = listing;
        key = KyFileIO::getShortFileName(folder);
        return;
    }
    // For "Scalp 3 [Density]" the brackets are at 8 and 16, so the tag is the nine characters
    // "[Density]" and the key "Density".
    const QString tag = base.mid(open, close - open + 1);
    key = tag.mid(1, tag.size() - 2);
    for (const QString& entry : listing) {
        if (const int place = entry.indexOf(tag); place >= 0 && place < entry.lastIndexOf('.'))
            files.append(entry);
    }
}

void CoreHairBuilder::loadPngMap(const QString& folder, const QStringList& files, const std::string& label,
                                 const std::string& key, int kind, std::ostream& log)
{
    parameters->mapKeysByLabel[label] = key;
    // Makes one slot for each mesh, under the same index. Images held under this key before are
    // dropped, even if no file can be loaded now.
    HBMapImageList& images = parameters->maps[key] = HBMapImageList(parameters->meshes.size());
    for (const QString& file : files) {
        const QString path = folder + '/' + file;
        // One bad file does not stop the others; its slot simply is not filled. The problem's text
        // begins with a blank because it follows the path directly.
        if (const Problem problem = loadImage(path, kind, parameters->meshes, images))
            log << "File " << path.toStdString() << *problem << '\n';
        else
            log << "Successfully Loaded: " << path.toStdString() << '\n';
    }
}
