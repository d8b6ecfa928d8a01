/*
 * Owns the device side of one hair group from upload to release. On creation the asset's counts go
 * into the constant block first, then the dynamic, rest and drawing buffers are uploaded and
 * gathered into bind sets. Two of those sets keep the address of constants inside the object, so a
 * later change of settings only writes host memory and reaches the device at the next bind. Every
 * device call goes through the engine table, and destruction works on a partly built object
 * because unset members are null.
 */
#include "hairsim/KyHairStrandObject.h"

#include "hairsim/KyDynamicsStrandMgr.h"
#include "hairsim/KyHairStrandAsset.h"
#include "hairsim/StrandParameters.h"

#include <QVarLengthArray>

namespace KyMobrixSimulation {
namespace {

using State = HairResourceState;

constexpr float defaultTimeStep = 1.0f / 60.0f;

// Gathers one barrier per buffer, all with the same pair of states, and submits them in one call.
// The inline room of four covers the longest list used here, three position buffers, so no heap
// memory is taken. The OpenCL table's barrier slot has an empty body, so there the states only
// declare the intended use.
void requestBarriers(KyHairComputeContext& context, std::initializer_list<const KyHairGpuBuffer*> buffers, State from,
                     State to)
{
    QVarLengthArray<KyHairBarrier, 4> barriers;
    for (const KyHairGpuBuffer* buffer : buffers)
        barriers.append({buffer, from, to});
    strandEngine().submitBarriers(context, barriers.size(), barriers.constData());
}

/// Makes the buffers and sets of one object. Each buffer is stored before it is filled, so that none is lost to an
/// exception.
struct ResourceMaker {
    /// An array that the asset lacks is uploaded as zeros.
    template <class T>
    void upload(KyHairGpuBuffer*& buffer, State use, const char* name, const StrandArray<T>& values, int count) const
    {
        const KyStrandEngineInterface& engine = strandEngine();
        // The intended use picks the creation slot. In the OpenCL table both slots hold the same
        // function, so the difference matters only to a table that tells them apart.
        const auto create = use == State::ReadWrite ? engine.createReadWriteBuffer : engine.createReadOnlyBuffer;
        buffer = create(device, sizeof(T), count, name, objectName);
        requestBarriers(context, {buffer}, State::Undefined, State::Upload);
        // Stays empty when the asset has the array, so the zeros cost memory only when they are
        // needed. `count` must be at least 1, since OpenCL refuses a buffer of zero bytes.
        const std::vector<T> zeros(values ? 0 : count);
        // The number of bytes copied comes from the buffer, not from the array, so an array that
        // is present must hold at least `count` elements.
        uploadToBuffer(context, values ? values.data() : zeros.data(), buffer->byteSize(), buffer);
        requestBarriers(context, {buffer}, State::Upload, use);
    }

    KyHairBindSet* makeSet(const KyHairBindSetDescription& description) const
    {
        return strandEngine().createBindSet(device, description);
    }

