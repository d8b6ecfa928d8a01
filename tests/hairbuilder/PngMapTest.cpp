/*
 * Checks how PNG files become the 8-bit RGBA images that belong to meshes. The loading tests put
 * files into a temporary folder, hand their names to the builder, and then compare the log and the
 * list of images stored under one fixed key. File rows count from the top and image rows from the
 * bottom, so the conversion test looks at both ends. The last test covers only the search for
 * files by the tag in their names and loads no image.
 */
#include "BuilderFixture.h"

#include "support/Printers.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <png.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include <sys/stat.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// The samples of one pixel, at the file's depth, in the order of its colour type.
using SampleAt = std::function<std::vector<std::uint16_t>(std::uint32_t x, std::uint32_t y)>;

/// Writes a PNG through libpng; `y` counts from the top row of the file. Packs samples below 8 bits.
void writePng(const std::string& path, std::uint32_t side, int colourType, int bitDepth, const SampleAt& sampleAt,
              std::size_t keepBytes = 0)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, side, side, bitDepth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[2] = {{0, 0, 0}, {255, 255, 255}};
        png_set_PLTE(png, info, palette, 2);
    }
    png_write_info(png, info);
    // The row size follows from depth and colour type: 1024 grey pixels take 128 bytes at 1 bit,
    // 1024 RGB pixels take 6144 at 16 bits.
    std::vector<std::uint8_t> row(png_get_rowbytes(png, info));
    for (std::uint32_t y = 0; y < side; ++y) {
        // Samples up to 8 bits are OR-ed into the row, so the previous row's bits must be gone
        // first.
        std::fill(row.begin(), row.end(), 0);
        std::size_t bit = 0;
        for (std::uint32_t x = 0; x < side; ++x) {
            for (const std::uint16_t sample : sampleAt(x, y)) {
                if (bitDepth == 16) {
                    // PNG stores 16-bit samples high byte first on every machine: 0xC8FF is
                    // written as C8, then FF.
                    row[bit / 8] = std::uint8_t(sample >> 8);
                    row[bit / 8 + 1] = std::uint8_t(sample);
                } else {
                    // Samples fill a byte from its high bits down. At 2 bits the second pixel
                    // starts at bit 2 and shifts by 8 - 2 - 2 = 4; at 8 bits the shift is always
                    // 0.
                    row[bit / 8] |= std::uint8_t(sample << (8 - bitDepth - bit % 8));
                }
                bit += bitDepth;
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    // Cutting has to wait for fclose, which flushes the last of the file. The default of 0 keeps
    // the file whole.
    if (keepBytes > 0) {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, keepBytes);
    }
}

/// One pixel of an image as (R, G, B, A).
std::vector<int> pixel(const HBMapImage& image, std::uint32_t x, std::uint32_t row)
{
    // Pixels lie row by row, four bytes each, so column 17 of row 1 starts at byte 4 * (1024 + 17)
    // = 4164 in an image 1024 wide.
    const std::uint8_t* p = &image.pixels[4 * (std::size_t(row) * image.size + x)];
    return {p[0], p[1], p[2], p[3]};
}

// Gives the builder three meshes, numbered 0 to 2 in the order of their names. "Scalp" is also the
// beginning of "Scalp Front", so a file for the second mesh fits the first one too.
class PngMaps : public testing::Test
{
protected:
    PngMaps()
    {
        HBMeshList meshes;
        for (const char* name : {"Scalp", "Scalp Front", "Left Brow"}) {
            meshes.push_back(makeSquareMesh());
            meshes.back()->name = name;
        }
        parameters.setMeshes(meshes);
    }

    std::string path(const QString& file) const { return folder.filePath(file).toStdString(); }

    /// Loads the files as one value or colour map and returns what was written to the log.
    std::string load(const QStringList& files, int kind = HBMapImage::ValueMap)
    {
        std::ostringstream log;
        builder.loadPngMap(folder.path(), files, "Label", "key", kind, log);
        return log.str();
    }

    // Null means that the mesh got no image. An unknown key or mesh number throws instead, so a
    // load must come first.
    const HBMapImage* image(std::size_t mesh) const { return parameters.maps.at("key").at(mesh).get(); }

    QTemporaryDir folder;
    // The builder is constructed with the address of the parameters, so they are declared before
    // it and outlive it.
    HBParameters parameters;
    CoreHairBuilder builder{&parameters};
};

} // namespace

