/*
 * Runs the conversion of Mobrix hair back to a Filamor node through its script action, with the
 * dialogs answered beforehand. The fixture first makes the Mobrix hair from a Filamor node with
 * known guides, settings and density map, so results can be compared with what went in. Tests
 * adjust the provider through the script variable p, run the action, and inspect the node added at
 * the end of the scene, or check that a refusal added none. The script variables and the primary
 * selection set up in the constructor carry over into each test.
 */
#include "hairconvert/FilamorFixture.h"
#include "kycore/scene/KyApp.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyScene.h"
#include "kycore/script/KyTClassFactory.h"
#include "model/KyMobrixSettingsProvider.h"

#include <QImage>

namespace {

/// Mobrix hair made from the Filamor node, selected, to be converted back.
class ToFilamor : public FilamorFixture
{
protected:
    ToFilamor()
    {
        addDensityMap("Density", {10, 20, 30, 40});
        // The first guide has its own point count and an uneven coordinate, so a swapped order or
        // lost precision would show after the round trip. Guides, map and parameters must be in
        // place before the conversion below, which reads them.
        setGuides({{{0, 0, 0}, {0, 1, 0}, {0, 1.23456789f, 0}},
                   {{0, 0, 0}, {0, 2, 0}},
                   {{0, 0, 0}, {0, 2, 0}},
                   {{0, 0, 0}, {0, 2, 0}}});
        parameters().singleGuideBase = 0.8f;
        parameters().singleGuideTip = 0.4f;
        mobrix = convertFromFilamor(1);
        EXPECT_NE(mobrix, nullptr) << log();
        publish("mobrix", mobrix);
        // Target Surfaces hair needs simulated hair between the guides to find its growth surface.
        QImage white(8, 8, QImage::Format_RGB32);
        white.fill(Qt::white);
        EXPECT_TRUE(white.save(tempPath("white.png")));
        // The variable p stays defined for later scripts, so tests can use it without looking the
        // provider up again.
        run(R"(var p = mobrix.getObject().getCurrentShape().findSimulationSettingsProvider("Scalp");
               p.setPreSimHairsAtStyleCurves(false);
               p.setPreSimHairsDensity(2);
               p.setPreSimHairsDensityMap(App.loadTexture(tempDir + "/white.png"));
               Scene.setPrimarySelection(mobrix);)");
        // Forgets the dialogs of the first conversion, so that a test sees only those of its own
        // action.
        dialogs().clear();
    }

    /// The Filamor node that the conversion made, or null.
    IKyFilamorHairNode* convertToFilamor(const QVariantMap& answers = {})
    {
        // Success means exactly one more node, which is then the last in the scene. The answers
        // have to be queued before the script runs, because the action opens its dialog inside
        // that call. A new node of another kind also gives null, through the cast.
        const int before = kyScene->getNumNodes();
        dialogs().answer("Accept", answers);
        run("new KyMobrixConvertToFilamorHairAction().executeAction()");
        if (kyScene->getNumNodes() != before + 1)
            return nullptr;
        return qobject_cast<IKyFilamorHairNode*>(kyScene->getNode(kyScene->getNumNodes() - 1));
    }

