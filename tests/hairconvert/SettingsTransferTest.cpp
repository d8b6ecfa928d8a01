/*
 * Checks how settings and control maps cross between Filamor parameters and a Mobrix settings
 * provider, calling the copy functions directly instead of the actions. Control maps travel as
 * files: writeControlMapImages saves them and records each path in the used-map table, which
 * copyFilamorSettingsToProvider takes as an argument. The way back reads the provider's textures
 * and stores them as maps keyed by name. Parameters and hair builder come from the fixture and are
 * shared, so a copy into the builder shows up in the parameters a test already holds.
 */
#include "hairconvert/ControlMapImages.h"
#include "hairconvert/FilamorFixture.h"
#include "kycore/properties/KyFloatProperty.h"
#include "kycore/properties/KyTexture.h"
#include "model/KyMobrixSettingsProvider.h"

#include <QDir>
#include <QImage>

namespace {

/// A provider of its own, and the fixture's Filamor parameter set.
class SettingsTransfer : public FilamorFixture
{
protected:
    KyTSharedPointer<KyMobrixSettingsProvider> provider{new KyMobrixSettingsProvider};
};

TEST_F(SettingsTransfer, ValuesCrossWithTheirConversions)
{
    HBParameters& p = parameters();
    // The values expose the conversions: pi radians becomes 180 degrees, and 2.9 is cut to 2, not
    // rounded. A base of 0.5 does not lower the strength, which comes out as 1.
    p.partingAngle = 3.1415927f;
    p.scraggle1FreqDepth = 2.9f;
    p.singleGuideBase = 0.5f;
    p.frizzSeed = 77;
    // Modes 1 and 3 both become linear, so the way back cannot tell them apart and gives 1.
    const std::pair<int, int> modes[] = {{1, KyMobrixSettingsProvider::LatticeLinear},
                                         {3, KyMobrixSettingsProvider::LatticeLinear},
                                         {2, KyMobrixSettingsProvider::LatticeSmooth}};
    for (const auto& [filamorMode, providerMode] : modes) {
        p.interpolationMode = filamorMode;
        copyFilamorSettingsToProvider(p, "Scalp", *provider, {}, 0);
        EXPECT_EQ(provider->getPreSimInterpolationMode(), providerMode) << filamorMode;
    }
    EXPECT_NEAR(provider->getPreSimInterpolationAutoPartingAngle(), 180, 1e-4);
    EXPECT_EQ(provider->getPreSimScraggle1FreqDepth(), 2);
    EXPECT_EQ(provider->getPreSimInterpolationSingleGuideStrength(), 1.0f);
    EXPECT_EQ(provider->getPreSimFrizzSeed(), 77);

    // Phase 1 keeps the Pre Sim hair on the style curves, at their segment length.
    p.styleCurveSegmentLength = 0.7f;
    copyFilamorSettingsToProvider(p, "Scalp", *provider, {}, 1);
    EXPECT_EQ(provider->getPreSimHairsDensity(), 0);
    EXPECT_TRUE(provider->getPreSimHairsAtStyleCurves());
    EXPECT_FLOAT_EQ(provider->getPreSimInterpolationSegmentLength(), 0.7f);
    EXPECT_FLOAT_EQ(provider->getPreSimGeneratedStyleCurveSegmentLength(),
                    provider->getPreRenderGeneratedStyleCurveSegmentLength());

    // And back: strength 1 leaves base and tip; 0.5 halves them. Linear mode is 1, 180 degrees is pi.
    provider->setPreSimInterpolationMode(KyMobrixSettingsProvider::LatticeLinear);
    provider->setPreSimInterpolationSingleGuideBase(0.8f);
    provider->setPreSimInterpolationSingleGuideTip(0.4f);
    provider->setPreSimInterpolationAutoPartingAngle(180);
    CoreHairBuilder& builder = *filamor()->getHairBuilder();
    // Both flags are cleared first so that the checks show what the copy itself did: it marks the
    // style dirty and leaves the caches valid. The last argument, false, selects the Pre Sim
    // values set above.
    builder.styleDirty = false;
    builder.cachesStale = false;
    copyProviderSettingsToFilamor(*provider, builder, false);
    EXPECT_EQ(p.interpolationMode, 1);
    EXPECT_FLOAT_EQ(p.singleGuideBase, 0.8f);
    EXPECT_FLOAT_EQ(p.partingAngle, float(M_PI / 180) * 180);
    EXPECT_TRUE(builder.styleDirty);
    EXPECT_FALSE(builder.cachesStale);
    provider->setPreSimInterpolationSingleGuideStrength(0.5f);
    // The copy starts from the provider's 0.8 and 0.4, not from the earlier result, so repeating
    // it does not scale the values twice.
    copyProviderSettingsToFilamor(*provider, builder, false);
    EXPECT_FLOAT_EQ(p.singleGuideBase, 0.4f);
    EXPECT_FLOAT_EQ(p.singleGuideTip, 0.2f);
}

TEST_F(SettingsTransfer, AMapWithoutAFileLeavesThePropertysMap)
{
    const QString file = tempPath("Scalp x [Old].png");
    QImage(4, 4, QImage::Format_RGB32).save(file);
    provider->getPreSimClumpiness1Control()->setMapFile(file);
    parameters().clumpiness1Map = "clump";
    // A map missing from the table and a map with a null path both mean that no file exists. In
    // either case the texture that the provider had before the copy must survive.
    for (const UsedMapTable& table : {UsedMapTable{}, UsedMapTable{{"clump", QString()}}}) {
        copyFilamorSettingsToProvider(parameters(), "Scalp", *provider, table, 0);
        ASSERT_NE(provider->getPreSimClumpiness1Map(), nullptr);
        EXPECT_EQ(provider->getPreSimClumpiness1Map()->getFilename(), file);
    }
}

TEST_F(SettingsTransfer, SharedTexturesLoadOnceAndUpperCaseSuffixesCount)
{
    // The size matters: the conversion tests show that a 512 pixel image gets no map.
    QImage image(1024, 1024, QImage::Format_RGBA8888);
    image.fill(QColor(90, 90, 90));
    ASSERT_TRUE(image.save(tempPath("Scalp a [Shared].PNG"), "png"));
    run(QString("var shared = App.loadTexture('%1');").arg(tempPath("Scalp a [Shared].PNG")));
    publish("provider", provider.get());
    run("provider.setPreSimClumpiness1Map(shared); provider.setPreSimFrizzTipAmountMap(shared);");
    copyProviderSettingsToFilamor(*provider, *filamor()->getHairBuilder(), false);
    const HBParameters& p = parameters();
    EXPECT_FALSE(p.clumpiness1Map.empty());
    EXPECT_EQ(p.clumpiness1Map, p.frizzTipAmountMap);
    // The label is the text in square brackets of the file name. Both properties use one texture,
    // so they must share one key and one stored map.
    EXPECT_EQ(p.mapKeysByLabel.at("Shared"), p.clumpiness1Map);
    EXPECT_EQ(p.maps.size(), 1u);
}

TEST_F(SettingsTransfer, ControlMapsSkipWhatTheyCannotWrite)
{
    HBParameters& p = parameters();
    // "short" has no image for surface 1; "odd" holds fewer bytes than its size says.
    p.maps["short"].push_back(std::make_unique<HBMapImage>(4));
    p.maps["odd"].push_back(std::make_unique<HBMapImage>(4));
    p.maps["odd"].push_back(std::make_unique<HBMapImage>(4));
    p.maps["odd"][1]->pixels.resize(10);
    // The entries start with an old path to prove that a skipped map has its path cleared, not
    // just left alone.
    UsedMapTable used{{"short", "stale"}, {"odd", "stale"}};
    writeControlMapImages(tempPath("maps"), "X", used, 1, p, *p.meshes[0], {});
    EXPECT_EQ(used, (UsedMapTable{{"short", QString()}, {"odd", QString()}}));
    // The table of texture names is empty here, so the map's own name goes between the brackets.
    EXPECT_THAT(log(), testing::HasSubstr("Convert Filamor Hair image size mis-match for: " +
                                          tempPath("maps").toStdString() + "/Scalp X [odd].png"));

    // A folder that cannot be made: every map logs it, and no path is set.
    writeFile("blocker", "");
    // An ordinary file stands where a parent folder is needed, so creating the path must fail.
    // Surface 0 is used because its "odd" image is intact, which leaves the folder as the only
    // reason for the empty path.
    used = {{"odd", "stale"}};
    writeControlMapImages(tempPath("blocker/maps"), "X", used, 0, p, *p.meshes[0], {});
    EXPECT_EQ(used.at("odd"), QString());
    EXPECT_THAT(log(), testing::HasSubstr("Convert Filamor Hair failed to create path : "));
}

TEST_F(SettingsTransfer, DifferentLabelsWriteDifferentFiles)
{
    // Separators, control characters and the percent sign become percent codes, while spaces and
    // underscores stay. Escaping the percent sign keeps a label that already contains "%2F" apart
    // from one with a real slash.
    EXPECT_EQ(controlMapNamePart("a/b\\c\td e%_"), "a%2Fb%5Cc%09d e%25_");

    HBParameters& p = parameters();
    // Turning slashes into underscores would merge the first two labels, and leaving the percent
    // sign alone would merge the first and third. Each map gets its own red value, 10 to 12, so a
    // file can be traced to its map.
    const std::pair<std::string, std::string> labels[] = {{"one", "a/b"}, {"two", "a_b"}, {"three", "a%2Fb"}};
    UsedMapTable used;
    TextureNameTable textureNames;
    std::uint8_t red = 10;
    for (const auto& [name, label] : labels) {
        p.maps[name].push_back(std::make_unique<HBMapImage>(2));
        p.maps[name][0]->pixels[0] = red++;
        used[name] = QString();
        textureNames[name] = label;
    }
    writeControlMapImages(tempPath("maps"), "X", used, 0, p, *p.meshes[0], textureNames);

    EXPECT_EQ(QDir(tempPath("maps")).entryList(QDir::Files).size(), 3);
    red = 10;
    for (const auto& [name, label] : labels) {
        // The file must lie directly in the folder: a slash in the label may not open a subfolder.
        EXPECT_EQ(QFileInfo(used.at(name)).absolutePath(), QFileInfo(tempPath("maps")).absoluteFilePath()) << label;
        // The first stored row is the bottom one.
        EXPECT_EQ(QImage(used.at(name)).pixelColor(0, 1).red(), red++) << label;
    }
}

} // namespace