// Value maps end up grey: the colour channels are averaged without rounding up, so (10, 20, 31)
// sums to 61 and gives 20. Alpha is carried over, or is 255 where the file has none.
TEST_F(PngMaps, EachDepthOfGreyAndColourBecomesEightBitsTheRightWayUp)
{
    struct Case {
        const char* name;
        int colourType;
        int depth;
        SampleAt sampleAt;
        std::vector<int> top;
        std::vector<int> bottom;
    };
    // Only the first row of the file differs from the rest, so an image loaded upside down would
    // swap the two expected pixels. The inner lambda copies both lists, because they end with the
    // outer call.
    const auto byRow = [](std::vector<std::uint16_t> top, std::vector<std::uint16_t> rest) {
        return [=](std::uint32_t, std::uint32_t y) { return y == 0 ? top : rest; };
    };
    // Low depths are stretched to the full range: 1 of 3 at 2 bits is 85, and 2 of 15 at 4 bits is
    // 34. At 16 bits 0xC8FF comes out as its high byte, 200.
    const Case cases[] = {
        {"grey 8", PNG_COLOR_TYPE_GRAY, 8, byRow({200}, {7}), {200, 200, 200, 255}, {7, 7, 7, 255}},
        {"grey 1", PNG_COLOR_TYPE_GRAY, 1, byRow({1}, {0}), {255, 255, 255, 255}, {0, 0, 0, 255}},
        {"grey 2", PNG_COLOR_TYPE_GRAY, 2, byRow({1}, {3}), {85, 85, 85, 255}, {255, 255, 255, 255}},
        {"grey 4", PNG_COLOR_TYPE_GRAY, 4, byRow({15}, {2}), {255, 255, 255, 255}, {34, 34, 34, 255}},
        {"grey 16", PNG_COLOR_TYPE_GRAY, 16, byRow({0xC8FF}, {0x0100}), {200, 200, 200, 255}, {1, 1, 1, 255}},
        {"grey alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, byRow({90, 128}, {3, 255}), {90, 90, 90, 128}, {3, 3, 3, 255}},
        {"rgb", PNG_COLOR_TYPE_RGB, 8, byRow({10, 20, 31}, {0, 0, 3}), {20, 20, 20, 255}, {1, 1, 1, 255}},
        {"rgb 16",
         PNG_COLOR_TYPE_RGB,
         16,
         byRow({0x0AFF, 0x1400, 0x1F00}, {0, 0, 0}),
         {20, 20, 20, 255},
         {0, 0, 0, 255}},
        {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, byRow({30, 60, 90, 40}, {0, 0, 0, 0}), {60, 60, 60, 40}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writePng(path("Scalp 3 [Density].png"), HB::mapSize, c.colourType, c.depth, c.sampleAt);
        EXPECT_EQ(load({"Scalp 3 [Density].png"}), "Successfully Loaded: " + path("Scalp 3 [Density].png") + "\n");
        ASSERT_NE(image(0), nullptr);
        EXPECT_EQ(image(1), nullptr);
        // Column 17 lies inside a packed byte: at 1 bit it is the second bit of the third byte, so
        // the order of unpacking counts as well.
        EXPECT_EQ(pixel(*image(0), 17, HB::mapSize - 1), c.top);
        EXPECT_EQ(pixel(*image(0), 17, 0), c.bottom);
        EXPECT_EQ(image(0)->meshId, parameters.meshes[0]->id);
        EXPECT_EQ(image(0)->kind, HBMapImage::ValueMap);
    }
    EXPECT_EQ(parameters.mapKeysByLabel.at("Label"), "key");

    // A colour map keeps its channels apart, where a value map would have made this pixel 20, 20,
    // 20.
    writePng(path("Left Brow [Tint].png"), HB::mapSize, PNG_COLOR_TYPE_RGB, 8, byRow({10, 20, 31}, {1, 2, 3}));
    load({"Left Brow [Tint].png"}, HBMapImage::ColourMap);
    ASSERT_NE(image(2), nullptr);
    EXPECT_EQ(image(2)->kind, HBMapImage::ColourMap);
    EXPECT_THAT(pixel(*image(2), 0, HB::mapSize - 1), ElementsAre(10, 20, 31, 255));
}

// "Scalp Front 3" begins with both "Scalp" and "Scalp Front" and must go to mesh 1. A file that
// fits no mesh is logged and does not stop the others from loading.
TEST_F(PngMaps, FilesFindTheMeshWithTheLongestMatchingName)
{
    const SampleAt grey = [](std::uint32_t, std::uint32_t) { return std::vector<std::uint16_t>{100}; };
    for (const char* file :
         {"Scalp 3 [Density].png", "Scalp Front 3 [Density].png", "Left Brow [Density].png", "Lashes 3 [Density].png"})
        writePng(path(file), HB::mapSize, PNG_COLOR_TYPE_GRAY, 8, grey);
    const std::string log = load(
        {"Scalp 3 [Density].png", "Scalp Front 3 [Density].png", "Left Brow [Density].png", "Lashes 3 [Density].png"});
    EXPECT_THAT(log,
                HasSubstr("File " + path("Lashes 3 [Density].png") + " could not be matched to available mesh.\n"));
    for (std::size_t mesh = 0; mesh < 3; ++mesh) {
        ASSERT_NE(image(mesh), nullptr) << mesh;
        EXPECT_EQ(image(mesh)->meshId, parameters.meshes[mesh]->id);
    }
}

// Each file fails for a reason of its own, and the log must name them in the order in which they
// were passed.
TEST_F(PngMaps, UnreadableFilesAreReportedAndLoadNothing)
{
    const SampleAt grey = [](std::uint32_t, std::uint32_t) { return std::vector<std::uint16_t>{1}; };
    writePng(path("Scalp a.png"), 512, PNG_COLOR_TYPE_GRAY, 8, grey);
    // The samples are indices into the two palette entries, so the file is valid PNG and is
    // refused for its colour type alone.
    writePng(path("Scalp b.png"), HB::mapSize, PNG_COLOR_TYPE_PALETTE, 8, grey);
    writePng(path("Scalp c.png"), HB::mapSize, PNG_COLOR_TYPE_GRAY, 8, grey, 3000);
    // Three bytes are shorter than the eight of a PNG signature.
    std::ofstream(path("Scalp d.png")) << "PNG";
    QDir(folder.path()).mkdir("Scalp e.png");
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so the
    // loader has to refuse it without waiting.
    ASSERT_EQ(mkfifo(path("Scalp g.png").c_str(), 0600), 0);
    const std::string log =
        load({"Scalp a.png", "Scalp b.png", "Scalp c.png", "Scalp d.png", "Scalp e.png", "Scalp f.png", "Scalp g.png"});
    const auto line = [&](const char* file, const char* problem) { return "File " + path(file) + problem + "\n"; };
    EXPECT_EQ(log, line("Scalp a.png", " Image not 1024x1024 pixels.") +
                       line("Scalp b.png", "  color_type invalid, is 3).") +
                       line("Scalp c.png", " Error during read_images.") +
                       line("Scalp d.png", " is not recognized as a PNG file.") +
                       line("Scalp e.png", " is not recognized as a PNG file.") +
                       line("Scalp f.png", " could not be opened for reading.") +
                       line("Scalp g.png", " is not a regular file."));
    // The list exists even when every file failed, with an empty slot for each of the three
    // meshes.
    EXPECT_EQ(image(0), nullptr);
    EXPECT_EQ(parameters.maps.at("key").size(), 3u);
}

TEST_F(PngMaps, FindsTheFilesOfATag)
{
    for (const char* file :
         {"Scalp 3 [Density].png", "brows [Density].PNG", "Scalp [Clump].png", "notes.txt", "x.png [Density]"})
        std::ofstream(path(file)) << "";
    QStringList files;
    QString key;
    // The tag comes from the first path, while the search runs in the given folder and not in
    // /elsewhere. The order ignores case: by character code "Scalp" would come before "brows".
    CoreHairBuilder::findMapFiles("/elsewhere/Scalp 1 [Density].png", folder.path(), files, key);
    EXPECT_EQ(key, "Density");
    EXPECT_EQ(files, (QStringList{"brows [Density].PNG", "Scalp 3 [Density].png"}));

    // Without a tag the folder's own name becomes the key and every PNG file counts, whatever its
    // tag. The trailing slash must not turn that name into an empty one.
    files.clear();
    CoreHairBuilder::findMapFiles("untagged.png", folder.path() + "/", files, key);
    EXPECT_EQ(key, QFileInfo(folder.path()).fileName());
    EXPECT_THAT(files,
                testing::UnorderedElementsAre("brows [Density].PNG", "Scalp [Clump].png", "Scalp 3 [Density].png"));
}
