#pragma once

#include "engine/KyMobrixEngine.h"
#include "engine/OpenCLDevices.h"
#include "model/KyMobrixEngineSettings.h"
#include "opencl/KyOpenCLKernelFactory.h"

/// What the engine keeps between calls. Nothing is listed or compiled until it is first needed.
struct KyMobrixEngine::Data {
    Data();

    /// Lists the devices, unless some are listed already, and makes sure that one of them is active.
    /// False when the listing failed (logged); true also when it found no usable device.
    bool refreshDevices();
    /// The device of that id, else the first one, else the record that stands for none.
    const KyMobrixSimulation::KyOpenCLDeviceData& findDevice(const KyGuid& guid) const;

    /// The kernels of the active device, which are built if need be; null, with the reason logged, on failure.
    /// The pointer is good until the next call.
    KyMobrixSimulation::KyOpenCLKernelFactory* getKernelFactory();

    bool clInitialized = false;
    std::unique_ptr<KyMobrixSimulation::KyOpenCLKernelFactory> kernelFactory;
    std::unique_ptr<KyMobrixEngineSettings> settings;
    std::vector<KyMobrixSimulation::KyOpenCLDeviceData> devices;
    KyGuid activeDeviceGuid;
};

/// The key of the active device's id among the application settings.
inline constexpr char activeDeviceKey[] = "DeviceGuid";
