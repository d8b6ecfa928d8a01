/*
 * Wraps the strand solver in free functions that check their arguments and answer with a result
 * code. Some refusals are also reported through the engine's error slot, others only by the code.
 * An object lives from `Strand_CreateObject` to `Strand_Destroy`, with its memory taken from and
 * returned to the engine table. OpenCL exceptions are not translated here and pass on to the
 * caller.
 */
#include "hairsim/StrandApi.h"

#include "hairsim/FollowHairs.h"
#include "hairsim/HairAssetFiles.h"
#include "hairsim/KyDynamicsStrandMgr.h"
#include "hairsim/KyHairStrandAsset.h"
#include "hairsim/KyHairStrandObject.h"

#include <QScopeGuard>

#include <algorithm>

namespace KyMobrixSimulation {
namespace {

StrandResult resultOf(bool succeeded)
{
    return succeeded ? STRAND_OK : STRAND_FAILED;
}

StrandResult refuse(const char* reason)
{
    strandEngine().reportStrandError(reason);
    return STRAND_INVALID_ARGUMENT;
}

} // namespace

StrandResult Strand_GetEngineInterface(KyStrandEngineInterface** out)
{
    if (!out)
        return STRAND_NULL_OUTPUT;
    *out = &strandEngine();
    return STRAND_OK;
}

StrandResult Strand_GetVersion(std::int32_t* majorNumber, std::int32_t* minorNumber, std::int32_t* patchNumber)
{
    if (!majorNumber || !minorNumber || !patchNumber)
        return STRAND_NULL_OUTPUT;
    *majorNumber = 4;
    *minorNumber = 0;
    *patchNumber = 0;
    return STRAND_OK;
}

StrandResult Strand_GenerateFollowHairs(KyHairStrandAsset* asset, std::int32_t followHairsPerGuide,
                                        float tipSeparationFactor, float maxRadiusAroundGuideHair)
{
    // Zero is accepted for all three numbers; only negative ones are refused.
    if (!asset || followHairsPerGuide < 0 || tipSeparationFactor < 0.0f || maxRadiusAroundGuideHair < 0.0f)
        return STRAND_INVALID_ARGUMENT;
    return resultOf(generateFollowHairs(*asset, followHairsPerGuide, tipSeparationFactor, maxRadiusAroundGuideHair));
}

StrandResult Strand_ProcessAsset(KyHairStrandAsset* asset)
{
    return asset ? resultOf(processHairAsset(*asset)) : STRAND_INVALID_ARGUMENT;
}

StrandResult Strand_LoadSkinningData(KyHairStrandAsset* asset, KyHairBoneMapper* mapper, QIODevice* stream)
{
    return asset && mapper && stream ? resultOf(loadSkinningFile(*asset, *mapper, *stream)) : STRAND_INVALID_ARGUMENT;
}

StrandResult Strand_CreateObject(const KyHairStrandAsset* asset, KyDynamicsStrandMgr& device,
                                 KyHairComputeContext& context, const char* objectName,
                                 const KyHairTextureResource* hairColourTexture, KyHairStrandObject** out)
{
    if (!asset)
        return refuse("Asset pointer is null. Can't create an object.");
    if (!out)
        return STRAND_NULL_OUTPUT;
    // `Strand_ProcessAsset` has to succeed on the asset first.
    if (!asset->isProcessed())
        return STRAND_FAILED;
    void* memory = strandEngine().allocate(sizeof(KyHairStrandObject));
    if (!memory)
        return STRAND_OUT_OF_MEMORY;

    auto* object = new (memory) KyHairStrandObject;
    // Runs if anything below throws, freeing both the resources made so far and the raw memory.
    // `out` is written only after success, so a failed call leaves the caller's pointer unchanged.
    auto destroyOnError = qScopeGuard([&] { Strand_Destroy(&object, device); });
    // Buffers are made on the manager's current context, so the given one must be in force
    // throughout `create`.
    const KyDynamicsStrandMgr::ContextScope scope(device, context);
    object->create(*asset, device, context, objectName, hairColourTexture);
    destroyOnError.dismiss();
    *out = object;
    return STRAND_OK;
}

StrandResult Strand_Destroy(KyHairStrandObject** object, KyDynamicsStrandMgr& device)
{
    // The memory is freed without running a destructor, so a member that needs one must not be
    // added.
    static_assert(std::is_trivially_destructible_v<KyHairStrandObject>);
    if (!object || !*object)
        return refuse("Invalide object in call to Strand_Destroy.");
    (*object)->destroy(device);
    // Clears the caller's pointer as it frees, so a repeated call with the same variable is
    // refused instead of freeing twice.
    strandEngine().free(std::exchange(*object, nullptr));
    return STRAND_OK;
}

StrandResult Strand_UpdateBoneMatrices(KyHairStrandObject* object, const void* matrices, std::size_t byteCount)
{
    if (!object)
        return refuse("Invalid hair object in call to Strand_UpdateBoneMatrices.");
    if (!matrices || byteCount == 0)
        return refuse("null ptr for bone matrices, or zero size in call to Strand_UpdateBoneMatrices.");
    auto& target = object->parameters.g_BoneSkinningMatrix;
    // Copies no more than the array holds. A shorter input replaces only the leading bytes: 128
    // bytes leave everything from byte 128 on as it was. The device receives the change at the
    // next bind of the parameter set.
    std::memcpy(static_cast<void*>(target), matrices, std::min(byteCount, sizeof(target)));
    return STRAND_OK;
}

StrandResult Strand_UpdateSimulationParameters(KyHairStrandObject* object, const KyHairSimulationSettings* settings)
{
    if (!object)
        return refuse("Invalid hair object in call to Strand_UpdateSimulationParameters.");
    if (!settings)
        return STRAND_INVALID_ARGUMENT;
    // Resets the time step too, so a custom one has to be set again afterwards.
    object->setSimulationSettings(*settings);
    return STRAND_OK;
}

StrandResult Strand_DrawStrands(KyHairStrandObject* object, KyHairComputeContext& context, const void* drawingPipeline)
{
    if (!object)
        return refuse("Invalid hair object in call to Strand_DrawStrands.");
    // Only C strings, as thrown by an unimplemented drawing slot, become a result code. A
    // `cl::Error` from the binds before it leaves this function.
    try {
        object->draw(context, drawingPipeline);
        return STRAND_OK;
    } catch (const char* reason) {
        strandEngine().reportStrandError(reason);
        return STRAND_FAILED;
    }
}

} // namespace KyMobrixSimulation
