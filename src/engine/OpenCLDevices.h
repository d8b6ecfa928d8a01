#pragma once

#include "kycore/base/KyGuid.h"
#include "opencl/OpenCL.h"

#include <QString>

#include <vector>

namespace KyMobrixSimulation {

/// One usable OpenCL device. The default record stands for none and has a null handle.
struct KyOpenCLDeviceData {
    KyOpenCLDeviceData() = default;
    /// Throws `cl::Error`.
    KyOpenCLDeviceData(const QString& platform, const cl::Device& handle);

    cl::Device device;
    QString platformName;
    QString deviceName;
    QString deviceVersion;
    QString openCLCVersion;
    cl_uint computeUnits = 0;
    cl_uint deviceType = 0;
    KyGuid guid; ///< The same after a restart. Two equal devices share it unless their vendor tells them apart.
    bool isGpu = false;
    QString label;
};

/// One number of a device's place on the PCI bus.
struct PciField {
    const char* name;
    int value;
};

/// As much of the place as the vendor's own queries tell; a failing one is logged.
std::vector<PciField> readPciAddress(const QString& platformName, const cl::Device& device);

/// Empty, rather than an error, when no driver is installed.
std::vector<cl::Platform> listPlatforms();
/// Empty, rather than an error, for a platform without devices.
std::vector<cl::Device> listDevices(const cl::Platform& platform);

/// Whether a device's version text names OpenCL 1.2 or later. A text that cannot be read is logged.
bool isUsableOpenCLVersion(const QString& versionText);

/// GPUs first, then by falling number of compute units; ties keep their order.
void sortDevices(std::vector<KyOpenCLDeviceData>& devices);

/// Fills `devices` with the usable devices of all platforms, best first. False, with the reason logged, when there
/// is no platform or a query fails; what was found before the failure is kept, in the order found. True also when no
/// device is usable.
bool buildDeviceList(std::vector<KyOpenCLDeviceData>& devices);

} // namespace KyMobrixSimulation
