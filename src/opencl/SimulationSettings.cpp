/*
 * Turns a loosely typed settings map into the numbers a run uses. The constructor first reads the
 * keys over the defaults, then makes the iteration counts non-negative, then lets the collision
 * test mode override some of them, and only then derives the per-step values. That order matters,
 * because the derived values depend on fields that the earlier stages change.
 */
#include "opencl/SimulationSettings.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace KyMobrixSimulation {

namespace {

constexpr float ticksPerSecond = 4800.0f;

// The field's current value serves as the default for a missing key. A value that is present but
// cannot be converted gives a default-constructed T instead, such as 0.
template <class T>
void read(const QVariantMap& map, const char* key, T& field)
{
    field = map.value(QLatin1String(key), field).template value<T>();
}

/// `QVariant::toInt` would round. What does not fit an int gives 0, like any other value that does not convert.
void readTruncated(const QVariantMap& map, const char* key, int& field)
{
    constexpr float intRange = 2147483648.0f;
    const float value = map.value(QLatin1String(key), field).toFloat();
    // A value of 159.7 becomes 159, and -0.9 becomes 0. NaN fails the comparison and so gives 0
    // too, which keeps the cast defined.
    field = std::fabs(value) < intRange ? static_cast<int>(value) : 0;
}

// INT_MIN has no positive counterpart in an int, so it is clamped to INT_MAX; -5 simply gives 5.
int magnitude(int count)
{
    return count == INT_MIN ? INT_MAX : std::abs(count);
}

// Overrides whatever the map gave for these fields.
void reduceToOneCollisionTest(SimulationSettings& settings)
{
    settings.endTime = settings.startTime;
    settings.subFrames = 1;
    settings.iterations = 0;
    settings.collisionIterations = 1;
    settings.fpsMultiplier = 1;
    settings.currentFrameOnly = true;
    settings.allowResolutionChange = false;
    settings.enableCCDCollision = true;
}

} // namespace

SimulationSettings::SimulationSettings(const QVariantMap& map)
{
    read(map, "startTime", startTime);
    read(map, "endTime", endTime);
    read(map, "iterations", iterations);
    read(map, "collisionIterations", collisionIterations);
    read(map, "gravity", gravity);
    read(map, "airDensity", airDensity);
    read(map, "octRes", octRes);
    read(map, "subFrames", subFrames);
    read(map, "velocityLimit", velocityLimit);
    read(map, "fpsMultiplier", fpsMultiplier);
    read(map, "currentFrameOnly", currentFrameOnly);
    read(map, "startFromMemorizedPose", startFromMemorizedPose);
    read(map, "initializationTime", initializationTime);
    read(map, "poseTransitionTime", poseTransitionTime);
    read(map, "stabilizationTime", stabilizationTime);
    read(map, "allowResolutionChange", allowResolutionChange);
    read(map, "enableCCDCollision", enableCCDCollision);
    read(map, "enableCCDCollisionEdgeEdge", enableCCDCollisionEdgeEdge);
    read(map, "repulseDepthRatio", repulseDepthRatio);
    read(map, "repulseStiffness", repulseStiffness);
    read(map, "visualizeCellsTime1", visualizeCellsTime1);
    read(map, "visualizeCellsTime2", visualizeCellsTime2);
    read(map, "sceneTimeStep", sceneTimeStep);
    read(map, "selectStartingCollision", selectStartingCollision);
    readTruncated(map, "simulationTimeStep", simulationTimeStep);

    // As the engine's own settings give them; beyond what a run takes, they are refused.
    iterations = magnitude(iterations);
    collisionIterations = magnitude(collisionIterations);

    if (selectStartingCollision)
        reduceToOneCollisionTest(*this);

    // With the defaults this is 240 steps a second, so gravity becomes 980.665 / 57600, about
    // 0.017.
    const float steps = stepsPerSecond();
    gravityPerStep = (1.0f / (steps * steps)) * gravity;
    airDensityPerIteration = airDensity / (static_cast<float>(iterations) * steps);
}

// The defaults give 8 * (4800 / 160) = 240. The division is done in floats, so a time step of 0
// gives no integer division error but a result that is not finite.
float SimulationSettings::stepsPerSecond() const
{
    return static_cast<float>(subFrames) * (ticksPerSecond / static_cast<float>(simulationTimeStep));
}

} // namespace KyMobrixSimulation
