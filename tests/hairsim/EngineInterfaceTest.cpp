/*
 * Drives the strand engine over OpenCL at two levels: single kernels launched from a hand-filled
 * context, and the `Strand_*` calls that create, update and destroy an object. The dispatch tests
 * bind sets of buffers by name, launch a kernel, and tell from the tip's height and the log
 * whether it ran and on whose buffers. The interface tests take an asset through processing,
 * follow-hair generation and creation, in the order these calls need. Failures are provoked with
 * empty handles or a failing allocator, and the manager's context has to be empty afterwards.
 */
#include "hairsim/FollowHairs.h"
#include "hairsim/HairSimulatorData.h"
#include "hairsim/StrandApi.h"
#include "hairsim/StrandParameters.h"
#include "StrandRig.h"
#include "support/LogCapture.h"

#include <QScopedValueRollback>

namespace KyMobrixSimulation {
namespace {

const KyStrandEngineInterface& engine = strandEngine();

// Bound pairs count as well as handles: the first set bound under a name wins, so a leftover pair
// would override what the next dispatch binds.
bool holdsNothing(const KyHairComputeContext& context)
{
    return !context.context.get() && !context.queue.get() && !context.factory && !context.currentObject &&
           !context.constantBufferHolder && context.boundPairs.isEmpty();
}

class HairDispatch : public testing::Test
{
protected:
    // A dispatch needs a current object; without one it is skipped, as
    // WhatCannotBeLaunchedIsLeftOut shows.
    HairDispatch() { context.currentObject = rig.hair.data(); }

    // The layout comes from this fixture's manager but the buffers from `of`, so another rig's
    // positions can be bound under the same names.
    void bindPositions(const StrandRig& of)
    {
        engine.bind(context, rig.manager.layout(HairLayout::SimulationPositions), of.strands().dynamic.simulationSet);
    }
    void bindParameters()
    {
        engine.bind(context, rig.manager.layout(HairLayout::SimulationParameters), rig.strands().rest.parameterSet);
    }
    void integrate() { engine.dispatchHairKernel(context, kernels.integrationAndGlobalShapeConstraints, 0); }
    // Point 3 is the tip of the four-point strand. One integration pass takes it below zero, so
    // its sign tells whether the kernel wrote to this rig's buffer.
    static bool hasFallen(const StrandRig& strand) { return strand.positions()[3].y < 0.0f; }

