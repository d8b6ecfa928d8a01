/*
 * Tests how OpenCL devices are accepted, sorted, reported, chosen and used. Some tests call the
 * functions directly or through scripts in this process. The others start a separate host process
 * whose environment variables decide which drivers and devices it sees. Where a test passes the
 * same configuration directory to several processes, a choice stored by one is found by the next,
 * so the order of those runs matters.
 */
#include "engine/OpenCLDevices.h"
#include "opencl/OpenCL.h"
#include "support/KyhostProcess.h"
#include "support/ScriptTest.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cstdint>

using namespace KyMobrixSimulation;
using testing::HasSubstr;

using Device = ScriptTest;

namespace {

/// A device's vendor-specific bytes, read with the raw query that has no binding of its own.
template <class Value>
Value rawDeviceInfo(const cl::Device& device, cl_device_info query)
{
    // Zeroed, so that a refused query returns zeros besides failing the expectation. `Value` must
    // be at least as large as the device's answer, or the query is refused.
    Value value{};
    EXPECT_EQ(clGetDeviceInfo(device(), query, sizeof value, &value, nullptr), CL_SUCCESS) << query;
    return value;
}

/// The report of every device of every platform, each line made from the device's own answers as the report is
/// described: name and versions first, then any vendor lines, then the limits.
QString deviceReportFromTheDevices()
{
    // Asks the OpenCL binding directly rather than the engine, so that the expected text does not
    // depend on the code under test.
    std::vector<cl::Platform> platforms;
    cl::Platform::get(&platforms);
    QStringList lines;
    for (const cl::Platform& platform : platforms) {
        std::vector<cl::Device> devices;
        platform.getDevices(CL_DEVICE_TYPE_ALL, &devices);
        const QString name = QString::fromStdString(platform.getInfo<CL_PLATFORM_NAME>());
        const QString version = QString::fromStdString(platform.getInfo<CL_PLATFORM_VERSION>());
        for (const cl::Device& device : devices) {
            lines += QString("%1: \t%2 (v %3)").arg(name, device.getInfo<CL_DEVICE_NAME>().c_str(), version);
            // The platform's name decides, not the device's, and at most one vendor block is
            // written. Other platforms go straight to the limits.
            if (name.contains("NVIDIA", Qt::CaseInsensitive)) {
                lines += QString("\tNVIDIA SLOT: %1").arg(rawDeviceInfo<cl_int>(device, 0x4009));
                lines += QString("\tNVIDIA BUS: %1").arg(rawDeviceInfo<cl_int>(device, 0x4008));
            } else if (name.contains("AMD", Qt::CaseInsensitive)) {
                // Of the 24 bytes only the last three are printed. They are signed and appear as
                // numbers, so a byte of 0x81 would read -127.
                const auto topology = rawDeviceInfo<std::array<std::int8_t, 24>>(device, 0x4037);
                lines += QString("\tAMD BUS: %1").arg(topology[21]);
                lines += QString("\tAMD Device: %1").arg(topology[22]);
                lines += QString("\tAMD SLOT: %1").arg(topology[23]);
            }
            QStringList sizes;
            for (const std::size_t size : device.getInfo<CL_DEVICE_MAX_WORK_ITEM_SIZES>())
                sizes += QString::number(size);
            // The order counts, because the report is compared as one string.
            lines += {
                QString("\tVENDOR ID: %1").arg(device.getInfo<CL_DEVICE_VENDOR_ID>()),
                QString("\tDEVICE VERSION: %1").arg(device.getInfo<CL_DEVICE_VERSION>().c_str()),
                QString("\tDRIVER VERSION: %1").arg(device.getInfo<CL_DRIVER_VERSION>().c_str()),
                QString("\tOPENCL C VERSION: %1").arg(device.getInfo<CL_DEVICE_OPENCL_C_VERSION>().c_str()),
                QString("\tMAX CLOCK FREQUENCY: %1 MHz").arg(device.getInfo<CL_DEVICE_MAX_CLOCK_FREQUENCY>()),
                QString("\tMAX COMPUTE UNITS: %1").arg(device.getInfo<CL_DEVICE_MAX_COMPUTE_UNITS>()),
                QString("\tMAX WORK ITEM DIMENSIONS: %1").arg(device.getInfo<CL_DEVICE_MAX_WORK_ITEM_DIMENSIONS>()),
                QString("\tMAX WORK ITEM SIZES: ( %1 )").arg(sizes.join(",")),
                QString("\tMAX WORK GROUP SIZE: %1").arg(device.getInfo<CL_DEVICE_MAX_WORK_GROUP_SIZE>()),
                QString("\tMAX MEM ALLOC SIZE: %1").arg(device.getInfo<CL_DEVICE_MAX_MEM_ALLOC_SIZE>()),
                QString("\tMAX CONSTANT ARGS: %1").arg(device.getInfo<CL_DEVICE_MAX_CONSTANT_ARGS>()),
                QString("\tMAX CONSTANT BUFFER SIZE: %1").arg(device.getInfo<CL_DEVICE_MAX_CONSTANT_BUFFER_SIZE>()),
                QString("\tMAX PARAMETER SIZE: %1").arg(device.getInfo<CL_DEVICE_MAX_PARAMETER_SIZE>()),
            };
        }
    }
    return lines.join("\n");
}

} // namespace

