/*
 * Finds the OpenCL devices that a simulation can use and describes each in a record with a
 * repeatable guid. The list is built platform by platform: a device is checked for its version
 * first, then queried in full, and the result is sorted at the end. The absence of platforms or
 * devices is turned into an empty list, while other listing errors travel as cl::Error up to
 * buildDeviceList, which logs them and stops. A failed version or PCI query is dealt with on the
 * spot, so it costs one device or part of an address instead of the whole list.
 */
#include "engine/OpenCLDevices.h"

#include "common/Log.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace KyMobrixSimulation {
namespace {

// These queries belong to vendor extensions, not to the OpenCL standard, so they are sent only
// after the platform's name has shown whose driver it is.
constexpr cl_device_info nvidiaPciBusId = 0x4008;
constexpr cl_device_info nvidiaPciSlotId = 0x4009;
constexpr cl_device_info amdTopology = 0x4037;

/// What the topology query answers for a device on the PCI bus.
struct AmdTopology {
    // The layout must match what the driver writes: 21 bytes to skip and three to read, 24 in all.
    // All members are one byte wide, so there is no padding.
    std::array<cl_char, 21> unused;
    cl_char bus, device, function;
};

void logError(const char* pattern, const cl::Error& error)
{
    KY_LOG(QString(pattern).arg(error.what(), QString::number(error.err())));
}

template <class T>
T vendorInfo(const cl::Device& device, cl_device_info name)
{
    // Calls the C function directly and turns a bad status into cl::Error, so callers handle it
    // like an error from the C++ wrapper. T must be at least as large as the driver's answer, or
    // the query fails.
    T value{};
    if (const cl_int status = clGetDeviceInfo(device(), name, sizeof value, &value, nullptr); status != CL_SUCCESS)
        throw cl::Error(status, "clGetDeviceInfo");
    return value;
}

bool isUsable(const cl::Device& device)
{
    // Caught per device, so one that cannot even tell its version is skipped and the others are
    // still listed.
    try {
        return isUsableOpenCLVersion(QString::fromLatin1(device.getInfo<CL_DEVICE_VERSION>().c_str()));
    } catch (const cl::Error& error) {
        logError("ERROR duing getting device version: %1 (%2)", error);
        return false;
    }
}

} // namespace

// The initializers run in the order of the declarations in the class, and two of them read earlier
// members: isGpu needs deviceType, and label needs both names. Moving those declarations would
// make them read unset values.
KyOpenCLDeviceData::KyOpenCLDeviceData(const QString& platform, const cl::Device& handle)
    : device(handle), platformName(platform), deviceName(handle.getInfo<CL_DEVICE_NAME>().c_str()),
      deviceVersion(handle.getInfo<CL_DEVICE_VERSION>().c_str()),
      openCLCVersion(handle.getInfo<CL_DEVICE_OPENCL_C_VERSION>().c_str()),
      computeUnits(handle.getInfo<CL_DEVICE_MAX_COMPUTE_UNITS>()),
      deviceType(static_cast<cl_uint>(handle.getInfo<CL_DEVICE_TYPE>())), isGpu((deviceType & CL_DEVICE_TYPE_GPU) != 0),
      label(platformName + ' ' + deviceName)
{
    // The guid depends on the order and width of what is fed in, so a change here makes known
    // devices look new to anything stored under their guid. Only the low byte of each number
    // counts: 260 compute units go in as 4, and a signed bus number of -63 as 193. The version
    // texts are left out, so a driver update keeps the guid.
    KyDigest digest;
    digest.addText(platformName);
    digest.addText(deviceName);
    digest.addByte(static_cast<unsigned char>(computeUnits));
    digest.addByte(static_cast<unsigned char>(deviceType));
    for (const PciField& field : readPciAddress(platformName, device))
        digest.addByte(static_cast<unsigned char>(field.value));
    guid = digest.toGuid();
}