    // Has to stay ahead of `kernels` and `context`: members are initialised in declaration order,
    // and both of those read from the rig.
    StrandRig rig{{straightStrand(4)}};
    const KyHairSimulationKernels& kernels = *rig.simulator.data().kernels;
    KyHairComputeContext context = rig.simulator.data().context;
    LogCapture log;
};

TEST_F(HairDispatch, FirstBoundSetWinsAName)
{
    const StrandRig other({straightStrand(4)});
    bindPositions(other);
    bindParameters();
    // These names are taken by now, so this binding changes nothing: the kernel moves `other`,
    // although its parameters are those of `rig`.
    bindPositions(rig);
    integrate();
    EXPECT_TRUE(hasFallen(other));
    EXPECT_FALSE(hasFallen(rig));
}

TEST_F(HairDispatch, MissingBindingDoesNotRunOnAnEarlierBuffer)
{
    // The temporary rig is gone at the end of this statement. A kernel that kept its arguments
    // from that run would still find the parameters missing below and run on them.
    StrandRig({straightStrand(4)}).run(1);
    bindPositions(rig);
    integrate();
    EXPECT_FALSE(hasFallen(rig));
    EXPECT_EQ(log.count(R"(Argument "cb" for "cb" is missing from bind set)"), 1);
    EXPECT_EQ(log.count(R"(Argument "g_InitialHairPositions")"), 1);
}

TEST_F(HairDispatch, WhatCannotBeLaunchedIsLeftOut)
{
    bindPositions(rig);
    bindParameters();
    ASSERT_EQ(kernels.updateFollowHairVertices, nullptr);
    engine.dispatchHairKernel(context, kernels.updateFollowHairVertices, 1);

    // A copy, so that the shared pipeline keeps its dispatch kind. Length constraints are launched
    // with an increment argument, which this kernel does not have.
    KyHairComputePipeline withoutIncrement = *kernels.integrationAndGlobalShapeConstraints;
    withoutIncrement.dispatchKind = DispatchLengthConstraints;
    engine.dispatchHairKernel(context, &withoutIncrement, 1);
    EXPECT_EQ(log.count(R"(Argument increment_* is missing from kernel "IntegrationAndGlobalShapeConstraints")"), 1);

    context.currentObject.reset();
    integrate();
    // Covers the last two launches at once: both use the integration kernel with complete
    // bindings, so either of them would have moved the tip.
    EXPECT_FALSE(hasFallen(rig));
}

TEST_F(HairDispatch, RawStrandOfTwoPointsHasNoSegmentToSolve)
{
    // Six floats at stride 3 are two points, (0, 0, 0) and (0, 0, 1).
    const float values[] = {0, 0, 0, 0, 0, 1};
    KyDynamicsHairAssetData raw = KyDynamicsStrandMgr::buildRawHairAsset(6, values, 3);
    rig.hair = rig.manager.createHairSimulationObject(nullptr, "raw", KyDynamicsHairSimableAsset(raw),
                                                      rig.device.context, rig.device.queue);
    rig.hair.setVertexRange(StrandRig::firstRow, StrandRig::firstRow + 2);
    rig.run(1);
    // The raw data had this point at (0, 0, 1), so an exact (2, 0, 0) can only come from the
    // driving geometry.
    EXPECT_THAT(rig.positions()[1], IsAt(KyVec3(2, 0, 0), 0.0f)) << "its root follows the driving geometry";
    EXPECT_TRUE(log.messages().isEmpty());
}

TEST(HairManager, KeepsNoContextHoweverAnOperationEnds)
{
    StrandRig rig({straightStrand(4)});
    rig.run(1);
    EXPECT_TRUE(holdsNothing(rig.manager.context()));

    const LogCapture log;
    // An empty context handle makes the first buffer fail with -34, CL_INVALID_CONTEXT.
    // createSimulator logs that and returns an invalid simulator, while createHairSimulationObject
    // lets the exception through.
    const KyDynamicsHairSimulator broken = rig.manager.createSimulator({}, rig.device.queue, rig.device.factory);
    EXPECT_FALSE(broken.isValid());
    EXPECT_EQ(log.count("ERROR: clCreateBuffer (-34)"), 1);
    EXPECT_THROW(rig.manager.createHairSimulationObject(nullptr, "", rig.asset, {}, {}), cl::Error);
    // The handles are as empty as in the call before, yet nothing is thrown: an empty asset is
    // turned down before the device is used.
    EXPECT_FALSE(rig.manager.createHairSimulationObject(nullptr, "", {}, {}, {}).isValid());

    rig.simulator.data().constantBuffer = {};
    EXPECT_THROW(rig.run(1), cl::Error);
    EXPECT_TRUE(holdsNothing(rig.manager.context()));

    rig.simulator = broken;
    rig.run(1);
    // Still 1 from the first run: neither the run that threw nor the one with an invalid simulator
    // counts as a frame.
    EXPECT_EQ(rig.strands().simulationFrame, 1);
}

class StrandInterface : public testing::Test
{
protected:
    // Each point's x is its index in the asset, so a value read back from a buffer names the point
    // it came from.
    StrandInterface()
    {
        EXPECT_TRUE(allocateGuideStrands(asset, 2, 4));
        for (int i = 0; i < 8; ++i)
            asset.positions[i] = {float(i), 0, 0, 1};
    }
    StrandResult create() { return Strand_CreateObject(&asset, manager, context, "hair", &texture, &object); }

