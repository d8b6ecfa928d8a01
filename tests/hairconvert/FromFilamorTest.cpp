/*
 * These tests run the conversion of a Filamor node through its script action and inspect the
 * figure, materials, settings and image files that come out. They change the fixture's parameters
 * first, then convert, mostly through convertFromFilamor(), and read the result from the scene.
 * Tests that need other dialog entries set the answers and run the action themselves. Refusals are
 * recognised by the dialogs that were shown and by an unchanged number of nodes.
 */
#include "hairconvert/FilamorFixture.h"
#include "hairfollow/FollowNodes.h"
#include "hairfollow/KyMobrixHairFollowModifier.h"
#include "hairgen/KyMobrixHairGenerationModifier.h"
#include "kycore/properties/KyPresentation.h"
#include "kycore/properties/KyTexture.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyFigure.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyScene.h"
#include "model/KyMobrixModifier.h"
#include "model/KyMobrixSettingsProvider.h"

#include <QDirIterator>
#include <QImage>

namespace {

class FromFilamor : public FilamorFixture
{
protected:
    // Looks up the settings of one surface by name on the hair's current shape. The result is null
    // if what is found there is not a provider of this type.
    static KyMobrixSettingsProvider* providerOf(KyNode* hair, const QString& surface = "Scalp")
    {
        return qobject_cast<KyMobrixSettingsProvider*>(
            KyShape::getCurrentShapeForNode(hair)->findSimulationSettingsProvider(surface));
    }
    // Lists files in subfolders too, and hidden ones, so that a stray file with a leading dot does
    // not go unnoticed.
    static QStringList filesBelow(const QString& folder)
    {
        QStringList files;
        for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            files += it.next();
        return files;
    }
};

// The test framework creates fixtures without arguments, so the variant with a figure needs a
// class of its own to pass the flag on.
class FromFilamorToFigure : public FilamorFixture
{
protected:
    FromFilamorToFigure() : FilamorFixture(true) {}
};

TEST_F(FromFilamor, MakesAFigureOfTheActiveGuidesWithTheFilamorSettings)
{
    parameters().rootWidth = 0.02f;
    parameters().tipWidth = 0.01f;
    KyNode* hair = convertFromFilamor(1);
    ASSERT_NE(hair, nullptr) << log();
    auto* figure = qobject_cast<KyFigure*>(hair);
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->getNodeParent(), object<KyNode>("scalp"));
    EXPECT_NE(figure->findBone("hip"), nullptr);
    EXPECT_EQ(figure->getPresentation()->getType(), "Follower/Attachment");

    // Guides of 3, 1, 0 and 2 points give three polylines; the one-point guide gets a second point on its normal.
    const KyFacetMesh* mesh = KyFacetShape::getFacetMeshForNode(figure);
    ASSERT_EQ(mesh->getNumPolylines(), 3);
    // The polylines have 3, 2 and 2 vertices: 0 to 2 belong to the first guide, 3 and 4 to the
    // one-point guide at (10, 0, 0), and 5 and 6 to the last one at (0, 0, 10).
    ASSERT_EQ(mesh->getNumVertices(), 7);
    EXPECT_EQ(mesh->getMaterialGroupNames(), QStringList{"Scalp"});
    EXPECT_FLOAT_EQ(mesh->getVertex(2).y, 1.234568f);
    EXPECT_EQ(mesh->getVertex(3), KyVec3(10, 0, 0));
    EXPECT_NEAR(mesh->getVertex(4).y, 0.0048828125f, 1e-8f);
    EXPECT_EQ(mesh->getVertex(6), KyVec3(0, 2, 10));
    for (int uv = 0; uv < mesh->getUVs()->getNumValues(); ++uv)
        EXPECT_EQ(KyVec2(mesh->getUVs()->getConstPnt2ArrayPtr()[uv]), KyVec2(0, 0));

    EXPECT_EQ(findHairFollowModifier(figure)->getHairMeshAssociation(), 1);
    const KyMobrixSettingsProvider* provider = providerOf(figure);
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->getHairGenerationMode(), KyMobrixSettingsProvider::TargetSurfaces);
    EXPECT_EQ(provider->getSurfaceGrowthGroups(), "Scalp");
    // In phase 1 the guides themselves are the simulated hairs, so the simulation density is 0 and
    // the Filamor density of 10 goes to the hairs added for rendering. Phase 0 has it the other
    // way round.
    EXPECT_EQ(provider->getPreSimHairsDensity(), 0);
    EXPECT_TRUE(provider->getPreSimHairsAtStyleCurves());
    EXPECT_EQ(provider->getAdditionalPreRenderHairsDensity(), 10);
    EXPECT_EQ(provider->getPreRenderInterpolationMode(), KyMobrixSettingsProvider::LatticeSmooth);
    EXPECT_FLOAT_EQ(provider->getPreRenderInterpolationAutoPartingAngle(), 180);
    EXPECT_EQ(provider->getPreRenderClumping1Seed(), 1986);
    EXPECT_EQ(provider->getPreRenderScraggle2Mode(), KyMobrixSettingsProvider::ScraggleBeforeClump1);
    const KyMaterial* material = KyShape::getCurrentShapeForNode(figure)->findMaterial("Scalp");
    // Line widths on the material are ten times the Filamor widths, so 0.02 becomes 0.2 and 0.01
    // becomes 0.1.
    EXPECT_FLOAT_EQ(material->getLineStartWidth(), 0.2f);
    EXPECT_FLOAT_EQ(material->getLineEndWidth(), 0.1f);
    EXPECT_FLOAT_EQ(material->getLineUVWidth(), 0.5f);
}

