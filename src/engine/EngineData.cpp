#include "engine/EngineData.h"

#include "common/Log.h"
#include "kycore/base/KyAppSettings.h"
#include "kycore/base/KyProgress.h"
#include "kyopencl/KyOpenCL.h"
#include "model/SceneConstants.h"
#include "opencl/OpenCLErrors.h"

#include <QSemaphore>
#include <QtConcurrentRun>

using namespace KyMobrixSimulation;
using KyMobrixConstants::featureName;

namespace {

constexpr int pollMilliseconds = 100;
constexpr int stepsPerPoll = 5;

bool isLoaderUsable()
{
    try {
        return kyCLIsInit();
    } catch (...) {
        return false;
    }
}

/// Null when the kernels cannot be built.
std::unique_ptr<KyOpenCLKernelFactory> createKernelFactory(const KyOpenCLDeviceData& device)
{
    try {
        auto factory = std::make_unique<KyOpenCLKernelFactory>(device.device, device.guid);
        if (factory->isValid())
            return factory;
    } catch (...) {
        KY_LOG(describeCurrentException());
    }
    return nullptr;
}

/// Builds on a worker, so that this thread can keep the progress display moving.
std::unique_ptr<KyOpenCLKernelFactory> createKernelFactoryWithProgress(const KyOpenCLDeviceData& device)
{
    KyProgress progress(KyMobrixEngine::tr("Preparing %1 execution kernels...").arg(featureName), -1, false, true);
    std::unique_ptr<KyOpenCLKernelFactory> factory;
    QSemaphore done;
    QFuture<void> task = QtConcurrent::run([&] {
        factory = createKernelFactory(device);
        done.release();
    });
    do
        progress.step(stepsPerPoll);
    while (!done.tryAcquire(1, pollMilliseconds));
    task.waitForFinished();
    return factory;
}

} // namespace

KyMobrixEngine::Data::Data()
    : clInitialized(isLoaderUsable()), settings(std::make_unique<KyMobrixEngineSettings>()),
      activeDeviceGuid(KyGuid::fromString(KyAppSettings(featureName).getStringValue(activeDeviceKey)))
{}

bool KyMobrixEngine::Data::refreshDevices()
{
    if (!devices.empty())
        return true;
    if (!clInitialized || !buildDeviceList(devices))
        return false;
    // The stored id stays when its device is here; a fallback is not written to the settings.
    activeDeviceGuid = findDevice(activeDeviceGuid).guid;
    return true;
}

const KyOpenCLDeviceData& KyMobrixEngine::Data::findDevice(const KyGuid& guid) const
{
    static const KyOpenCLDeviceData none;
    for (const KyOpenCLDeviceData& device : devices) {
        if (device.guid == guid)
            return device;
    }
    return devices.empty() ? none : devices.front();
}

KyOpenCLKernelFactory* KyMobrixEngine::Data::getKernelFactory()
{
    if (!clInitialized) {
        KY_LOG("No valid OpenCL installs found on system.");
        return nullptr;
    }
    if (kernelFactory && kernelFactory->getDeviceGuid() == activeDeviceGuid)
        return kernelFactory.get();

    kernelFactory.reset();
    if (!refreshDevices())
        return nullptr; // the listing has said why
    const KyOpenCLDeviceData& device = findDevice(activeDeviceGuid);
    if (!device.device()) {
        KY_LOG("Could not find a valid device.");
        return nullptr;
    }
    KY_LOG(QString("Using device: %1").arg(device.deviceName));
    kernelFactory = createKernelFactoryWithProgress(device);
    // After a listing that failed part way the active id may name no listed device; the factory's device stands in.
    if (kernelFactory)
        activeDeviceGuid = kernelFactory->getDeviceGuid();
    return kernelFactory.get();
}
