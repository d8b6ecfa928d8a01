#pragma once

#include "hairsim/HairAssetHandles.h"
#include "hairsim/KyDynamicsHairSimulationObject.h"
#include "hairsim/KyHairStrandObject.h"

#include <QPointer>

namespace KyMobrixSimulation {

struct KyDynamicsHairSimulationObject::Data {
    ~Data();

    /// Puts the asset's strands on the device of the manager's context.
    void create(const KyDynamicsHairSimableAsset& source, const QString& name, KyDynamicsStrandMgr& manager);

    std::unique_ptr<KyHairStrandObject> strands;
    KyHairTextureResource colourTexture;
    KyDynamicsHairSimableAsset asset;
    QPointer<QObject> owner;
    int vertexStart = 0;
    int vertexCount = 0;
    int sampleRate = 1;
    float collisionResponseDamping = 0.0f;
    cl::Buffer basePositions; ///< The strands as they were created.
    /// One quaternion a strand, at the start and at the end of the time step.
    cl::Buffer rootRotationsPast;
    cl::Buffer rootRotations;
    /// The upload that may still be reading the asset's root rotations.
    cl::Event rootRotationUpload;
};

} // namespace KyMobrixSimulation