    KyDynamicsStrandMgr& device;
    KyHairComputeContext& context;
    const char* objectName;
};

// Starts all three generations of positions from the same asset array, so there is no difference
// between frames that could read as motion in the first pass.
void createDynamicState(KyHairStrandObject::DynamicState& state, const KyHairStrandAsset& asset,
                        const ResourceMaker& maker)
{
    const int vertices = asset.numTotalVertices;
    maker.upload(state.positions, State::ReadWrite, "Pos", asset.positions, vertices);
    maker.upload(state.tangents, State::ReadWrite, "Tan", asset.tangents, vertices);
    maker.upload(state.previousPositions, State::ReadWrite, "PosPrev", asset.positions, vertices);
    maker.upload(state.beforePreviousPositions, State::ReadWrite, "PosPrevPrev", asset.positions, vertices);
    // Sets store the buffer pointers as they are now, so they can only be made after the uploads
    // above. In each description the first list is read-only and the second read-write, which is
    // why positions and tangents move to the first list for drawing.
    state.simulationSet =
        maker.makeSet({{}, {state.positions, state.previousPositions, state.beforePreviousPositions, state.tangents}});
    state.collisionSet = maker.makeSet({{}, {state.positions, state.previousPositions}});
    state.drawingSet = maker.makeSet({{state.positions, state.tangents}, {}});
}

// Fills the buffers that are bound read-only during simulation. Element counts differ: positions,
// rotations, lengths and reference vectors have one entry per vertex, while types, root offsets
// and skinning data have one per strand.
void createRestState(KyHairStrandObject::RestState& rest, const KyHairStrandAsset& asset,
                     const strandSimParameters& parameters, const ResourceMaker& maker)
{
    const int vertices = asset.numTotalVertices;
    const int strands = asset.numTotalStrands;
    maker.upload(rest.initialPositions, State::Readable, "InitialPosition", asset.positions, vertices);
    maker.upload(rest.globalRotations, State::Readable, "GlobalRotations", asset.globalRotations, vertices);
    maker.upload(rest.restLengths, State::Readable, "RestLength", asset.restLengths, vertices);
    maker.upload(rest.strandTypes, State::Readable, "StrandType", asset.strandTypes, strands);
    maker.upload(rest.refVectors, State::Readable, "LocalRef", asset.refVectors, vertices);
    maker.upload(rest.followRootOffsets, State::Readable, "RootOffset", asset.followRootOffsets, strands);
    maker.upload(rest.skinningData, State::Readable, "SkinningData", asset.skinningData, strands);
    // The set keeps the address of `parameters`, not a snapshot, so the caller must pass the
    // object's own member. A temporary would leave the set pointing at dead memory.
    rest.parameterSet = maker.makeSet({{rest.initialPositions, rest.globalRotations, rest.restLengths, rest.strandTypes,
                                        rest.refVectors, rest.followRootOffsets, rest.skinningData},
                                       {},
                                       &parameters,
                                       sizeof(parameters)});
}

void createDrawingResources(KyHairStrandObject::DrawingResources& drawing, const KyHairStrandAsset& asset,
                            bool textured, const ResourceMaker& maker)
{
    // Without coordinates the buffer stays null instead of being filled with zeros, and the test
    // for a textured set below relies on that null.
    if (asset.strandUV)
        maker.upload(drawing.texCoords, State::Readable, "TexCoords", asset.strandUV, asset.numTotalStrands);
    maker.upload(drawing.thickness, State::Readable, "VertRenderParams", asset.thicknessCoeffs, asset.numTotalVertices);
    // The index buffer bypasses `upload` because its creation slot takes the data and fills the
    // buffer itself.
    drawing.indices = strandEngine().createIndexBuffer(maker.device, asset.triangleIndices.size(),
                                                       asset.triangleIndices.data(), maker.objectName);

    // Thickness always comes first. With a texture and coordinates the list grows to three
    // entries, thickness, coordinates and a null in the texture's place; in the other cases it
    // holds thickness alone.
    QVector<KyHairGpuBuffer*> readOnly{drawing.thickness};
    KyHairGpuBuffer* const texturePlace = nullptr;
    if (textured && drawing.texCoords)
        readOnly << drawing.texCoords << texturePlace;
    else if (textured)
        strandEngine().reportStrandError(
            "hair color texture specified for a model that has no hair texture coordinates. It will be ignored.");
    drawing.parameterSet = maker.makeSet({readOnly, {}, &drawing.constants, sizeof(drawing.constants)});
}

} // namespace

// The state is the same before and after: the request is for the writes of one kernel to be
// finished before the next one reads, not for a change of use. Tangents are not covered.
void KyHairStrandObject::DynamicState::synchronize(KyHairComputeContext& context) const
{
    requestBarriers(context, {positions, previousPositions, beforePreviousPositions}, State::ReadWrite,
                    State::ReadWrite);
}

// Covers exactly the two buffers in `drawingSet`. It must alternate with `transitionToSimulation`,
// because each names the state that the other leaves behind.
void KyHairStrandObject::DynamicState::transitionToDrawing(KyHairComputeContext& context) const
{
    requestBarriers(context, {positions, tangents}, State::ReadWrite, State::Readable);
}

void KyHairStrandObject::DynamicState::transitionToSimulation(KyHairComputeContext& context) const
{
    requestBarriers(context, {positions, tangents}, State::Readable, State::ReadWrite);
}

void KyHairStrandObject::create(const KyHairStrandAsset& asset, KyDynamicsStrandMgr& device,
                                KyHairComputeContext& context, const char* objectName,
                                const KyHairTextureResource* hairColourTexture)
{
    // The counts must be set before the settings are applied, because `setSimulationSettings`
    // copies three of them into the constant block.
    numTotalVertices = asset.numTotalVertices;
    numTotalStrands = asset.numTotalStrands;
    numVerticesPerStrand = asset.numVerticesPerStrand;
    numFollowHairsPerGuide = asset.numFollowStrandsPerGuide;
    setSimulationSettings({});

    const ResourceMaker maker{device, context, objectName};
    // If an upload throws, the buffers made so far are already stored in the members, and
    // `destroy` can find and free them.
    createDynamicState(dynamic, asset, maker);
    createRestState(rest, asset, parameters, maker);
    createDrawingResources(drawing, asset, hairColourTexture != nullptr, maker);
}

// Frees the sets before the buffers they point to. Members that were never made are null, which
// the destroy slots accept, so this also cleans up after a `create` that stopped halfway.
void KyHairStrandObject::destroy(KyDynamicsStrandMgr& device)
{
    const KyStrandEngineInterface& engine = strandEngine();
    for (KyHairBindSet* set :
         {drawing.parameterSet, rest.parameterSet, dynamic.drawingSet, dynamic.collisionSet, dynamic.simulationSet})
        engine.destroyBindSet(device, set);
    for (KyHairGpuBuffer* buffer :
         {drawing.texCoords, drawing.thickness, rest.initialPositions, rest.globalRotations, rest.restLengths,
          rest.strandTypes, rest.refVectors, rest.followRootOffsets, rest.skinningData, dynamic.tangents,
          dynamic.positions, dynamic.beforePreviousPositions, dynamic.previousPositions})
        engine.destroyBuffer(device, buffer);
    engine.destroyIndexBuffer(device, drawing.indices);
    // Nulls every pointer, so a second call deletes nothing twice. The counts and the simulation
    // parameters keep their values.
    dynamic = {};
    rest = {};
    drawing = {};
}

// Rewrites the host copy of the constants; the device sees it when `rest.parameterSet` is next
// bound. A caller with its own time step must call `setTimeStep` again after this.
void KyHairStrandObject::setSimulationSettings(const KyHairSimulationSettings& settings)
{
    setVelocityShockPropagation(parameters, settings.vspCoeff);
    setVelocityShockPropagationThreshold(parameters, settings.vspAccelThreshold);
    setDamping(parameters, settings.damping);
    setLocalStiffness(parameters, settings.localStiffness);
    setLocalTipStiffness(parameters, settings.localTipStiffness);
    setLocalStiffnessBias(parameters, settings.localStiffnessBias);
    setLocalStiffnessGain(parameters, settings.localStiffnessGain);
    setStretchStiffness(parameters, settings.stretchStiffness);
    setGlobalStiffness(parameters, settings.globalStiffness);
    setGlobalRange(parameters, settings.globalRange);
    setGravityMagnitude(parameters, settings.gravity);
    setTipSeparation(parameters, settings.tipSeparation);
    setLengthIterations(parameters, settings.lengthIterations);
    setTimeStep(defaultTimeStep);

    // A pass repeats the local shape kernel itself, and collisions are the cloth solver's.
    setLocalIterations(parameters, 1);
    setCollision(parameters, false);
    // These counts stay on the object, outside the constant block. With a setting of 3, the block
    // says 1 and the pass repeats the kernel 3 times; putting 3 in both places would ask for 9
    // rounds.
    localShapeIterations = settings.localShapeIterations;
    hairConstraintIterations = settings.hairConstraintIterations;

    setVerticesPerStrand(parameters, numVerticesPerStrand);
    setStrandCount(parameters, numTotalStrands);
    setFollowHairsPerGuide(parameters, numFollowHairsPerGuide);
}

void KyHairStrandObject::setTimeStep(float seconds)
{
    setParameterTimeStep(parameters, seconds);
}

// Needs an existing manager, since the instance is dereferenced without a test. In the OpenCL
// table the last call throws a C string, which `Strand_DrawStrands` turns into a result code.
void KyHairStrandObject::draw(KyHairComputeContext& context, const void* drawingPipeline)
{
    const KyDynamicsStrandMgr& manager = *KyDynamicsStrandMgr::instance();
    // Must come before the shading set is bound, because binding is what uploads this block.
    drawing.constants.numVerticesPerStrand = numVerticesPerStrand;
    strandEngine().bind(context, manager.layout(HairLayout::StrandDrawing), dynamic.drawingSet);
    strandEngine().bind(context, manager.layout(HairLayout::StrandShading), drawing.parameterSet);
    // The index buffer was made with one record per index, so its `structCount` is the index
    // count: two triangles give 6. The final 1 is a single instance.
    strandEngine().draw(context, drawingPipeline, {drawing.indices, drawing.indices->structCount, 1});
}

} // namespace KyMobrixSimulation
