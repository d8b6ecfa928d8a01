// The hair builder's records. The first byte picks the reader; what a reader accepts is then put to use.

#include "FuzzInput.h"
#include "hairbuilder/HBCurveSet.h"
#include "hairbuilder/HBGuideSet.h"
#include "hairbuilder/HBMapImage.h"
#include "hairbuilder/HBMesh.h"
#include "hairbuilder/HBMeshSnapshot.h"

namespace {

// Takes the reader as a member pointer so that the four image formats share the same follow-up. A
// null result means the reader refused the input, and the image is then not used any further.
void readImage(const std::uint8_t* (HBMapImage::*reader)(const std::uint8_t*, const std::uint8_t*),
               const std::uint8_t* begin, const std::uint8_t* end)
{
    HBMapImage image;
    if (!(image.*reader)(begin, end))
        return;
    image.decompressZlib();
    image.decodeJpegLs();
    HBMesh mesh;
    image.bindMesh(mesh);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An empty input has no byte to pick a reader with, so data[0] must not be read.
    if (size == 0)
        return 0;
    // An input of one byte leaves begin equal to end, which hands the reader an empty range.
    const std::uint8_t* begin = data + 1;
    const std::uint8_t* end = data + size;
    // The remainder gives every byte value a reader: 13 and 3 both reach readJpegLs. Changing the
    // divisor or the order of the cases sends kept inputs to other readers.
    switch (data[0] % 10) {
    case 0: {
        HBMesh mesh;
        mesh.readRecord(begin, end);
        break;
    }
    case 1: {
        HBMesh mesh;
        mesh.readLegacyRecord(begin, end);
        break;
    }
    case 2: readImage(&HBMapImage::read, begin, end); break;
    case 3: readImage(&HBMapImage::readJpegLs, begin, end); break;
    case 4: readImage(&HBMapImage::readLegacy, begin, end); break;
    case 5: readImage(&HBMapImage::readLegacyPixels, begin, end); break;
    case 6: {
        HBCurveSet curves;
        curves.deserialize(begin, end);
        break;
    }
    case 7: {
        HBMeshSnapshot snapshot;
        snapshot.deserialize(begin, end);
        break;
    }
    case 8: {
        HBGuideSet guides;
        guides.deserialize(begin, end);
        break;
    }
    default: {
        HBGuideSet guides;
        guides.deserializeLegacy(begin, end);
        break;
    }
    }
    return 0;
}
