/*
 * Reports on the OpenCL devices and runs two kernels on lists of variants. The device report first
 * has the engine provide its kernel factory, then walks through the platforms and their devices.
 * The kernel runs check their lists before they ask for the factory, then go through testOnDevice,
 * which supplies a command queue and catches exceptions. Inside it the lists become typed buffers,
 * and the result buffer is read back into a variant list. A failure gives an empty result instead
 * of an exception.
 */
#include "common/Log.h"
#include "engine/EngineData.h"
#include "opencl/Launch.h"
#include "opencl/OpenCLErrors.h"
#include "opencl/VectorTypes.h"

using namespace KyMobrixSimulation;

namespace {

QString toText(const std::string& text)
{
    // Going through c_str() ends the text at the first null character, so a terminator counted in
    // the string's length does not reach the report.
    return QString::fromLatin1(text.c_str());
}

QString toText(qulonglong number)
{
    return QString::number(number);
}

QStringList describeDevice(const cl::Platform& platform, const cl::Device& device)
{
    const QString platformName = toText(platform.getInfo<CL_PLATFORM_NAME>());
    // The arg() call with several strings fills its markers in one pass, so a "%2" inside a
    // platform name would stay as plain text.
    QStringList lines{QString("%1: \t%2 (v %3)")
                          .arg(platformName, toText(device.getInfo<CL_DEVICE_NAME>()),
                               toText(platform.getInfo<CL_PLATFORM_VERSION>()))};
    for (const PciField& field : readPciAddress(platformName, device))
        lines += QString("\t%1: %2").arg(field.name).arg(field.value);

    QStringList itemSizes;
    for (const size_t size : device.getInfo<CL_DEVICE_MAX_WORK_ITEM_SIZES>())
        itemSizes += toText(size);

    // Each pair becomes one indented line, in this order. A device with three dimensions of 256
    // items gets "MAX WORK ITEM SIZES: ( 256,256,256 )".
    const std::pair<const char*, QString> facts[] = {
        {"VENDOR ID", toText(device.getInfo<CL_DEVICE_VENDOR_ID>())},
        {"DEVICE VERSION", toText(device.getInfo<CL_DEVICE_VERSION>())},
        {"DRIVER VERSION", toText(device.getInfo<CL_DRIVER_VERSION>())},
        {"OPENCL C VERSION", toText(device.getInfo<CL_DEVICE_OPENCL_C_VERSION>())},
        {"MAX CLOCK FREQUENCY", toText(device.getInfo<CL_DEVICE_MAX_CLOCK_FREQUENCY>()) + " MHz"},
        {"MAX COMPUTE UNITS", toText(device.getInfo<CL_DEVICE_MAX_COMPUTE_UNITS>())},
        {"MAX WORK ITEM DIMENSIONS", toText(device.getInfo<CL_DEVICE_MAX_WORK_ITEM_DIMENSIONS>())},
        {"MAX WORK ITEM SIZES", "( " + itemSizes.join(',') + " )"},
        {"MAX WORK GROUP SIZE", toText(device.getInfo<CL_DEVICE_MAX_WORK_GROUP_SIZE>())},
        {"MAX MEM ALLOC SIZE", toText(device.getInfo<CL_DEVICE_MAX_MEM_ALLOC_SIZE>())},
        {"MAX CONSTANT ARGS", toText(device.getInfo<CL_DEVICE_MAX_CONSTANT_ARGS>())},
        {"MAX CONSTANT BUFFER SIZE", toText(device.getInfo<CL_DEVICE_MAX_CONSTANT_BUFFER_SIZE>())},
        {"MAX PARAMETER SIZE", toText(device.getInfo<CL_DEVICE_MAX_PARAMETER_SIZE>())},
    };
    for (const auto& [name, value] : facts)
        lines += QString("\t%1: %2").arg(name, value);
    return lines;
}

/// An item that is no number gives 0.
template <class T>
std::vector<T> toNumbers(const QVariantList& list)
{
    std::vector<T> numbers;
    for (const QVariant& item : list)
        numbers.push_back(item.value<T>());
    return numbers;
}

// Each item is read as a list of x, y, z and w. A missing component, or an item that is no list,
// gives 0, so {1, 2} becomes (1, 2, 0, 0).
std::vector<float4> toPositions(const QVariantList& list)
{
    std::vector<float4> positions;
    for (const QVariant& item : list) {
        const QVariantList p = item.toList();
        positions.push_back({p.value(0).toFloat(), p.value(1).toFloat(), p.value(2).toFloat(), p.value(3).toFloat()});
    }
    return positions;
}

QVariantList refuseLists()
{
    KY_LOG("Empty or mismatched lists");
    return {};
}

/// Calls `test(factory, queue)` with a queue of its own; any failure is logged and gives an empty list.
template <class Test>
QVariantList testOnDevice(KyOpenCLKernelFactory* factory, const Test& test)
{
    if (!factory) {
        KY_LOG("Error initializing Open Cl!");
        return {};
    }
    try {
        // The callers' conversions, uploads, launches and read-backs run inside this try block, so
        // an exception from one of them ends here and does not leave the engine's method.
        return test(*factory, cl::CommandQueue(factory->getContext(), factory->getDevice()));
    } catch (...) {
        KY_LOG(describeCurrentException());
        return {};
    }
}

} // namespace

