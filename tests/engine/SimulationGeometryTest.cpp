/*
 * Checks which modifiers count towards the shape that a simulation starts from, first through the
 * filter alone and then through the meshes built with it. The second part gives one node a
 * simulation, a smoothing modifier and a stored frame, then builds its mesh in both ways. The bump
 * and the lift are chosen so that either modifier would visibly move a vertex if it were applied.
 */
#include "engine/SimulationGeometry.h"
#include "hairgen/KyMobrixHairGenerationModifier.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyMeshSmoothModifier.h"
#include "kycore/scene/KyMorph.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"
#include "model/KyMobrixModifier.h"
#include "support/OwnMetaObjects.h"
#include "support/ScriptTest.h"

using namespace KyMobrixSimulation;

namespace {

using SimulationGeometry = ScriptTest;

} // namespace

TEST_F(SimulationGeometry, TheSimulatedShapeLeavesOutTheSimulationItsSmoothingAndItsRenderHair)
{
    // A true result from isFiltered means that the modifier stays in the simulated shape; false
    // leaves it out, and null counts as left out.
    KyFilterBuildMobrixSimulationGeometry filter;
    KyMobrixModifier simulation;
    KyMeshSmoothModifier smoothing;
    DerivedMeshSmoothModifier finer;
    KyMobrixHairGenerationModifier preSimulation(false);
    KyMobrixHairGenerationModifier preRender(true);
    KyMorph morph;
    EXPECT_FALSE(filter.isFiltered(nullptr));
    EXPECT_FALSE(filter.isFiltered(&simulation));
    EXPECT_FALSE(filter.isFiltered(&smoothing));
    EXPECT_FALSE(filter.isFiltered(&finer)) << "a modifier that inherits the smoothing class";
    EXPECT_FALSE(filter.isFiltered(&preRender));
    EXPECT_TRUE(filter.isFiltered(&preSimulation));
    EXPECT_TRUE(filter.isFiltered(&morph));

    // A bump in a sheet of 2 by 2 quads, which smoothing would flatten, and a stored frame that would lift it all.
    run(R"(var bump = Scene.createMesh("bump", {
               vertices: [[0, 0, 0], [10, 0, 0], [20, 0, 0], [0, 0, 10], [10, 4, 10], [20, 0, 10],
                          [0, 0, 20], [10, 0, 20], [20, 0, 20]],
               faces: [[0, 3, 4, 1], [1, 4, 5, 2], [3, 6, 7, 4], [4, 7, 8, 5]]});
           engine.addModifier(bump, 1);)");
    auto* bump = object<KyNode>("bump");
    bump->getObject()->addModifier(new KyMeshSmoothModifier);
    // Needs the modifier that the script has just added. The frame at time 0 holds one offset per
    // vertex, each lifting by 1.
    KyMobrixModifier::findOn(bump)->addSimulationData(0, QVector<KyVec3>(9, KyVec3(0, 1, 0)));

    const KyFacetMeshPtr simulated = buildSimulationMesh(*bump, true, false);
    ASSERT_NE(simulated, nullptr);
    // Stops the test here if the count differs, since the lines below index vertices up to 4.
    ASSERT_EQ(simulated->getNumVertices(), 9);
    EXPECT_EQ(simulated->getVertex(4), KyVec3(10, 4, 10));
    EXPECT_EQ(simulated->getVertex(0), KyVec3(0, 0, 0));

    // With the second argument false, both modifiers apply. The lift alone would put the bump at 4
    // + 1 = 5, so a height below 5 shows that smoothing took part as well.
    const KyFacetMeshPtr collided = buildSimulationMesh(*bump, false, false);
    ASSERT_NE(collided, nullptr);
    EXPECT_LT(collided->getVertex(4).y, 5) << "smoothed as it would be shown";
    EXPECT_EQ(collided->getVertex(0).y, 1) << "with its stored frame";
}