TEST_F(Device, NeedsOpenCL12)
{
    // "1.10" is accepted because the minor version is compared as a number, 10 against 2; compared
    // as text it would come before "1.2".
    for (const char* version : {"OpenCL 1.2 vendor", "OpenCL 1.10 ", "OpenCL 3.0 vendor"})
        EXPECT_TRUE(isUsableOpenCLVersion(version)) << version;
    // "OpenCL 1.2" is new enough but lacks the space that the standard puts after the version
    // number, so it is refused for its form.
    for (const char* version : {"OpenCL 1.1 vendor", "OpenCL 1.2", ""})
        EXPECT_FALSE(isUsableOpenCLVersion(version)) << version;
    // Shows that the string failed in parsing, not in the comparison of versions.
    EXPECT_THAT(log(), HasSubstr("could not parse string:\"OpenCL 1.2\""));
}

TEST_F(Device, GpusComeFirstThenMoreComputeUnitsAndTiesKeepTheirOrder)
{
    std::vector<KyOpenCLDeviceData> devices;
    // "d" has the most units but is no GPU, so it must end up last. "b" and "c" tie at 20 units
    // and must stay in this order behind "a" with 30. The first element is spelled out as a tuple
    // because the list's element type is deduced from it.
    for (const auto& [label, isGpu, units] :
         {std::tuple("d", false, 64), {"b", true, 20}, {"a", true, 30}, {"c", true, 20}}) {
        KyOpenCLDeviceData& device = devices.emplace_back();
        std::tie(device.label, device.isGpu, device.computeUnits) = std::tuple(label, isGpu, units);
    }
    sortDevices(devices);

    QString order;
    for (const KyOpenCLDeviceData& device : devices)
        order += device.label;
    EXPECT_EQ(order, "abcd");
}

TEST_F(Device, ComputesAndRefusesListsThatDoNotFit)
{
    // The string '2' is taken as a number, so the second sum is 22, not a joined text.
    EXPECT_EQ(text("engine.runOpenCLTest([1, '2', 3], [10, 20, 30])"), "11,22,33");
    // The first copy is switched on by the 1 in the third list and starts at 0, so 1, 2, 3 replace
    // the zeros and the 7 stays. The second is switched off, so none of 4, 5, 6 arrives; its
    // target only gains a 0 as fourth entry.
    EXPECT_EQ(text("JSON.stringify(engine.maskedOffsetCopy([[1, 2, 3], [4, 5, 6]], [[0, 0, 0, 7], [9, 9, 9]], [1, 0], "
                   "[0, 1]))"),
              "[[1,2,3,7],[9,9,9,0]]");
    const QString report = text("engine.getDeviceInfo()");
    EXPECT_EQ(report, deviceReportFromTheDevices());
    // Only a device's heading has a tab after its colon, so counting ": \t" counts the devices.
    EXPECT_EQ(report.count("\tMAX PARAMETER SIZE: "), report.count(": \t")) << "one block a device";

    // In turn: empty lists, lists of unequal length, a copy that starts behind the single target
    // entry, and one that starts before it. Each must return an empty list.
    for (const char* call : {"runOpenCLTest([], [])", "runOpenCLTest([1], [1, 2])",
                             "maskedOffsetCopy([[1]], [[1]], [1], [1])", "maskedOffsetCopy([[1]], [[1]], [1], [-1])"})
        EXPECT_EQ(number(QString("engine.%1.length").arg(call)), 0) << call;
    EXPECT_THAT(log(), HasSubstr("Empty or mismatched lists"));
}

