#include "common/Log.h"
#include "engine/FrameStorage.h"
#include "engine/KyMobrixEngine.h"
#include "engine/SimulationContext.h"
#include "engine/StageClock.h"
#include "engine/VertexUpdaters.h"
#include "kycore/base/KyProgress.h"
#include "kycore/scene/KyScene.h"
#include "model/KyFromMemorizedController.h"
#include "opencl/OpenCLErrors.h"
#include "opencl/UtilityLaunchers.h"
#include "opencl/VolumeVisualization.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <optional>

namespace KyMobrixSimulation {
namespace {

using Clock = std::chrono::steady_clock;

/// The longest that a stage queues work without waiting for the device. A wait after every sub-frame lets the device's
/// threads fall asleep and doubles the time of a small mesh, so a stage waits at the end of each step, and within one
/// after the sub-frame in which this has passed. The queue so holds at most this much queueing and one sub-frame,
/// which the limits of the counts bound: a few megabytes whatever the counts, and no more than a second or so to
/// finish once a cancel has been heard at the end of a sub-frame.
constexpr std::chrono::milliseconds longestQueueing{20};

} // namespace

KyError SimulationContext::simulate()
try {
    const int stageCount = 1 + (settings.initializationTime > 0 ? 1 : 0) + (poseController ? 1 : 0);
    std::optional<KyProgress> overall;
    if (stageCount > 1)
        overall.emplace(KyMobrixEngine::tr("Simulating..."), stageCount, true, true);
    const auto runLeadIn = [&](const QString& text, KyTime length, IVertexUpdater&& updater) {
        const KyError result = simulateSegment(text, length, updater);
        overall->step();
        return result == KY_NO_ERROR && overall->isCancelled() ? KY_USER_CANCELLED_ERROR : result;
    };

    KyError result = KY_NO_ERROR;
    if (settings.initializationTime > 0) {
        result = runLeadIn(KyMobrixEngine::tr("Initializing Simulation..."), settings.initializationTime,
                           CurrentFrameVertexUpdater());
    }
    if (result == KY_NO_ERROR && poseController) {
        result = runLeadIn(KyMobrixEngine::tr("Simulating From Memorized Pose..."), settings.poseTransitionTime,
                           ControllerVertexUpdater(*poseController, static_cast<float>(settings.poseTransitionTime)));
        poseController.reset();
    }
    if (result != KY_NO_ERROR)
        return result;

    if (!settings.currentFrameOnly) {
        AnimationVertexUpdater updater;
        return simulateSegment(KyMobrixEngine::tr("Simulating Animation..."), settings.endTime - settings.startTime,
                               updater);
    }
    if (settings.stabilizationTime < 1)
        return KY_NO_ERROR;
    CurrentFrameVertexUpdater updater;
    return simulateSegment(KyMobrixEngine::tr("Stabilizing Simulation..."), settings.stabilizationTime, updater);
} catch (...) {
    KY_LOG(describeCurrentException());
    return KY_OPERATION_FAILED_ERROR;
}

KyError SimulationContext::simulateSegment(const QString& text, KyTime length, IVertexUpdater& updater)
{
    StageClock clock(length, settings.simulationTimeStep, settings.sceneTimeStep);
    const double progressSteps =
        static_cast<double>(clock.plannedSteps()) * settings.subFrames * std::max(settings.collisionIterations, 1);
    KyProgress progress(text, static_cast<int>(std::min<double>(progressSteps, INT_MAX)), true, true);

    Clock::time_point lastWait = Clock::now();
    while (clock.advance()) {
        const auto time = static_cast<KyTime>(settings.startTime + clock.elapsed());
        if (hasVolumes() && time >= 0 && (time == settings.visualizeCellsTime1 || time == settings.visualizeCellsTime2))
            visualizeVolumeCells(*sceneObjects, queue, "Visualize");

        const KyTime frameTime = updater.update(*this, time);
        for (int subFrame = 1; subFrame <= settings.subFrames; ++subFrame) {
            if (const KyError error = step(&progress, time, subFrame); error != KY_NO_ERROR)
                return error;
            if (subFrame == settings.subFrames || Clock::now() - lastWait >= longestQueueing) {
                queue.finish();
                lastWait = Clock::now();
            }
            // What is still queued is waited for as the context goes. A step cut short is not stored.
            if (subFrame < settings.subFrames && progress.isCancelled())
                return KY_USER_CANCELLED_ERROR;
        }

        if (clock.beginsFrame() && !storeFrame(frameTime))
            return KY_OPERATION_FAILED_ERROR;
        if (progress.isCancelled())
            return KY_USER_CANCELLED_ERROR;
    }
    return KY_NO_ERROR;
}

bool SimulationContext::storeFrame(KyTime time)
{
    enqueueGetSimResult(*sceneObjects, factory, queue, groupSize);
    queue.finish();
    const int frame = static_cast<int>(std::lround(static_cast<double>(time) / settings.sceneTimeStep));
    m_failure = storeFrameInModifiers(*sceneObjects, nodes, time, frame);
    if (!m_failure.isEmpty())
        return false;
    kyScene->setTime(time);
    return true;
}

} // namespace KyMobrixSimulation
