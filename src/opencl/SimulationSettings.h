#pragma once

#include <QVariantMap>

namespace KyMobrixSimulation {

/// The settings of one run. Times are in ticks, 4800 to the second. A solver step is one sub-frame.
struct SimulationSettings {
    /// Reads a global settings map; a missing key keeps the default below. No range is checked.
    explicit SimulationSettings(const QVariantMap& map = {});

    /// Solver steps in one second of the scene.
    float stepsPerSecond() const;

    int windNodeCount = 0; ///< not in the map: counted when the run's objects are gathered
    int nodeCount = 0;     ///< likewise
    int startTime = 0;
    int endTime = 4800;
    int iterations = 32;         ///< spring iterations per step
    int collisionIterations = 1; ///< per step
    float gravity = 980.665f;    ///< centimetres per second squared
    float gravityPerStep = 0;    ///< derived: centimetres per step squared
    float airDensity = 0.06f;
    float airDensityPerIteration = 0; ///< derived; not finite when there are no iterations
    int octRes = 8;
    int subFrames = 8;           ///< steps per simulation time step
    float velocityLimit = 32.2f; ///< the most that one iteration changes a velocity, in centimetres per step
    unsigned fpsMultiplier = 1;
    bool currentFrameOnly = false;
    bool startFromMemorizedPose = false;
    int initializationTime = 0;
    int poseTransitionTime = 4800;
    int stabilizationTime = 4800;
    bool allowResolutionChange = false; ///< colliders use their viewport resolution
    bool enableCCDCollision = true;
    bool enableCCDCollisionEdgeEdge = true;
    float repulseDepthRatio = 0.1f;
    float repulseStiffness = 10000.0f;
    int visualizeCellsTime1 = -1; ///< when to draw the volume cells; -1 for never
    int visualizeCellsTime2 = -1;
    int sceneTimeStep = 160;
    int simulationTimeStep = 160;
    bool selectStartingCollision = false; ///< the run only looks for what intersects at the start time
};

} // namespace KyMobrixSimulation
