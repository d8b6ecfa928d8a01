/*
 * Runs both hair generators together on a styled groom and checks what must hold for the result as
 * a whole. SetUp grows the guides and defines script functions that the tests call to add
 * clumping, tweaks or a stretch. The tests then move or deform the scalp, or reach the same
 * settings by different routes, and compare the evaluated strands. Where hair should only be
 * updated, they also require that it keeps its polylines.
 */
#include "HairGenerationTest.h"

#include "hairgen/SurfacePoints.h"
#include "kycore/geometry/KyLineTriBaryList.h"
#include "kycore/scene/KyNode.h"
#include "support/Meshes.h"

#include <QRegularExpression>

namespace {

/// Bent guides on an irregular scalp, in one group of each mode, with every stage of both generators at work.
class Groom : public HairGenerationTest
{
protected:
    void SetUp() override
    {
        Strands guides;
        QStringList groups;
        for (int i = 0; i < 40; ++i) {
            // The factor and fmod scatter the 40 roots over x from 0.6 to 9.6 while z rises evenly
            // to 9.37, so they stay on the 10 by 10 scalp.
            const KyVec3 root(0.6f + std::fmod(float(i) * 3.7f, 9.0f), 0, 0.4f + float(i) * 0.23f);
            guides.push_back(
                {root, root + KyVec3(0, 2, 0.1f), root + KyVec3(root.x / 5, 4, 1), root + KyVec3(3, 4.7f, 2)});
            // Ten guides go to "Tufts" and thirty to "Hair", the group whose provider is `p`.
            groups.append(i % 4 == 0 ? "Tufts" : "Hair");
        }
        grow(guides, groups, Meshes::irregularSheet(4, 4, 10, 10, {5, 0, 5}));
        // Has to follow grow(), which defines `provider`, `p`, `preRender` and the textures. The
        // three functions are just declared here and change nothing until a test calls them.
        run(R"(provider("Tufts").setPreSimHairsPerGuide(3); provider("Tufts").setPreRenderHairsPerGuide(2);
               provider("Tufts").setHairGrowthGroupID(1);
               p.setHairGenerationMode(1);
               p.setPreSimHairsDensityMap(white); p.setPreSimHairsDensity(2);
               p.setAdditionalPreRenderHairsDensityMap(white); p.setAdditionalPreRenderHairsDensity(6);
               p.setPreRenderRandomLengthAmount(1);
               preRender.setPreviewRenderHairs(true);
               function clump() {
                   p.setPreRenderClumping1CurvesDensityMap(white); p.setPreRenderClumping1CurvesDensity(0.2);
                   p.setPreRenderClumpiness1(0.6); p.setPreRenderClumpiness1Map(leftHalf);
                   p.setPreRenderClumping2CurvesDensityMap(white); p.setPreRenderClumping2CurvesDensity(1);
                   p.setPreRenderClumpiness2(0.7);
               }
               function tweak() {
                   p.setPreSimFrizzTipAmount(0.2); p.setPreRenderRandomPitchAngle(5);
                   p.setPreRenderScraggle1Mode(1); p.setPreRenderScraggliness1(0.3);
                   p.setPreRenderScraggliness1Map(leftHalf);
               }
               function stretch(factor) { hair.getYScaleControl().setValue(factor); })");
    }
};

} // namespace