std::vector<PciField> readPciAddress(const QString& platformName, const cl::Device& device)
{
    const bool isNvidia = platformName.contains("NVIDIA", Qt::CaseInsensitive);
    std::vector<PciField> address;
    try {
        if (isNvidia) {
            // The fields are added one at a time, so a slot that was read stays in the address if
            // the bus query then fails.
            address.push_back({"NVIDIA SLOT", vendorInfo<cl_int>(device, nvidiaPciSlotId)});
            address.push_back({"NVIDIA BUS", vendorInfo<cl_int>(device, nvidiaPciBusId)});
        } else if (platformName.contains("AMD", Qt::CaseInsensitive)) {
            const auto place = vendorInfo<AmdTopology>(device, amdTopology);
            address = {{"AMD BUS", place.bus}, {"AMD Device", place.device}, {"AMD SLOT", place.function}};
        }
    } catch (const cl::Error& error) {
        logError(isNvidia ? "ERROR Getting NVIDIA Data: %1 (%2)" : "ERROR Getting AMD Data: %1 (%2)", error);
    }
    return address;
}

std::vector<cl::Platform> listPlatforms()
{
    std::vector<cl::Platform> platforms;
    try {
        cl::Platform::get(&platforms);
    } catch (const cl::Error& error) {
        // This code is the loader's way of saying that no driver is installed; other errors are
        // passed on.
        if (error.err() != CL_PLATFORM_NOT_FOUND_KHR)
            throw;
    }
    return platforms;
}

std::vector<cl::Device> listDevices(const cl::Platform& platform)
{
    std::vector<cl::Device> devices;
    try {
        platform.getDevices(CL_DEVICE_TYPE_ALL, &devices);
    } catch (const cl::Error& error) {
        if (error.err() != CL_DEVICE_NOT_FOUND)
            throw;
    }
    return devices;
}

bool isUsableOpenCLVersion(const QString& versionText)
{
    // The blank after the minor number is required, as in "OpenCL 1.2 CUDA"; a text that ends with
    // the number does not match.
    static const QRegularExpression pattern(R"(OpenCL (\d+)\.(\d+) .*)");
    const QRegularExpressionMatch match = pattern.match(versionText);
    if (!match.hasMatch()) {
        KY_LOG(QString("ERROR getting device version, could not parse string:\"%1\"").arg(versionText));
        return false;
    }
    // Pairs compare the major number first, so 2.0 passes although its minor number is below 2,
    // and 1.1 fails.
    return std::pair(match.captured(1).toInt(), match.captured(2).toInt()) >= std::pair(1, 2);
}

void sortDevices(std::vector<KyOpenCLDeviceData>& devices)
{
    std::stable_sort(devices.begin(), devices.end(), [](const auto& a, const auto& b) {
        // True ranks above false, so a GPU with 8 units comes before a CPU with 64; units decide
        // only within the same kind.
        return std::pair(a.isGpu, a.computeUnits) > std::pair(b.isGpu, b.computeUnits);
    });
}

bool buildDeviceList(std::vector<KyOpenCLDeviceData>& devices)
{
    devices.clear();
    bool listed = false;
    try {
        const std::vector<cl::Platform> platforms = listPlatforms();
        if (platforms.empty())
            KY_LOG("No platforms found. Check OpenCL installation!");
        for (const cl::Platform& platform : platforms) {
            const QString platformName(platform.getInfo<CL_PLATFORM_NAME>().c_str());
            for (const cl::Device& device : listDevices(platform)) {
                if (isUsable(device))
                    devices.emplace_back(platformName, device);
            }
        }
        sortDevices(devices);
        // Set only after the sort, so an exception anywhere above leaves it false and the list as
        // far as it got.
        listed = !platforms.empty();
    } catch (const cl::Error& error) {
        logError("ERROR while building device list: %1 (%2)", error);
    }
    return listed;
}

} // namespace KyMobrixSimulation
