/*
 * Sets up the scene for the conversion tests by script and gives the Filamor node guides, maps and
 * dialog answers from C++. The constructor runs first and leaves a working setup, which a test
 * then changes before it converts. Guides and maps are written straight into the node's parameter
 * set, the same one that the conversion reads.
 */
#include "hairconvert/FilamorFixture.h"

#include "kycore/scene/KyScene.h"

FilamorFixture::FilamorFixture(bool fitToFigure)
{
    // The face lists its corners as 0, 3, 2, 1 so that its normal points to +y. The %1 adds a
    // figure as an extra argument to createMesh or leaves the call as it is.
    run(QString(R"(var scalp = Scene.createMesh("scalp", {
                       vertices: [[0, 0, 0], [10, 0, 0], [10, 0, 10], [0, 0, 10]],
                       uvs: [[0, 0], [1, 0], [1, 1], [0, 1]],
                       faces: [[0, 3, 2, 1]], material: "Scalp"}%1);
                   var filamor = new KyFilamorHairNode();
                   filamor.growOn(scalp, 2, 2);
                   Scene.addNode(filamor);
                   Scene.setPrimarySelection(filamor);
                   var textures = tempDir + "/content";
                   App.getContentMgr().addMappedDirectory(1, textures);)")
            .arg(fitToFigure ? ", new KyFigure()" : ""));
    if (fitToFigure)
        run(R"(var hip = new KyBone("hip"); hip.setLabel("hip"); scalp.addNodeChild(hip, false);)");
    setGuides({{{0, 0, 0}, {0, 1, 0}, {0, 1.23456789f, 0}}, {{0, 0, 0}}, {}, {{0, 0, 0}, {0, 2, 0}}});
}

void FilamorFixture::setGuides(const std::vector<std::vector<V3f>>& offsets)
{
    HBParameters& p = parameters();
    HBCurveSet curves;
    curves.vertexOffsets.push_back(0);
    for (std::size_t guide = 0; guide < offsets.size(); ++guide) {
        // The roots are read through the guide indices, so growOn, or a test's own change of the
        // indices, has to come before this call.
        const V3f root = p.meshes[p.guides.guideMeshIndex[guide]]->vertices[p.guides.guideVertexIndex[guide]].position;
        for (const V3f& offset : offsets[guide])
            curves.vertices.push_back(root + offset);
        // Also closes a strand without points, which keeps the numbering: 3, 1, 0 and 2 points
        // give the offsets 0, 3, 4, 4, 6.
        curves.finishStrand();
    }
    p.guides.guides = std::move(curves);
}

void FilamorFixture::addDensityMap(const std::string& label, const std::array<std::uint8_t, 4>& firstPixel)
{
    HBParameters& p = parameters();
    HBMapImageList images;
    images.push_back(std::make_unique<HBMapImage>(HB::mapSize));
    std::copy(firstPixel.begin(), firstPixel.end(), images[0]->pixels.begin());
    // Leaves the image in its compressed form, so the conversion has to unpack it.
    images[0]->compressZlib();
    p.maps["density-key"] = std::move(images);
    p.mapKeysByLabel[label] = "density-key";
    p.hairsDensityMap = "density-key";
}

void FilamorFixture::answerOptions(const QVariantMap& changes, const QString& button)
{
    QVariantMap values{{"ConvertFilamorHairMappedDirectoryCEdit", tempPath("content")},
                       {"ConvertFilamorHairVendorNameCmbEdit", "V"},
                       {"ConvertFilamorHairProductNameCmbEdit", "P"},
                       {"ConvertFilamorHairItemNameCmbEdit", "I"},
                       {"ConvertFilamorHairImageMenuIdLEdit", "X"}};
    // Starts from the defaults on each call, so changes passed to an earlier call are not carried
    // over.
    for (auto change = changes.begin(); change != changes.end(); ++change)
        values[change.key()] = *change;
    dialogs().answer(button, values);
}

KyNode* FilamorFixture::convertFromFilamor(int phase)
{
    answerOptions({{"ConvertFilamorHairGenerationPhaseCmb", phase}});
    run("new KyMobrixConvertFilamorHairAction().executeAction()");
    return kyScene->findNodeByLabel("Mobrix Hair");
}