QString KyMobrixEngine::getDeviceInfo()
{
    // The factory is not used further: a null one ends the report before a platform is queried.
    // Asking for it can build the kernels, so a first call may take much longer than later ones.
    if (!m_data->getKernelFactory())
        return {};
    try {
        QStringList lines;
        for (const cl::Platform& platform : listPlatforms()) {
            for (const cl::Device& device : listDevices(platform))
                lines += describeDevice(platform, device);
        }
        return lines.join('\n');
    } catch (...) {
        KY_LOG(describeCurrentException());
        return {};
    }
}

QVariantList KyMobrixEngine::runOpenCLTest(const QVariantList& listA, const QVariantList& listB)
{
    const int count = listA.size();
    // One count sizes the result buffer and the kernel's range for both inputs, so the lists must
    // have the same length and at least one item.
    if (count < 1 || listB.size() != count)
        return refuseLists();

    return testOnDevice(m_data->getKernelFactory(), [&](KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue) {
        const cl::Context& context = factory.getContext();
        const cl::Buffer sums = createBuffer<int>(context, count);
        launchExact(queue, factory, Kernel::simpleAdd, cl::NDRange(count),
                    createBufferFromVector(context, toNumbers<int>(listA)),
                    createBufferFromVector(context, toNumbers<int>(listB)), sums);
        const std::vector<int> result = readBuffer<int>(queue, sums);
        return QVariantList(result.begin(), result.end());
    });
}

QVariantList KyMobrixEngine::maskedOffsetCopy(const QVariantList& currentPosition, const QVariantList& pastPosition,
                                              const QVariantList& weights, const QVariantList& indexes)
{
    const int count = weights.size();
    const std::vector<int> rows = toNumbers<int>(indexes);
    // With three weights, the indexes {0, 2} pass while {3} and {-1} are refused. Empty weights
    // are refused too: either there are no rows, or no row can be below a count of 0.
    const bool rowsExist = std::all_of(rows.begin(), rows.end(), [&](int row) { return row >= 0 && row < count; });
    if (currentPosition.size() != count || pastPosition.size() != count || rows.empty() || !rowsExist)
        return refuseLists();

    return testOnDevice(m_data->getKernelFactory(), [&](KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue) {
        const cl::Context& context = factory.getContext();
        const cl::Buffer past = createBufferFromVector(context, toPositions(pastPosition));
        const cl::Buffer zeros = createBuffer<float4>(context, count);
        // One work item runs for each row, not for each position: five positions with the indexes
        // {1, 3} start two. The buffer read back below still holds all five.
        launchExact(queue, factory, Kernel::setPast, cl::NDRange(rows.size()),
                    createBufferFromVector(context, toPositions(currentPosition)), past,
                    createBufferFromVector(context, toNumbers<float>(weights)), createBufferFromVector(context, rows),
                    0, zeros, zeros, zeros);
        QVariantList result;
        // The QVariant around each position keeps it as one nested list; appending the bare
        // QVariantList would splice its four numbers into the result.
        for (const float4& p : readBuffer<float4>(queue, past))
            result.append(QVariant(QVariantList{p.x, p.y, p.z, p.w}));
        return result;
    });
}
