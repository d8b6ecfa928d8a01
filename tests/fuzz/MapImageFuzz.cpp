// Map images: the hair builder's PNG maps, and textures as the host reads them for the generators.

#include "FuzzInput.h"
#include "hairbuilder/CoreHairBuilder.h"
#include "hairbuilder/HBParameters.h"
#include "kycore/properties/KyImageSampler.h"
#include "kycore/properties/KyTexture.h"

#include <QGuiApplication>
#include <QImage>

#include <sstream>

namespace {

/// One growth mesh, which the file's name picks.
HBParameters& parameters()
{
    // Made on the first call and never deleted, so the same parameters serve every input, while
    // the builder is made anew for each.
    static HBParameters* made = [] {
        auto* parameters = new HBParameters;
        auto mesh = std::make_shared<HBMesh>();
        mesh->name = "Scalp";
        parameters->meshes.push_back(mesh);
        return parameters;
    }();
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // QGuiApplication keeps references to argc and argv, so they must live as long as it does. The
    // platform variable has to be set before the application is constructed, which the order of
    // these statics ensures.
    static int argc = 1;
    static char name[] = "kyfuzz";
    static char* argv[] = {name, nullptr};
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(argc, argv);
    Q_UNUSED(offscreen);

    const QFileInfo file(Fuzz::writeInput(data, size, "Scalp [Density].png"));
    CoreHairBuilder builder(&parameters());
    std::ostringstream log;
    builder.loadPngMap(file.path(), {file.fileName()}, "Density", "Density", HBMapImage::ValueMap, log);

    // A file that does not decode to an image ends here.
    if (std::shared_ptr<const QImage> image = KyTexture::fromFile(file.filePath())->getImage()) {
        KyImageSampler sampler;
        sampler.setImage(std::move(image));
        // Samples (0, 1), (0.37, 0.63) and (1, 0): two opposite corners of the texture and one
        // point inside it.
        for (const float s : {0.0f, 0.37f, 1.0f})
            sampler.bilinearInterpolationValue(s, 1.0f - s);
    }
    return 0;
}