TEST_F(Device, TheChoiceOutlastsTheProcess)
{
    // The configuration directory is a temporary one, so the test neither reads nor changes the
    // user's own choice.
    const QMap<QString, QString> twoDevices{{"POCL_DEVICES", "pthread basic"}, {"XDG_CONFIG_HOME", tempPath("config")}};
    const QString script = writeFile("choose.js", R"(
        var engine = App.getSimulationMgr().findSimulationEngine("KyMobrixEngine"), changes = 0;
        engine.activeDeviceGuidChanged.connect(function () { ++changes; });
        var second = engine.getOpenCLDeviceGuid(1), wasActive = engine.getActiveDeviceGuid() == second;
        print(wasActive, engine.setActiveDeviceGuid(second), changes,
              engine.setActiveDeviceGuid("12345678-1234-1234-1234-123456789012"));)");
    // Arguments are evaluated from left to right, so `changes` is read after the switch to the
    // second device and shows its one signal. The unknown id at the end is refused.
    EXPECT_EQ(runKyhost({script}, twoDevices).out, "false true 1 false\n");
    // The new process starts with the second device active, so the refused id did not overwrite
    // the stored one. Choosing the active device again succeeds but sends no signal.
    EXPECT_EQ(runKyhost({script}, twoDevices).out, "true true 0 false\n");
}

TEST_F(Device, AFallbackNeverReplacesTheStoredChoice)
{
    const QString config = tempPath("config");
    const auto devices = [&](const char* names) -> QMap<QString, QString> {
        return {{"POCL_DEVICES", names}, {"XDG_CONFIG_HOME", config}};
    };
    const QString choose = writeFile("choose.js", R"(
        var engine = App.getSimulationMgr().findSimulationEngine("KyMobrixEngine");
        print(engine.setActiveDeviceGuid(engine.getOpenCLDeviceGuid(1)), engine.getOpenCLDeviceGuid(1));)");
    // Cuts off the leading "true ", which leaves the id and the line break.
    const std::string chosen = runKyhost({choose}, devices("pthread basic")).out.substr(5);
    // 36 characters of id and a line break. The test stops here otherwise, since the later
    // comparisons build on this text.
    ASSERT_EQ(chosen.size(), 37u) << chosen;

    // The chosen device is gone: the first one stands in, and confirming it keeps the stored choice.
    const QString confirm = writeFile("confirm.js", R"(
        var engine = App.getSimulationMgr().findSimulationEngine("KyMobrixEngine"), changes = 0;
        engine.activeDeviceGuidChanged.connect(function () { ++changes; });
        var active = engine.getActiveDeviceGuid();
        print(active == engine.getOpenCLDeviceGuid(0), engine.setActiveDeviceGuid(active), changes);)");
    EXPECT_EQ(runKyhost({confirm}, devices("pthread")).out, "true true 0\n");

    // Without a driver nothing is listed, and the active id is still the stored one.
    QMap<QString, QString> noDriver = devices("pthread basic");
    // Points the driver loader at the temporary directory, where this test puts no driver file,
    // while the stored choice stays within reach.
    noDriver["OCL_ICD_VENDORS"] = tempPath("");
    const QString ask = writeFile("ask.js", R"(
        var engine = App.getSimulationMgr().findSimulationEngine("KyMobrixEngine");
        print(engine.getActiveDeviceGuid(), engine.runOpenCLTest([1], [1]).length);)");
    const KyhostResult driverless = runKyhost({ask}, noDriver);
    // The line break is cut off the id here because the length of the empty result follows it.
    EXPECT_EQ(driverless.out, chosen.substr(0, 36) + " 0\n");
    EXPECT_THAT(driverless.err, HasSubstr("No platforms found. Check OpenCL installation!"));
    EXPECT_THAT(driverless.err, testing::Not(HasSubstr("Could not find a valid device.")));

    const QString askOnly = writeFile("askOnly.js", R"(
        print(App.getSimulationMgr().findSimulationEngine("KyMobrixEngine").getActiveDeviceGuid());)");
    // Both devices are back and this script sets nothing, so the id can only come from the stored
    // choice. It has outlasted the fallback run and the one without a driver.
    EXPECT_EQ(runKyhost({askOnly}, devices("pthread basic")).out, chosen);
}