    KyDynamicsStrandMgr& manager = *KyDynamicsStrandMgr::instance();
    KyHairComputeContext context{solverDevice().context, solverDevice().queue};
    KyHairStrandAsset asset;
    KyHairTextureResource texture;
    KyHairStrandObject* object = nullptr;
    LogCapture log;
};

TEST_F(StrandInterface, ObjectLivesFromProcessedAssetToDestroy)
{
    ASSERT_EQ(Strand_ProcessAsset(&asset), STRAND_OK);
    ASSERT_EQ(buildFaceBondData(asset), KY_NO_ERROR);
    ASSERT_EQ(Strand_GenerateFollowHairs(&asset, 2, 0, 1), STRAND_OK);
    // Generating follow hairs changes the strands after they were processed, so creation is
    // refused until Strand_ProcessAsset has run again.
    EXPECT_EQ(create(), STRAND_FAILED) << "the rest state is out of date";
    ASSERT_EQ(Strand_ProcessAsset(&asset), STRAND_OK);
    ASSERT_EQ(create(), STRAND_OK);
    EXPECT_TRUE(holdsNothing(manager.context()));

    // Two guides with two follow hairs each make 6 strands, with four bone indices and four
    // weights apiece. They are zero because no skinning was loaded.
    EXPECT_THAT(readBuffer<float>(context.queue, object->rest.skinningData->memory),
                testing::AllOf(testing::SizeIs(6 * 8), testing::Each(0.0f)));
    // Each guide comes before its two follow hairs, 4 points a strand: vertex 13 is point 1 of the second guide.
    EXPECT_EQ(readBuffer<float4>(context.queue, object->dynamic.beforePreviousPositions->memory)[3 * 4 + 1].x, 5.0f);
    // Each of the 24 points is drawn as two vertices, so the highest index is 47.
    EXPECT_EQ(readBuffer<int>(context.queue, object->drawing.indices->memory).back(), 2 * 24 - 1);
    EXPECT_FALSE(engine.unmapBuffer(context, object->dynamic.positions));

    const std::vector<float> ones(75, 1.0f);
    const float4* bones = object->parameters.g_BoneSkinningMatrix;
    // The size is in bytes: 64 are 16 floats, which end at `bones[3].w` and leave `bones[4]` at
    // zero.
    EXPECT_EQ(Strand_UpdateBoneMatrices(object, ones.data(), 64), STRAND_OK);
    EXPECT_TRUE(bones[3].w == 1.0f && bones[4].x == 0.0f);
    // 300 bytes are all 75 floats, four whole matrices and 11 floats over; `bones[15].w` is the
    // last float of the fourth matrix.
    EXPECT_EQ(Strand_UpdateBoneMatrices(object, ones.data(), 300), STRAND_OK);
    EXPECT_EQ(bones[15].w, 1.0f);

    const KyHairSimulationSettings settings;
    object->setTimeStep(1.0f);
    EXPECT_EQ(Strand_UpdateSimulationParameters(object, &settings), STRAND_OK);
    // The step of a whole second reaches the parameters cut down to a sixtieth.
    EXPECT_EQ(object->parameters.g_GravTimeTip.y, 1.0f / 60.0f);

    EXPECT_EQ(Strand_DrawStrands(object, context, nullptr), STRAND_FAILED);
    EXPECT_EQ(log.count("Strand Error : Not Implemented"), 1);
    EXPECT_THAT(log.text(), testing::ContainsRegex(R"(kydynamicsstrandmgr\([0-9]+\): Strand Error : Not Implemented)"));
    EXPECT_EQ(Strand_Destroy(&object, manager), STRAND_OK);
    EXPECT_EQ(object, nullptr);
}

TEST_F(StrandInterface, TextureWithoutCoordinatesIsIgnored)
{
    asset.strandUV.release();
    ASSERT_EQ(Strand_ProcessAsset(&asset), STRAND_OK);
    ASSERT_EQ(create(), STRAND_OK);
    EXPECT_EQ(log.count("hair color texture specified for a model that has no hair texture coordinates"), 1);
    EXPECT_EQ(Strand_Destroy(&object, manager), STRAND_OK);
}

TEST_F(StrandInterface, FailedCreationLeavesNoObject)
{
    ASSERT_EQ(Strand_ProcessAsset(&asset), STRAND_OK);
    context.context = {};
    EXPECT_THROW(create(), cl::Error);
    // Puts the engine's own allocator back at the end of the scope, since the engine is shared by
    // all tests. The unary plus turns the lambda into a plain function pointer.
    const QScopedValueRollback noMemory(
        strandEngine().allocate, +[](std::size_t) -> void* { return nullptr; });
    // The OpenCL context is still empty, but the call returns a code instead of throwing: the
    // object is allocated before the device is used.
    EXPECT_EQ(create(), STRAND_OUT_OF_MEMORY);
    EXPECT_EQ(object, nullptr);
    EXPECT_TRUE(holdsNothing(manager.context()));
}

TEST_F(StrandInterface, BadArgumentsAreRefused)
{
    KyHairStrandObject bare;
    for (const StrandResult result :
         {Strand_GenerateFollowHairs(nullptr, 1, 0, 1), Strand_GenerateFollowHairs(&asset, 1, 0, -1),
          Strand_ProcessAsset(nullptr), Strand_LoadSkinningData(&asset, nullptr, nullptr),
          Strand_CreateObject(nullptr, manager, context, "", nullptr, &object), Strand_Destroy(nullptr, manager),
          Strand_Destroy(&object, manager), Strand_UpdateBoneMatrices(nullptr, &bare, 1),
          Strand_UpdateBoneMatrices(&bare, nullptr, 1), Strand_UpdateSimulationParameters(nullptr, nullptr),
          Strand_UpdateSimulationParameters(&bare, nullptr), Strand_DrawStrands(nullptr, context, nullptr)})
        EXPECT_EQ(result, STRAND_INVALID_ARGUMENT);
    EXPECT_EQ(log.count("Strand Error : Invalide object in call to Strand_Destroy."), 2);

    std::int32_t number = -1;
    EXPECT_EQ(Strand_GetVersion(&number, &number, nullptr), STRAND_NULL_OUTPUT);
    // The two valid outputs stay untouched when the third is null, so all are checked before any
    // is written.
    EXPECT_EQ(number, -1);
    EXPECT_EQ(Strand_GetEngineInterface(nullptr), STRAND_NULL_OUTPUT);
    EXPECT_EQ(Strand_CreateObject(&asset, manager, context, "", nullptr, nullptr), STRAND_NULL_OUTPUT);

    setVerticesPerStrand(bare.parameters, 0);
    EXPECT_EQ(bare.parameters.g_Counts.x, 0);
}

} // namespace
} // namespace KyMobrixSimulation