    KyNode* mobrix = nullptr;
};

TEST_F(ToFilamor, RebuildsTheGuidesAndTakesTheSettingsBack)
{
    // The Pre Render values are changed because the dialog preselects that set of the first group.
    // Strength 0.5 turns the guide base 0.8 into 0.4 and the tip 0.4 into 0.2, 90 degrees becomes
    // half of pi, and mode 0 comes back as 1.
    run("p.setPreRenderInterpolationSingleGuideStrength(0.5);"
        "p.setPreRenderInterpolationAutoPartingAngle(90); p.setPreRenderInterpolationMode(0);");
    IKyFilamorHairNode* node = convertToFilamor({{"ConvertMobrixHairSourceCurvesCmbBx", 1}});
    ASSERT_NE(node, nullptr) << log();
    EXPECT_EQ(node->getNode()->getLabel(), "Filamor Hair 2");
    EXPECT_EQ(node->getFitToNode(), object<KyNode>("scalp"));
    // The new node is the last in the list. It reports one parameter change for the whole set of
    // copied values, not one per value.
    EXPECT_EQ(run("Scene.getNodeList().pop().getNumParameterChanges()").toInt32(), 1);

    const HBParameters& p = *node->getHairBuilder()->parameters;
    EXPECT_FLOAT_EQ(p.hairsDensity, 12);
    EXPECT_FLOAT_EQ(p.singleGuideBase, 0.4f);
    EXPECT_FLOAT_EQ(p.singleGuideTip, 0.2f);
    EXPECT_FLOAT_EQ(p.partingAngle, 1.5707964f);
    EXPECT_EQ(p.interpolationMode, 1);

    // The guides at their vertices come back as they went: three active guides with the same points.
    const HBGuideSet& guides = p.guides;
    // Stops the test on a wrong count, since the following lines index into the strands. Points of
    // all guides lie in one array, so index 2 is the last point of the three-point first guide.
    ASSERT_EQ(guides.guides.strandCount(), 4u);
    EXPECT_EQ(std::count(guides.enabled.begin(), guides.enabled.end(), true), 4);
    EXPECT_EQ(guides.guides.vertexCount(0), 3u);
    EXPECT_NEAR(guides.guides.vertices[2].y, 1.234568f, 1e-6f);

    // The map file written on the way there is loaded back as a value map: the mean of the colour, and the alpha.
    ASSERT_FALSE(p.hairsDensityMap.empty());
    // The first pixel went out as 10, 20, 30 with alpha 40. The mean of the three colours is 20,
    // which fills all three channels, and the alpha is kept.
    const HBMapImageList& images = p.maps.at(p.hairsDensityMap);
    ASSERT_TRUE(images[0] && images[0]->hasPixels());
    EXPECT_EQ(std::vector<std::uint8_t>(images[0]->pixels.begin(), images[0]->pixels.begin() + 4),
              (std::vector<std::uint8_t>{20, 20, 20, 40}));

    // The hair's materials are copied by name onto the new node.
    EXPECT_NE(KyShape::getCurrentShapeForNode(node->getNode())->findMaterial("Scalp"), nullptr);
}

TEST_F(ToFilamor, SimplifiedCurvesAndNoSettings)
{
    // Entry 0 is "None", so the node keeps its default parameters and reports no parameter change.
    // The source curves are left at the simplified default, whose guide count is not fixed; one
    // enabled guide is enough.
    IKyFilamorHairNode* node = convertToFilamor({{"ConvertMobrixHairCopySettingsMaterialsCmbBx", 0}});
    ASSERT_NE(node, nullptr) << log();
    EXPECT_GE(std::count(node->getHairBuilder()->parameters->guides.enabled.begin(),
                         node->getHairBuilder()->parameters->guides.enabled.end(), true),
              1);
    EXPECT_EQ(run("Scene.getNodeList().pop().getNumParameterChanges()").toInt32(), 0);
    EXPECT_FLOAT_EQ(node->getHairBuilder()->parameters->hairsDensity, HBParameters().hairsDensity);
}

TEST_F(ToFilamor, ATextureThatFitsNoMeshLeavesNoMap)
{
    // 512 pixels, and a JPEG: neither gives the map a name, and nothing is left behind.
    QImage small(512, 512, QImage::Format_RGBA8888);
    small.fill(Qt::white);
    ASSERT_TRUE(small.save(tempPath("Scalp small [Small].png")));
    ASSERT_TRUE(small.save(tempPath("Scalp photo.jpg")));
    // Passing both paths to one arg call fills the markers in a single pass, so a percent sign in
    // the first path cannot be taken for the second marker.
    run(QString("p.setPreRenderClumpiness1Map(App.loadTexture('%1')); "
                "p.setPreRenderFrizzBaseAmountMap(App.loadTexture('%2'));")
            .arg(tempPath("Scalp small [Small].png"), tempPath("Scalp photo.jpg")));
    IKyFilamorHairNode* node = convertToFilamor({{"ConvertMobrixHairSourceCurvesCmbBx", 1}});
    ASSERT_NE(node, nullptr) << log();
    const HBParameters& p = *node->getHairBuilder()->parameters;
    EXPECT_TRUE(p.clumpiness1Map.empty());
    EXPECT_TRUE(p.frizzBaseAmountMap.empty());
    // A rejected texture must not leave its label behind, or the label would lead to a map that
    // was not stored.
    EXPECT_EQ(p.mapKeysByLabel.count("Small"), 0u);
    EXPECT_EQ(p.maps.size(), 1u) << "only the density map";
}

TEST_F(ToFilamor, RefusalsShowTheirMessageAndLeaveTheSceneAsItWas)
{
    const int nodes = kyScene->getNumNodes();
    // Runs a setup and the action, and returns the last dialog shown. The record is cleared first
    // so that an earlier message cannot pass for this one, and an empty result stands in when
    // nothing was shown, which fails the caller's comparison.
    const auto refusal = [&](const QString& setup) {
        dialogs().clear();
        run(setup + "; new KyMobrixConvertToFilamorHairAction().executeAction()");
        EXPECT_EQ(kyScene->getNumNodes(), nodes) << setup.toStdString();
        return dialogs().shown().isEmpty() ? KyShownDialog() : dialogs().shown().back();
    };

    // The real factory is kept because registering null replaces it. Each case restores what it
    // changed before the next begins; otherwise an earlier refusal would hide the one being
    // tested.
    KyClassFactory* factory = kyApp->findClassFactory("KyFilamorHairNode");
    kyApp->registerClassFactory("KyFilamorHairNode", nullptr);
    EXPECT_EQ(refusal("").title, "Resource Error");
    kyApp->registerClassFactory("KyFilamorHairNode", factory);

    // A factory of that name whose objects are no Filamor nodes: the object is deleted again.
    KyTClassFactory<KyNode> impostor(KyGuid::fromString("0F0E0D0C-0B0A-0908-0706-050403020100"));
    // The registry holds a pointer to a local object, so the real factory has to be back in place
    // before this test ends.
    kyApp->registerClassFactory("KyFilamorHairNode", &impostor);
    EXPECT_EQ(refusal("").text, "The operation failed. See log for more details.");
    EXPECT_THAT(log(), testing::HasSubstr("Failed to create filamor node."));
    kyApp->registerClassFactory("KyFilamorHairNode", factory);

    EXPECT_EQ(refusal("App.getViewportMgr().setAllowGraftDrawing(false)").title, "Active View Tool Error");
    run("App.getViewportMgr().setAllowGraftDrawing(true)");
    EXPECT_EQ(refusal("Scene.setPrimarySelection(scalp)").title, "Selection Error");

    run("Scene.setPrimarySelection(mobrix)");
    EXPECT_EQ(refusal("mobrix.getObject().findModifier('Mobrix Hair Generator').setGenerateHairs(false)").text,
              "This action requires the \"Generate PS Hairs\" control to be set on.");
    run("mobrix.getObject().findModifier('Mobrix Hair Generator').setGenerateHairs(true)");

    // The dialog gives only the general text and the cause goes to the log, so both are checked.
    EXPECT_EQ(refusal("p.setHairGenerationMode(0)").text, "The operation failed. See log for more details.");
    EXPECT_THAT(log(), testing::HasSubstr("Hair generation error: "));
    run("p.setHairGenerationMode(1)");

    dialogs().clear();
    dialogs().answer("Cancel");
    run("new KyMobrixConvertToFilamorHairAction().executeAction()");
    EXPECT_EQ(kyScene->getNumNodes(), nodes);
    // Cancelling is not an error: the options dialog is the only one shown, and no message follows
    // it.
    ASSERT_EQ(dialogs().shown().size(), 1);
    EXPECT_EQ(dialogs().shown()[0].button, "Cancel");
}

} // namespace