TEST_F(Device, APlatformWithoutDevicesHidesNoOtherDevice)
{
    // PoCL told to offer no device still answers as a platform; Oclgrind's simulated device comes with its own.
    const QString vendors = tempPath("vendors");
    // Copying a file does not create its directory, so this has to come first.
    QDir().mkpath(vendors);
    QFile::copy("/etc/OpenCL/vendors/pocl.icd", vendors + "/pocl.icd");
    // An .icd file holds the path of the driver library to load. The test therefore needs both
    // drivers installed at the paths named here.
    writeFile("vendors/oclgrind.icd", "/usr/lib/oclgrind/liboclgrind-rt-icd.so\n");
    const QString script = writeFile("list.js", R"(
        var engine = App.getSimulationMgr().findSimulationEngine("KyMobrixEngine");
        print(engine.getNumOpenCLDevices(), engine.getOpenCLDeviceLabel(0), engine.getNumOpenCLDevices());)");
    const KyhostResult result = runKyhost({script}, {{"OCL_ICD_VENDORS", vendors}, {"POCL_DEVICES", ""}});
    // The number is asked for before and after the label, and a list that grew with each look
    // would show in the second one.
    EXPECT_EQ(result.out, "1 Oclgrind Oclgrind Simulator 1\n");
    // OpenCL answers a device query that finds nothing with an error code, which must not be
    // logged as an error here.
    EXPECT_THAT(result.err, testing::Not(HasSubstr("ERROR")));
}

TEST_F(Device, WithoutADriverARunFailsWithAMessage)
{
    const QString script = writeFile("run.js", R"(
        var engine = App.getSimulationMgr().findSimulationEngine("KyMobrixEngine");
        print(engine.getNumOpenCLDevices(), engine.simulate(), engine.runOpenCLTest([1], [1]).length);)");
    const KyhostResult result = runKyhost({script}, {{"OCL_ICD_VENDORS", tempPath("")}});
    // No devices, then the result with which `simulate` reports its failure, then the length of an
    // empty list.
    EXPECT_EQ(result.out, "0 98 0\n");
    EXPECT_THAT(result.err, HasSubstr("No platforms found. Check OpenCL installation!"));
    // The run gives its own message on top of the one from listing the platforms.
    EXPECT_THAT(result.err, HasSubstr("Could not find a valid OpenCL device."));
}

TEST_F(Device, EverySlotListsTheDevicesBeforeItLooksAtTheIndex)
{
    // Without a driver the list stays empty, so each slot lists again and says why it found nothing.
    const QString script = writeFile("outside.js", R"(
        var engine = App.getSimulationMgr().findSimulationEngine("KyMobrixEngine");
        print(JSON.stringify(engine.getOpenCLDeviceLabel(-1)), engine.getOpenCLDeviceGuid(-1),
              JSON.stringify(engine.getOpenCLDeviceLabel(0)));)");
    const KyhostResult result = runKyhost({script}, {{"OCL_ICD_VENDORS", tempPath("")}});
    // Labels go through JSON.stringify so that an empty one shows as a pair of quotes. An index
    // without a device gives an empty label or the null id.
    EXPECT_EQ(result.out, "\"\" 00000000-0000-0000-0000-000000000000 \"\"\n");
    // One message for each of the three calls. If the index were checked first, the two calls with
    // -1 would stay silent and the count would be lower.
    EXPECT_EQ(QString::fromStdString(result.err).count("No platforms found. Check OpenCL installation!"), 3);
}