TEST_F(FromFilamor, PreSimPhaseGetsTheDensityAndSwitchesRenderHairOff)
{
    KyNode* hair = convertFromFilamor(0);
    ASSERT_NE(hair, nullptr) << log();
    const KyMobrixSettingsProvider* provider = providerOf(hair);
    EXPECT_EQ(provider->getPreSimHairsDensity(), 10);
    EXPECT_FALSE(provider->getPreSimHairsAtStyleCurves());
    EXPECT_EQ(provider->getAdditionalPreRenderHairsDensity(), 0);
    // The render generator stays on the node in this phase and is merely switched off.
    const auto* render =
        qobject_cast<KyMobrixHairGenerationModifier*>(hair->getObject()->findModifier("Mobrix Render Hair Generator"));
    ASSERT_NE(render, nullptr);
    EXPECT_FALSE(render->getShouldGenerateHairs());
}

TEST_F(FromFilamorToFigure, TransfersTheRigOfAFitToFigure)
{
    KyNode* hair = convertFromFilamor();
    ASSERT_NE(hair, nullptr) << log();
    auto* figure = qobject_cast<KyFigure*>(hair);
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->getNodeParent(), object<KyNode>("scalp"));
    // With a rig the hair follows the scalp as a figure, besides being its child in the scene.
    EXPECT_EQ(figure->getFollowTarget(), object<KyNode>("scalp"));
    EXPECT_NE(figure->findBone("hip"), nullptr);
    EXPECT_EQ(KyFacetShape::getFacetMeshForNode(figure)->getNumPolylines(), 3);
    // The prop that the transfer started from is gone; only scalp, bone, Filamor node, hair and its bone are left.
    EXPECT_EQ(kyScene->getNumNodes(), 5);
}

TEST_F(FromFilamor, WritesControlMapsAndPointsTheProviderAtThem)
{
    addDensityMap("Density", {10, 20, 30, 40});
    KyNode* hair = convertFromFilamor();
    ASSERT_NE(hair, nullptr) << log();
    // The file name is made of the surface, the image menu ID from the dialog and, in brackets,
    // the label of the map.
    const QString file = textureFolder() + "/Scalp X [Density].png";
    const QImage image(file);
    ASSERT_EQ(image.size(), QSize(1024, 1024)) << log();
    // The first stored row is the bottom one; alpha 0 would keep the colour too, as the format is straight.
    EXPECT_EQ(image.pixelColor(0, 1023), QColor(10, 20, 30, 40));
    const KyTexture* map = providerOf(hair)->getAdditionalPreRenderHairsDensityMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getFilename(), file);
    // The Filamor node keeps its maps stored as before.
    EXPECT_TRUE(parameters().maps["density-key"][0]->pixels.empty());
    EXPECT_TRUE(parameters().texelMaps.empty());
}

TEST_F(FromFilamor, NoNameMakesAFileLandOutsideTheTextureFolder)
{
    parameters().meshes[0]->name = "../../e";
    // The material gets the same name as the mesh, so that the two still match as one surface.
    run("filamor.getObject().getCurrentShape().getMaterial(0).setName('../../e')");
    addDensityMap("..\\../e", {1, 2, 3, 4});
    // The action is run directly here, because convertFromFilamor() would fill in the dialog again
    // with the default menu ID.
    answerOptions({{"ConvertFilamorHairImageMenuIdLEdit", "a/../b"}});
    run("new KyMobrixConvertFilamorHairAction().executeAction()");
    ASSERT_NE(kyScene->findNodeByLabel("Mobrix Hair"), nullptr) << log();
    const QStringList files = filesBelow(tempPath("content"));
    // Slashes and backslashes in names become %2F and %5C, those in the typed menu ID an
    // underscore. The dots stay but have no effect, since without separators the whole is a single
    // file name.
    EXPECT_EQ(files, QStringList{textureFolder() + "/..%2F..%2Fe a_.._b [..%5C..%2Fe].png"});
    // Searches the entire temporary folder, so an image written beside the content folder would be
    // counted too.
    EXPECT_EQ(filesBelow(tempPath("")).filter(".png").size(), 1);
}

