#include "opencl/KernelSource.h"
#include "opencl/Launch.h"
#include "support/LogCapture.h"
#include "support/SolverDevice.h"

#include <QDateTime>
#include <QDirIterator>
#include <QMap>
#include <QUuid>

#include <gmock/gmock.h>

using namespace KyMobrixSimulation;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

KernelProgram programOf(Kernel slot)
{
    const auto& programs = solverPrograms();
    return *std::find_if(programs.begin(), programs.end(),
                         [&](const KernelProgram& p) { return p.kernels[0].slot == slot; });
}

/// The adding program with a text that no cache has seen.
KernelProgram novelProgram()
{
    KernelProgram program = programOf(Kernel::simpleAdd);
    program.text += "// " + QUuid::createUuid().toByteArray();
    return program;
}

std::vector<int> addOnDevice(KyOpenCLKernelFactory& factory, const std::vector<int>& a, const std::vector<int>& b)
{
    const cl::Context& context = factory.getContext();
    const cl::CommandQueue queue(context);
    const cl::Buffer sums = createBuffer<int>(context, static_cast<int>(a.size()));
    launchExact(queue, factory, Kernel::simpleAdd, a.size(), createBufferFromVector(context, a),
                createBufferFromVector(context, b), sums);
    return readBuffer<int>(queue, sums);
}

/// When each binary of the disk cache was written.
QMap<QString, QDateTime> cachedBinaries()
{
    QMap<QString, QDateTime> binaries;
    for (QDirIterator files(QDir::home().filePath(".boost_compute"), {"kernel"}, QDir::Files,
                            QDirIterator::Subdirectories);
         files.hasNext();) {
        files.next();
        binaries.insert(files.filePath(), files.fileInfo().lastModified());
    }
    return binaries;
}

} // namespace

TEST(KernelSource, IsFoundByItsExactNameAndFollowsItsLibraries)
{
    EXPECT_TRUE(getKernelSource("SpringSim").contains("__kernel void SpringSim("));
    EXPECT_TRUE(getKernelSource("springsim").isEmpty());
    EXPECT_EQ(programOf(Kernel::SpringSim).text, getKernelSource("kybucklefunctions") + '\n' +
                                                     getKernelSource("kyspringsimfunctions") + '\n' +
                                                     getKernelSource("SpringSim"));
}

TEST(KernelFactory, HasEverySourceAndFillsEverySlot)
{
    int entries = 0;
    for (const KyKernelSource* entry = kernelSourceTable; entry->name; ++entry, ++entries)
        EXPECT_FALSE(getKernelSource(entry->name).isEmpty()) << entry->name;
    EXPECT_EQ(entries, 63);

    ASSERT_EQ(kernelSlotCount, 66);
    for (int slot = 0; slot < kernelSlotCount; ++slot) {
        const bool built = solverDevice().factory.getKernelInfo(Kernel(slot)).kernel.get() != nullptr;
        EXPECT_EQ(built, Kernel(slot) != Kernel::GenerateTransforms) << slot;
    }
}

TEST(KernelFactory, ArgumentTablesMatchTheKernelsTheyDescribe)
{
    KyOpenCLKernelFactory& factory = solverDevice().factory;
    for (const KernelProgram& program : solverPrograms()) {
        for (const auto& [slot, name] : program.kernels) {
            SCOPED_TRACE(name);
            const KyOpenCLKernelInfo& info = factory.getKernelInfo(slot);
            EXPECT_EQ(info.kernel.getInfo<CL_KERNEL_FUNCTION_NAME>(), name);
            EXPECT_EQ(factory.findKernelInfo(name), program.registerByName ? &info : nullptr);
            if (info.args) {
                EXPECT_EQ(info.kernel.getInfo<CL_KERNEL_NUM_ARGS>(), static_cast<cl_uint>(info.argCount));
            }
        }
    }
    EXPECT_EQ(factory.getKernelInfo(Kernel::GenerateTransforms).argCount, 6);
    EXPECT_EQ(factory.findKernelInfo("GenerateTransforms"), nullptr);
}

TEST(KernelFactory, ASecondStartLoadsWhatTheFirstCompiled)
{
    const KernelProgram program = novelProgram();
    const auto before = cachedBinaries();
    ASSERT_TRUE(KyOpenCLKernelFactory(firstOpenCLDevice(), {}, {program}).isValid());
    const auto afterFirst = cachedBinaries();
    EXPECT_GT(afterFirst.size(), before.size());

    KyOpenCLKernelFactory second(firstOpenCLDevice(), {}, {program});
    const auto afterSecond = cachedBinaries();
    for (const QString& path : afterFirst.keys())
        EXPECT_EQ(afterSecond[path], afterFirst[path]) << "compiled again";
    EXPECT_THAT(addOnDevice(second, {1, 2, 3}, {10, 20, 30}), ElementsAre(11, 22, 33));
}

TEST(KernelFactory, BuildsWithoutTheCacheWhenThereIsNoHome)
{
    solverDevice();
    const auto before = cachedBinaries();
    const QByteArray home = qgetenv("HOME");
    qunsetenv("HOME");
    KyOpenCLKernelFactory factory(firstOpenCLDevice(), {}, {novelProgram()});
    qputenv("HOME", home);

    ASSERT_TRUE(factory.isValid());
    EXPECT_THAT(addOnDevice(factory, {1}, {2}), ElementsAre(3));
    EXPECT_EQ(cachedBinaries().size(), before.size());
}

TEST(KernelFactory, LogsWhatFailsAndStillBuildsTheRest)
{
    const KernelProgram broken{
        "__kernel void VolSimCells() { notDeclared = 1; }", {}, {{Kernel::VolSimCells, "VolSimCells"}}};
    KernelProgram misnamed = programOf(Kernel::simpleAdd);
    misnamed.kernels.insert(misnamed.kernels.begin(), {Kernel::setPast, "setPast"});

    const LogCapture log;
    KyOpenCLKernelFactory factory(firstOpenCLDevice(), {}, {broken, misnamed});

    EXPECT_FALSE(factory.isValid());
    for (const char* text : {"(-11)", "Source built for VolSimCells. Build log:\n", "notDeclared",
                             "Could not create kernel setPast.", "(after loading kernel members)"})
        EXPECT_THAT(log.text(), HasSubstr(text));
    EXPECT_EQ(factory.getKernelInfo(Kernel::VolSimCells).maxWorkGroupSize, 0U);
    EXPECT_THAT(addOnDevice(factory, {1}, {2}), ElementsAre(3));
}

TEST(KernelFactory, BuildsNothingWithoutAContext)
{
    const LogCapture log;
    EXPECT_FALSE(KyOpenCLKernelFactory(cl::Device(), {}).isValid());
    EXPECT_THAT(log.text(), HasSubstr("ERROR: clCreateContext ("));
    EXPECT_THAT(log.text(), Not(HasSubstr("after loading")));
}

TEST(Launch, RoundsUpToWholeGroupsThatTheKernelAllows)
{
    const struct {
        int count;
        size_t kernelMaximum, local, global;
    } cases[] = {
        {1000, 64, 64, 1024}, {1000, 256, 128, 1024}, {128, 4096, 128, 128}, {129, 4096, 128, 256}, {1, 48, 48, 48}};
    for (const auto& c : cases) {
        const WorkItems items{c.count, 128};
        EXPECT_EQ(items.localSize(c.kernelMaximum), c.local);
        EXPECT_EQ(items.globalSize(c.local), c.global);
    }
}
