#pragma once

#include "hairsim/HairResources.h"
#include "hairsim/KyHairSimulationSettings.h"
#include "hairsim/StrandFunctions.h"

namespace KyMobrixSimulation {

class KyDynamicsStrandMgr;
struct KyHairComputeContext;
struct KyHairStrandAsset;

/// The constant block of strand drawing.
struct StrandShadeParameters {
    std::int32_t numVerticesPerStrand = 0;
    std::int32_t unused[3] = {};
};

/// The device side of one hair group. Its resources belong to the engine interface: whoever calls `create` calls
/// `destroy`, also when `create` throws.
struct KyHairStrandObject {
    /// What the kernels change.
    struct DynamicState {
        /// Requests barriers on the three position buffers, between two kernels.
        void synchronize(KyHairComputeContext& context) const;
        /// Requests that positions and tangents be handed to drawing, or back to the simulation.
        void transitionToDrawing(KyHairComputeContext& context) const;
        void transitionToSimulation(KyHairComputeContext& context) const;

        KyHairGpuBuffer* positions = nullptr;
        /// During a pass, the first entries hold one root rotation a strand instead.
        KyHairGpuBuffer* tangents = nullptr;
        KyHairGpuBuffer* previousPositions = nullptr;
        KyHairGpuBuffer* beforePreviousPositions = nullptr;
        KyHairBindSet* simulationSet = nullptr; ///< For HairLayout::SimulationPositions.
        KyHairBindSet* collisionSet = nullptr;  ///< For HairLayout::DistanceFieldCollision.
        KyHairBindSet* drawingSet = nullptr;    ///< For HairLayout::StrandDrawing.
    };

    struct RestState {
        /// Where pinned vertices are put and the global shape constraint pulls; follows the driving geometry.
        KyHairGpuBuffer* initialPositions = nullptr;
        KyHairGpuBuffer* globalRotations = nullptr;
        KyHairGpuBuffer* restLengths = nullptr;
        KyHairGpuBuffer* strandTypes = nullptr;
        KyHairGpuBuffer* refVectors = nullptr;
        KyHairGpuBuffer* followRootOffsets = nullptr;
        KyHairGpuBuffer* skinningData = nullptr;
        KyHairBindSet* parameterSet = nullptr; ///< For HairLayout::SimulationParameters.
    };

    struct DrawingResources {
        KyHairGpuBuffer* thickness = nullptr;
        KyHairGpuBuffer* texCoords = nullptr; ///< Null for an asset without them.
        KyHairGpuBuffer* indices = nullptr;
        StrandShadeParameters constants;
        KyHairBindSet* parameterSet = nullptr; ///< For HairLayout::StrandShading.
    };

    KyHairStrandObject() = default;
    /// Its bind sets point into it.
    Q_DISABLE_COPY(KyHairStrandObject)

    /// Uploads a processed asset, at rest, with default settings. The texture may be null.
    void create(const KyHairStrandAsset& asset, KyDynamicsStrandMgr& device, KyHairComputeContext& context,
                const char* objectName, const KyHairTextureResource* hairColourTexture);
    void destroy(KyDynamicsStrandMgr& device);

    /// Also puts the time step back to 1/60 s.
    void setSimulationSettings(const KyHairSimulationSettings& settings);
    void setTimeStep(float seconds);

    /// Binds the drawing sets and hands the strands to the engine interface's draw slot.
    void draw(KyHairComputeContext& context, const void* drawingPipeline);

    int numTotalVertices = 0;
    int numTotalStrands = 0;
    int numVerticesPerStrand = 0;
    int numFollowHairsPerGuide = 0;
    int localShapeIterations = 0;
    int hairConstraintIterations = 1;
    int simulationFrame = 0; ///< Passes since creation.
    strandSimParameters parameters = {};
    DynamicState dynamic;
    RestState rest;
    DrawingResources drawing;
};

} // namespace KyMobrixSimulation