TEST_F(FromFilamor, EachSurfaceIsAGroupAndASharedVertexGrowsOneGuide)
{
    // "Brow" shares the vertices 1 and 2 with "Scalp".
    run(R"(var two = Scene.createMesh("two", {
               vertices: [[0, 0, 0], [10, 0, 0], [10, 0, 10], [0, 0, 10], [20, 0, 0], [20, 0, 10]],
               uvs: [[0, 0], [0.5, 0], [0.5, 1], [0, 1], [1, 0], [1, 1]],
               faces: [[0, 3, 2, 1]], material: "Scalp",
               groups: [{material: "Brow", faces: [[1, 2, 5, 4]]}]});
           filamor.growOn(two, 2, 2);)");
    HBParameters& p = parameters();
    ASSERT_EQ(p.meshes.size(), 2u);
    // A surface's mesh numbers its vertices on its own, so a guide's vertex is looked up by its
    // number in the source mesh. The source vertex must occur in that surface; otherwise the
    // result is one past the last index.
    const auto vertexWithSource = [&](std::uint32_t mesh, std::uint32_t source) {
        const auto& sources = p.meshes[mesh]->sourceVertices;
        return std::uint32_t(std::find(sources.begin(), sources.end(), source) - sources.begin());
    };
    // Scalp at 0, Brow at 4, Scalp at 1, then Brow at 1 again.
    p.guides.guideMeshIndex = {0, 1, 0, 1};
    p.guides.guideVertexIndex = {vertexWithSource(0, 0), vertexWithSource(1, 4), vertexWithSource(0, 1),
                                 vertexWithSource(1, 1)};
    // Comes after the indices, which setGuides uses to find the roots. The two guides at the
    // shared vertex have different heights, 1 and 3, to tell them apart afterwards.
    setGuides({{{0, 0, 0}, {0, 1, 0}}, {{0, 0, 0}, {0, 1, 0}}, {{0, 0, 0}, {0, 1, 0}}, {{0, 0, 0}, {0, 3, 0}}});

    KyNode* hair = convertFromFilamor();
    ASSERT_NE(hair, nullptr) << log();
    const KyFacetMesh* mesh = KyFacetShape::getFacetMeshForNode(hair);
    ASSERT_EQ(mesh->getNumPolylines(), 3);
    // With two vertices per polyline, 5 is the tip of the third. Its height of 1 shows that the
    // Scalp guide was kept; the later Brow guide would give 3.
    EXPECT_EQ(mesh->getVertex(5), KyVec3(10, 1, 0)) << "the first guide at the shared vertex";
    // One entry per polyline, in the order of the guides, so the groups run Scalp, Brow, Scalp and
    // are not sorted by surface.
    const quint16* groups = mesh->getConstPolylineMaterialIndices();
    EXPECT_EQ(mesh->getMaterialGroup(groups[0])->getName(), "Scalp");
    EXPECT_EQ(mesh->getMaterialGroup(groups[1])->getName(), "Brow");
    EXPECT_EQ(groups[2], groups[0]);
    EXPECT_EQ(providerOf(hair, "Brow")->getSurfaceGrowthGroups(), "Brow");
    EXPECT_EQ(providerOf(hair, "Scalp")->getSurfaceGrowthGroups(), "Scalp");
}

TEST_F(FromFilamor, SkipsGuidesWhoseIndicesLeadNowhere)
{
    // Guide 0 names a mesh that is null, guide 3 a vertex that its mesh lacks; only the one-point guide is left.
    HBParameters& p = parameters();
    // Becomes mesh 1, which guide 0 is then made to name.
    p.meshes.push_back(nullptr);
    p.guides.guideMeshIndex[0] = 1;
    p.guides.guideVertexIndex[3] = 99;
    KyNode* hair = convertFromFilamor();
    ASSERT_NE(hair, nullptr) << log();
    const KyFacetMesh* mesh = KyFacetShape::getFacetMeshForNode(hair);
    EXPECT_EQ(mesh->getNumPolylines(), 1);
    EXPECT_EQ(mesh->getVertex(0), KyVec3(10, 0, 0));

    // Now there are fewer indices than guides. The one that is left belongs to guide 0 and names
    // the null mesh, so no guide can be used.
    p.guides.guideMeshIndex.resize(1);
    // Drops the dialogs of the first conversion, so that entry 0 is the message of the next run.
    dialogs().clear();
    run("new KyMobrixConvertFilamorHairAction().executeAction()");
    EXPECT_EQ(dialogs().shown().value(0).text, "The selected node has no active style curves.");
}

