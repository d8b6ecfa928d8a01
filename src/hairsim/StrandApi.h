#pragma once

// A C-style interface to bare strand assets and objects, for callers that drive the strand solver without a run.
// The setters of single parameters are in StrandParameters.h and the layouts on KyDynamicsStrandMgr.

#include <cstddef>
#include <cstdint>

class QIODevice;

namespace KyMobrixSimulation {

class KyDynamicsStrandMgr;
class KyHairBoneMapper;
struct KyHairComputeContext;
struct KyHairSimulationSettings;
struct KyHairStrandAsset;
struct KyHairStrandObject;
struct KyHairTextureResource;
struct KyStrandEngineInterface;

enum StrandResult : std::int32_t {
    STRAND_OK = 0,
    STRAND_FAILED = 1,
    STRAND_INVALID_ARGUMENT = 2,
    STRAND_NULL_OUTPUT = 3,
    STRAND_OUT_OF_MEMORY = 4,
};

StrandResult Strand_GetEngineInterface(KyStrandEngineInterface** out);
StrandResult Strand_GetVersion(std::int32_t* majorNumber, std::int32_t* minorNumber, std::int32_t* patchNumber);

StrandResult Strand_GenerateFollowHairs(KyHairStrandAsset* asset, std::int32_t followHairsPerGuide,
                                        float tipSeparationFactor, float maxRadiusAroundGuideHair);
StrandResult Strand_ProcessAsset(KyHairStrandAsset* asset);
StrandResult Strand_LoadSkinningData(KyHairStrandAsset* asset, KyHairBoneMapper* mapper, QIODevice* stream);

/// Uploads a processed asset through `context`. The texture may be null. Throws `cl::Error`, leaving no object.
StrandResult Strand_CreateObject(const KyHairStrandAsset* asset, KyDynamicsStrandMgr& device,
                                 KyHairComputeContext& context, const char* objectName,
                                 const KyHairTextureResource* hairColourTexture, KyHairStrandObject** out);
/// Nulls `*object`.
StrandResult Strand_Destroy(KyHairStrandObject** object, KyDynamicsStrandMgr& device);

/// Copies up to four matrices of 16 floats.
StrandResult Strand_UpdateBoneMatrices(KyHairStrandObject* object, const void* matrices, std::size_t byteCount);
StrandResult Strand_UpdateSimulationParameters(KyHairStrandObject* object, const KyHairSimulationSettings* settings);
/// Fails, reporting why, with an engine interface that does not draw, as the OpenCL one does not.
StrandResult Strand_DrawStrands(KyHairStrandObject* object, KyHairComputeContext& context, const void* drawingPipeline);

} // namespace KyMobrixSimulation