TEST_F(Groom, MovesRigidlyWithItsScalpWithoutRegenerating)
{
    const Strands atRest = strandsAfter("clump()");
    ASSERT_GT(atRest.size(), 700u);
    // The X rotation is keyed, 0 at time 0 and 70 at time 1600, so it takes effect with the change
    // of time below. The Y rotation and the shift apply at once.
    EXPECT_TRUE(keepsPolylines(R"(scalp.getXRotControl().setValue(0, 0); scalp.getXRotControl().setValue(1600, 70);
                                  scalp.getYRotControl().setValue(-40); scalp.getZPosControl().setValue(12);)"));
    EXPECT_TRUE(keepsPolylines("Scene.setTime(1600)"));

    // Read after the time has changed, so that it includes the keyed rotation. The strands at rest
    // were taken before the scalp moved, so this one transform maps them to the present ones.
    const KyMatrix3 motion = object<KyNode>("scalp")->getWSTransform();
    EXPECT_TRUE(areNear(strands(), mapped(atRest, [&](const KyVec3& point) { return motion.multVec(point); }), 2e-3f));
}

TEST_F(Groom, RootsStayOnADeformedAndSubdividedScalp)
{
    // The morph and the subdivision are in place before the first evaluation in keepsPolylines,
    // which leaves the morph's value as the single change under test.
    run(R"(provider("Tufts").setPreSimHairDistributionRadius(0); provider("Tufts").setPreRenderHairDistributionRadius(0);
           clump();
           var bump = new KyMorph("Bump");
           bump.addDelta(12, [0.5, 3, 0]);
           scalp.getObject().addModifier(bump);
           scalp.getObject().getCurrentShape().setSubDAlgorithm(1); // Bilinear, which leaves it under the guides.
           scalp.getObject().getCurrentShape().setSubDDrawLevel(2);)");
    EXPECT_TRUE(keepsPolylines("bump.getValueChannel().setValue(1)"));

    const Strands hair = strands();
    const KyLineTriBaryList roots = KyLineTriBaryList::getLineTriBaryList(hairMesh());
    // One root per strand, in the same order, which lets the loop use `line` for both.
    ASSERT_EQ(std::size_t(roots.getPntCount()), hair.size());
    EXPECT_EQ(roots.getTriMesh()->getCurrentSubDivisionLevel(), 2);
    float highest = 0;
    for (std::size_t line = 0; line < hair.size(); ++line) {
        const KyVec3 root = hairgen::positionAt(*roots.getTriMesh(), roots.getPoints()[int(line)]);
        ASSERT_TRUE(hair[line].front().equals(root, 1e-3f)) << line;
        highest = std::max(highest, root.y);
    }
    // On a flat scalp each root has y = 0, and the loop would pass without any deformation. This
    // shows that the bump reached some of the roots.
    EXPECT_GT(highest, 1);
}

TEST_F(Groom, IsTheSameHoweverItWasReached)
{
    // Styled step by step in another pose, on many threads.
    run("stretch(2)");
    // keepsPolylines evaluates the hair before and after its script, so each of these steps
    // updates hair that exists already instead of being folded into one generation.
    EXPECT_TRUE(keepsPolylines("clump(); p.setPreRenderClumpiness1(0)"));
    EXPECT_TRUE(keepsPolylines("clump()"));
    EXPECT_TRUE(keepsPolylines("tweak()"));
    const Strands styled = strandsAfter("stretch(1)");

    run("App.setMultiThreadingEnabled(false)");
    // Forces a new generation. Without new polylines, the comparison below could be looking at the
    // old strands again.
    EXPECT_FALSE(keepsPolylines("preSim.handleHairGrowthGroupIDChanged()"));
    EXPECT_TRUE(areNear(strands(), styled, 0)) << "generated at once, on one thread";
    run("App.setMultiThreadingEnabled(true)");

    // The script variable `hair` now names the duplicate, and hairNode() looks that variable up,
    // so strands() reads the duplicate from here on.
    EXPECT_TRUE(areNear(strandsAfter("hair = hair.duplicate()"), styled, 0)) << "duplicated";

    // Removes the duplicate and so leaves the first hair node to be saved, which is then found
    // again by its label.
    run("Scene.removeNode(hair); Scene.save(tempDir + '/groom.kyf'); Scene.clear(); Scene.load(tempDir + "
        "'/groom.kyf')");
    EXPECT_TRUE(areNear(strandsAfter("hair = Scene.findNodeByLabel('hair')"), styled, 0)) << "saved and loaded";
    EXPECT_TRUE(
        QString(readFile(tempPath("groom.kyf"))).contains(QRegularExpression(R"("generates_for_render": ?true)")));
    // The modifier is looked up on the loaded node, because `preRender` still refers to the one
    // from before the scene was cleared.
    EXPECT_TRUE(run("hair.getObject().findModifier('Mobrix Render Hair Generator').getGeneratesForRender()").toBool());
}
