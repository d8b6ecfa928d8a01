#pragma once

namespace KyMobrixSimulation {

class ProviderReader;

/// The settings of one surface in the solver's units, with its clamps applied.
struct KyDynamicsSurfaceParams {
    float dynamicsStrength = 0; ///< 0 to 1
    int simulationType = 0;
    float density = 0; ///< grams per square centimetre, above 0
    float contractionExpansionRatio = 0;
    float stretch = 0, shear = 0, bend = 0;
    float bucklingStiffness = 0, bucklingRatio = 0;
    float damping = 0, stretchDamping = 0, shearDamping = 0, bendDamping = 0;
    float compressionResistance = 0, sphereColliderScale = 0;
    float velocitySmoothing = 0, surfaceSmoothing = 0;
    int velocitySmoothingIterations = 0, surfaceSmoothingIterations = 0;

    bool collide = false, selfCollide = false;
    int flags = 0; ///< `VisiblityFlags`
    int collisionLayer = 0;
    float collisionOffset = 0, friction = 0;
    float collisionResponseDamping = 0; ///< 0 to 1

    // Hair
    float globalShapeConstraintStiffness = 0, globalShapeRange = 0;
    float localShapeConstraintStiffness = 0, localShapeConstraintTipStiffness = 0;
    float localShapeConstraintStiffnessBias = 0; ///< at most 1
    float localShapeConstraintStiffnessGain = 0; ///< strictly between 0 and 1
    float velocityShockPropagation = 0, velocityShockPropagationThreshold = 0;
    int hairSampleRate = 0; ///< at least 1
    int hairConstraintIterations = 0, localShapeConstraintIterations = 0, lengthConstraintsIterations = 0;
    float hairTipSeparation = 0;
};

/// What the surface is read for.
struct SurfaceUse {
    bool readStrength;     ///< otherwise the dynamics strength is 0, as it is for a static surface
    bool windMoves;        ///< sets `VF_WIND_MOVES`
    int objType;           ///< the object's `SimulationObjectType`
    bool stiffnessScaling; ///< the stiffnesses are for springs, not for the strand solver
};

KyDynamicsSurfaceParams readSurfaceParams(const ProviderReader& surface, const SurfaceUse& use);

/// The `VisiblityFlags` word of a surface.
int surfaceFlags(bool collide, bool selfCollide, bool windMoves);

} // namespace KyMobrixSimulation