TEST_F(FromFilamor, RootColourOutsideTheUnitRangeGivesAValidColour)
{
    parameters().rootColour = V3f(1.5f, -0.5f, 0.5f);
    // Without a namesake on the Filamor node the prop's material keeps the root colour.
    run("filamor.getObject().getCurrentShape().getMaterial(0).setName('Other')");
    KyNode* hair = convertFromFilamor();
    ASSERT_NE(hair, nullptr) << log();
    // The channels are limited to 0 to 1 before scaling: 1.5 gives 255, -0.5 gives 0, and 0.5 x
    // 255 = 127.5 is cut to 127.
    EXPECT_EQ(KyShape::getCurrentShapeForNode(hair)->findMaterial("Scalp")->getDiffuseColor(), QColor(255, 0, 127));
}

TEST_F(FromFilamor, RefusalsLeaveTheSceneAsItWas)
{
    const int nodes = kyScene->getNumNodes();
    // Runs the setup and the action in one script and returns the first dialog shown, or an empty
    // record if there was none. The selection stays in the scene between calls, so refusal("")
    // works on the node selected before.
    const auto refusal = [&](const QString& setup) {
        dialogs().clear();
        run(setup + "; new KyMobrixConvertFilamorHairAction().executeAction()");
        EXPECT_EQ(kyScene->getNumNodes(), nodes) << setup.toStdString();
        return dialogs().shown().value(0);
    };
    EXPECT_EQ(refusal("Scene.setPrimarySelection(null)").text,
              "You must select one or more Filamor Hair node(s) in the scene to continue.");
    EXPECT_EQ(refusal("Scene.setPrimarySelection(scalp)").title, "Selection Error");

    // Accept stays disabled until an image menu ID is typed, so the responder cancels; cancelling is silent.
    answerOptions({{"ConvertFilamorHairImageMenuIdLEdit", ""}});
    const KyShownDialog shown = refusal("Scene.setPrimarySelection(filamor)");
    EXPECT_EQ(shown.button, "Cancel");
    // The options dialog is the one dialog shown, so no message follows a cancel.
    EXPECT_EQ(dialogs().shown().size(), 1);
    // A folder name that climbs out of the texture folder keeps it disabled too.
    answerOptions({{"ConvertFilamorHairProductNameCmbEdit", "P/../../.."}});
    EXPECT_EQ(refusal("").button, "Cancel");

    setGuides({{}, {}, {}, {}});
    // This message is the first dialog, so the guides are checked before the options are asked
    // for.
    EXPECT_EQ(refusal("").text, "The selected node has no active style curves.");
    run("filamor.setFitToNode(null)");
    // The guides are still empty at this point, yet this message comes first: the target is
    // checked before the style curves.
    EXPECT_EQ(refusal("").text, "The selected hair has no \"Fit To\" target.");
}

TEST_F(FromFilamor, TheConvertedHairSimulates)
{
    // Upright guides are in balance under gravity: one that leans out has to sag.
    setGuides({{{0, 0, 0}, {0, 1, 0}, {4, 1, 0}, {8, 1, 0}}, {{0, 0, 0}, {0, 2, 0}}, {}, {{0, 0, 0}, {0, 2, 0}}});
    KyNode* hair = convertFromFilamor(1);
    ASSERT_NE(hair, nullptr) << log();
    run(R"(var settings = engine.getPropertyHolder();
           settings.setFramesToSimulate(2);
           settings.setSimulationRange([0, 3]);)");
    // The script returns 0 on success. There would be no frames to look at otherwise, so the test
    // stops here.
    ASSERT_EQ(number("engine.simulate()"), 0) << log();
    const KyMobrixModifier* modifier = KyMobrixModifier::findOn(hair);
    ASSERT_NE(modifier, nullptr);
    const auto& frames = modifier->getSimulationFrames();
    // The range from 0 to 3 includes both ends, which makes four frames.
    ASSERT_EQ(frames.size(), 4);
    // Every frame covers the guide polylines, and the roots stay where they grow.
    for (const KyMobrixSimulationFrame& frame : frames) {
        // The guides have 4, 2, 0 and 2 points, 8 in all. Offsets are measured from the rest
        // position, so a root that stays put has an offset of zero.
        ASSERT_EQ(frame.offsets.size(), 8);
        EXPECT_TRUE(frame.offsets[0].equals({0, 0, 0}, 1e-4f));
        for (const KyVec3& offset : frame.offsets)
            EXPECT_TRUE(offset.isFinite());
    }
    // The leaning guide bends down from its pinned first segment, its tip the most.
    const QVector<KyVec3>& last = frames.last().offsets;
    // Vertex 1 ends the first segment and is held as the root is; the sagging begins with vertex
    // 2.
    EXPECT_TRUE(last[1].equals({0, 0, 0}, 1e-4f));
    EXPECT_LT(last[2].y, -1e-3f);
    EXPECT_LT(last[3].y, last[2].y);
}

} // namespace
