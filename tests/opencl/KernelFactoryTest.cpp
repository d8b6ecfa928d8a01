/*
 * Checks how OpenCL kernels get from embedded source to a running launch: the text of the
 * programs, the factory that builds them, its binaries on disk, the argument tables and the
 * rounding of work sizes. Tests of the finished kernels use the shared factory of solverDevice(),
 * while tests of building make their own factory from a copied or altered program. Such a factory
 * is then judged by its log, by its kernel slots, by the files under .boost_compute and by a small
 * addition run on the device. The disk cache and the HOME variable outlive a single test, so cache
 * tests use a program text made unique and HOME is put back straight after use.
 */
#include "opencl/KernelSource.h"
#include "opencl/Launch.h"
#include "support/LogCapture.h"
#include "support/SolverDevice.h"

#include <boost/compute/detail/sha1.hpp>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QUuid>

#include <algorithm>
#include <map>
#include <set>

#include <gmock/gmock.h>

using namespace KyMobrixSimulation;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// Returns a copy, so a test can change text, options or kernels without touching the shared list.
// The slot has to be the first kernel of some program: a later kernel of a program is not looked
// at, and the result of the search is dereferenced as it is.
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
    // The name of a cache entry is a hash that takes in the text, so a fresh UUID gives a new
    // entry. As it stands in a line comment, the kernel itself stays the same.
    program.text += "// " + QUuid::createUuid().toByteArray();
    return program;
}

// Adds two vectors with the simpleAdd kernel of the given factory, which proves that its kernel
// runs and not merely that it exists. One work item is launched per element of `a`, so `b` must be
// at least as long.
std::vector<int> addOnDevice(KyOpenCLKernelFactory& factory, const std::vector<int>& a, const std::vector<int>& b)
{
    const cl::Context& context = factory.getContext();
    // A queue with default properties runs its commands in order, so the read below comes after
    // the launch has written the sums.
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
    // A missing cache directory yields no files and so an empty map. The entries share the file
    // name "kernel" and differ by their directories, which is why the whole path is the key.
    for (QDirIterator files(QDir::home().filePath(".boost_compute"), {"kernel"}, QDir::Files,
                            QDirIterator::Subdirectories);
         files.hasNext();) {
        files.next();
        binaries.insert(files.filePath(), files.fileInfo().lastModified());
    }
    return binaries;
}

/// Where the disk cache keeps the binary of `program` for the first device, as it names its entries.
QString cachedBinaryOf(const KernelProgram& program)
{
    const cl::Device device = firstOpenCLDevice();
    const cl::Platform platform(device.getInfo<CL_DEVICE_PLATFORM>());
    // The digest runs over the five strings as one stream, so their order counts as much as their
    // content. Options are part of it: the same text built with other options has another entry.
    boost::compute::detail::sha1 hash;
    hash.process(platform.getInfo<CL_PLATFORM_NAME>())
        .process(platform.getInfo<CL_PLATFORM_VERSION>())
        .process(device.getInfo<CL_DEVICE_NAME>())
        .process(program.options.toStdString())
        .process(program.text.toStdString());
    const QString name = QString::fromStdString(std::string(hash));
    // The first two hex digits of the digest name a directory and the rest one below it: a digest
    // starting ab12 gives .boost_compute/ab/12.../kernel. The home directory is looked up on each
    // call, so HOME must be set when this is called.
    return QDir::home().filePath(QString(".boost_compute/%1/%2/kernel").arg(name.left(2), name.mid(2)));
}

} // namespace

TEST(KernelSource, IsFoundByItsExactNameAndFollowsItsLibraries)
{
    EXPECT_TRUE(getKernelSource("SpringSim").contains("__kernel void SpringSim("));
    // The lookup minds upper and lower case, and an unknown name gives an empty text instead of an
    // error.
    EXPECT_TRUE(getKernelSource("springsim").isEmpty());
    // Libraries come first because OpenCL C wants a function declared before its use. The newline
    // between the parts keeps the last line of one from running into the first line of the next.
    EXPECT_EQ(programOf(Kernel::SpringSim).text, getKernelSource("kybucklefunctions") + '\n' +
                                                     getKernelSource("kyspringsimfunctions") + '\n' +
                                                     getKernelSource("SpringSim"));
}

TEST(KernelFactory, HasEverySourceAndFillsEverySlot)
{
    // Every embedded file is read, and each but the face-face pass, which the table keeps, is part of a program that
    // the factory builds.
    for (const KyKernelSource* entry = kernelSourceTable; entry->name; ++entry) {
        const QByteArray text = getKernelSource(entry->name);
        EXPECT_FALSE(text.isEmpty()) << entry->name;
        const auto& programs = solverPrograms();
        // A source counts as used only if its whole text occurs unchanged within the text of a
        // program.
        const bool used = std::any_of(programs.begin(), programs.end(),
                                      [&](const KernelProgram& program) { return program.text.contains(text); });
        // Comparing for equality checks both directions: a source that drops out of the programs
        // fails, and so does calcTriTriCollision if a program starts to contain it.
        EXPECT_EQ(used, std::string(entry->name) != "calcTriTriCollision") << entry->name;
    }

    for (int slot = 0; slot < kernelSlotCount; ++slot) {
        const bool built = solverDevice().factory.getKernelInfo(Kernel(slot)).kernel.get() != nullptr;
        // GenerateTransforms has a slot and an argument table but no kernel, so its handle must
        // stay null while every other slot holds one.
        EXPECT_EQ(built, Kernel(slot) != Kernel::GenerateTransforms) << slot;
    }
}

/// The argument tables of the hair kernels as the hair dispatcher's description gives them.
struct ExpectedArgument {
    cl_kernel_arg_address_qualifier qualifier;
    const char* type;
    // The name in the kernel's own source, which is compared with what the compiler reports.
    const char* name;
    // The name the table gives for binding, which may differ from the argument's own:
    // increment_offset is bound as offset, and num_g_HairVertices as g_HairVertices.
    const char* bindName;
};

struct ExpectedTable {
    Kernel slot;
    const char* name;
    int dispatchKind;
    std::vector<ExpectedArgument> arguments;
};

// The position of a row is the index of the kernel argument, so the order within each list
// matters. Rows that several kernels have in common are named once above the tables.
std::vector<ExpectedTable> hairArgumentTables()
{
    constexpr auto global = CL_KERNEL_ARG_ADDRESS_GLOBAL;
    constexpr auto constant = CL_KERNEL_ARG_ADDRESS_CONSTANT;
    // OpenCL reports an argument passed by value, such as an int, as being in the private address
    // space.
    constexpr auto value = CL_KERNEL_ARG_ADDRESS_PRIVATE;
    const ExpectedArgument parameters{constant, "struct strandSimParameters*", "cb", "cb"};
    const ExpectedArgument positions{global, "float4*", "g_HairVertexPositions", "g_HairVertexPositions"};
    const ExpectedArgument tangents{global, "float4*", "g_HairVertexTangents", "g_HairVertexTangents"};
    const ExpectedArgument previous{global, "float4*", "g_HairVertexPositionsPrev", "g_HairVertexPositionsPrev"};
    const ExpectedArgument beforePrevious{global, "float4*", "g_HairVertexPositionsPrevPrev",
                                          "g_HairVertexPositionsPrevPrev"};
    const ExpectedArgument initial{global, "float4*", "g_InitialHairPositions", "g_InitialHairPositions"};
    const ExpectedArgument restLengths{global, "float*", "g_HairRestLengthSRV", "g_HairRestLengthSRV"};
    const ExpectedArgument fieldBlock{constant, "struct ConstBuffer_SDF*", "cb", "cb"};
    const ExpectedArgument fieldBlockByValue{constant, "struct ConstBuffer_SDF", "cb", "cb"};
    const ExpectedArgument field{global, "int*", "g_SignedDistanceField", "g_SignedDistanceField"};
    const ExpectedArgument hair{global, "float4*", "g_HairVertices", "g_HairVertices"};
    const ExpectedArgument previousHair{global, "float4*", "g_PrevHairVertices", "g_PrevHairVertices"};
    return {
        {Kernel::IntegrationAndGlobalShapeConstraints,
         "IntegrationAndGlobalShapeConstraints",
         1,
         {parameters, positions, previous, beforePrevious, initial}},
        {Kernel::VelocityShockPropagation,
         "VelocityShockPropagation",
         2,
         {parameters, positions, previous, beforePrevious, restLengths}},
        {Kernel::LocalShapeConstraints,
         "LocalShapeConstraints",
         2,
         {parameters,
          positions,
          tangents,
          {global, "float4*", "g_GlobalRotations", "g_GlobalRotations"},
          {global, "float4*", "g_HairRefVecsInLocalFrame", "g_HairRefVecsInLocalFrame"},
          restLengths}},
        {Kernel::LengthConstriantsWindAndCollision,
         "LengthConstriantsWindAndCollision",
         3,
         {parameters, {value, "int", "increment_offset", "offset"}, positions, restLengths}},
        {Kernel::CalcTangent, "CalcTangent", 1, {parameters, positions, tangents}},
        {Kernel::GenerateTransforms,
         "GenerateTransforms",
         2,
         {{constant, "struct strandSimParameters", "cb", "cb"},
          {global, "float4*", "g_MeshVertices", "g_MeshVertices"},
          {global, "float4*", "g_TransformedVerts", "g_TransformedVerts"},
          initial,
          {global, "struct HairToTriangleMapping*", "g_HairToMeshMapping", "g_HairToMeshMapping"},
          {global, "struct Transforms*", "g_Transforms", "g_Transforms"}}},
        {Kernel::CollideHairVerticesWithSdf_forward,
         "CollideHairVerticesWithSdf_forward",
         0,
         {fieldBlock, hair, previousHair, field}},
        {Kernel::CollideHairVerticesWithSdf,
         "CollideHairVerticesWithSdf",
         0,
         {{value, "int", "num_g_HairVertices", "g_HairVertices"}, fieldBlock, hair, previousHair, field}},
        {Kernel::InitializeSignedDistanceField, "InitializeSignedDistanceField", 0, {fieldBlockByValue, field}},
        {Kernel::ConstructSignedDistanceField,
         "ConstructSignedDistanceField",
         0,
         {{value, "int", "num_g_TrimeshVertexIndices", "g_TrimeshVertexIndices"},
          fieldBlock,
          field,
          {global, "uint*", "g_TrimeshVertexIndices", "g_TrimeshVertexIndices"},
          {global, "struct StandardVertex*", "collMeshVertexPositions", "collMeshVertexPositions"}}},
        {Kernel::FinalizeSignedDistanceField, "FinalizeSignedDistanceField", 0, {fieldBlockByValue, field}},
    };
}

/// The kernels that are found by name, as the compiler sees them, with the names, types and qualifiers of their
/// arguments.
std::map<std::string, cl::Kernel> kernelsWithArgumentInfo(KyOpenCLKernelFactory& factory)
{
    std::map<std::string, cl::Kernel> compiled;
    for (const KernelProgram& program : solverPrograms()) {
        if (!program.registerByName)
            continue;
        // Names and types of arguments can only be relied on in a program built from source with
        // -cl-kernel-arg-info, so the programs are compiled here a second time, apart from the
        // factory's own kernels.
        cl::Program withInfo(factory.getContext(), program.text.toStdString());
        // The leading space keeps the added option apart from the last of the program's own.
        withInfo.build((program.options + " -cl-kernel-arg-info").constData());
        for (const auto& [slot, name] : program.kernels)
            compiled[name] = cl::Kernel(withInfo, name);
    }
    return compiled;
}

/// The arguments that the tables type otherwise than the compiler: the distance field as int* and two constant blocks
/// without their pointer, as the dispatcher's description has them. The dispatcher reads a type only for a local
/// argument, and none of these has one.
const std::set<std::pair<std::string, int>> typedOtherwise{
    {"CollideHairVerticesWithSdf_forward", 3}, {"CollideHairVerticesWithSdf", 4},
    {"InitializeSignedDistanceField", 0},      {"InitializeSignedDistanceField", 1},
    {"ConstructSignedDistanceField", 2},       {"FinalizeSignedDistanceField", 0},
    {"FinalizeSignedDistanceField", 1},
};

TEST(KernelFactory, ArgumentTablesMatchTheKernelsTheyDescribe)
{
    KyOpenCLKernelFactory& factory = solverDevice().factory;
    const std::vector<ExpectedTable> tables = hairArgumentTables();
    int described = 0;
    for (const KernelProgram& program : solverPrograms()) {
        for (const auto& [slot, name] : program.kernels) {
            SCOPED_TRACE(name);
            const KyOpenCLKernelInfo& info = factory.getKernelInfo(slot);
            EXPECT_EQ(info.kernel.getInfo<CL_KERNEL_FUNCTION_NAME>(), name);
            // Compares addresses: the lookup by name must give the very entry of the slot, not an
            // equal copy, and null for a program that is not registered by name.
            EXPECT_EQ(factory.findKernelInfo(name), program.registerByName ? &info : nullptr);
            // A plain copy, since a lambda cannot capture a structured binding before C++20.
            const Kernel wanted = slot;
            const auto table = std::find_if(tables.begin(), tables.end(),
                                            [&](const ExpectedTable& expected) { return expected.slot == wanted; });
            EXPECT_EQ(info.args != nullptr, table != tables.end());
            described += table != tables.end();
        }
    }
    // Of the 11 tables, 10 are met in the loop; GenerateTransforms belongs to no program and is
    // checked below.
    EXPECT_EQ(described, int(tables.size()) - 1) << "every table but that of the kernel that is not built";

    const std::map<std::string, cl::Kernel> compiled = kernelsWithArgumentInfo(factory);
    std::set<std::pair<std::string, int>> typesThatDiffer;
    for (const ExpectedTable& expected : tables) {
        SCOPED_TRACE(expected.name);
        const KyOpenCLKernelInfo& info = factory.getKernelInfo(expected.slot);
        EXPECT_EQ(info.dispatchKind, expected.dispatchKind);
        // These two must stop the test when they fail, because the loop below indexes both lists
        // up to argCount.
        ASSERT_EQ(info.argCount, int(expected.arguments.size()));
        ASSERT_NE(info.args, nullptr);
        const auto kernel = compiled.find(expected.name);
        if (expected.slot == Kernel::GenerateTransforms) {
            EXPECT_EQ(kernel, compiled.end());
            EXPECT_EQ(info.kernel.get(), nullptr);
        } else {
            ASSERT_NE(kernel, compiled.end());
            EXPECT_EQ(kernel->second.getInfo<CL_KERNEL_NUM_ARGS>(), cl_uint(info.argCount));
        }
        for (int i = 0; i < info.argCount; ++i) {
            SCOPED_TRACE(i);
            const KyOpenCLKernelArgInfo& argument = info.args[i];
            const ExpectedArgument& row = expected.arguments[std::size_t(i)];
            EXPECT_EQ(argument.addressQualifier, row.qualifier);
            EXPECT_EQ(argument.typeName, row.type);
            EXPECT_EQ(argument.argName, row.name);
            EXPECT_EQ(argument.bindName, row.bindName);
            if (kernel == compiled.end())
                continue;
            EXPECT_EQ(kernel->second.getArgInfo<CL_KERNEL_ARG_ADDRESS_QUALIFIER>(i), argument.addressQualifier);
            EXPECT_EQ(kernel->second.getArgInfo<CL_KERNEL_ARG_NAME>(i), argument.argName.toStdString());
            EXPECT_NE(argument.addressQualifier, cl_kernel_arg_address_qualifier(CL_KERNEL_ARG_ADDRESS_LOCAL));
            // Differences are gathered and not failed one by one. Comparing the whole set at the
            // end also catches an entry of typedOtherwise that no longer differs.
            if (kernel->second.getArgInfo<CL_KERNEL_ARG_TYPE_NAME>(i) != argument.typeName.toStdString())
                typesThatDiffer.insert({expected.name, i});
        }
    }
    EXPECT_EQ(typesThatDiffer, typedOtherwise);
    EXPECT_EQ(factory.findKernelInfo("GenerateTransforms"), nullptr);
}

TEST(KernelFactory, ASecondStartLoadsWhatTheFirstCompiled)
{
    const KernelProgram program = novelProgram();
    const auto before = cachedBinaries();
    // This factory is a temporary, gone at the end of the statement, so the second one cannot draw
    // on anything it held, only on what it left behind.
    ASSERT_TRUE(KyOpenCLKernelFactory(firstOpenCLDevice(), {}, {program}).isValid());
    const auto afterFirst = cachedBinaries();
    // More than before, not exactly one more, as other test programs may write to the same cache
    // meanwhile.
    EXPECT_GT(afterFirst.size(), before.size());

    KyOpenCLKernelFactory second(firstOpenCLDevice(), {}, {program});
    const auto afterSecond = cachedBinaries();
    // Only files present after the first start are compared. One that has since vanished gives a
    // null time and fails like one that was written anew.
    for (const QString& path : afterFirst.keys())
        EXPECT_EQ(afterSecond[path], afterFirst[path]) << "compiled again";
    EXPECT_THAT(addOnDevice(second, {1, 2, 3}, {10, 20, 30}), ElementsAre(11, 22, 33));
}

TEST(KernelFactory, AStoredBinaryThatDoesNotBuildIsCompiledAgainFromItsText)
{
    // A binary left by another driver version, or cut short, is not the compiler's failure: the text still compiles.
    const KernelProgram program = novelProgram();
    ASSERT_TRUE(KyOpenCLKernelFactory(firstOpenCLDevice(), {}, {program}).isValid());
    QFile binary(cachedBinaryOf(program));
    ASSERT_TRUE(binary.exists());
    ASSERT_TRUE(binary.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is written as a length followed by that many bytes, 8 + 64 = 72 in all. The length
    // agrees with the content, so it is the bytes themselves that are no valid binary.
    const quint64 size = 64;
    binary.write(reinterpret_cast<const char*>(&size), sizeof size);
    binary.write(QByteArray(int(size), '\xab'));
    // Closing flushes the bytes to disk, so the next factory finds the complete file.
    binary.close();

    const LogCapture log;
    KyOpenCLKernelFactory factory(firstOpenCLDevice(), {}, {program});
    ASSERT_TRUE(factory.isValid()) << log.text();
    EXPECT_THAT(addOnDevice(factory, {1, 2}, {3, 4}), ElementsAre(4, 6));
    EXPECT_THAT(log.text(), Not(HasSubstr("ERROR")));
    ASSERT_TRUE(binary.open(QIODevice::ReadOnly));
    // The junk was 72 bytes long, so a larger file shows that it has been replaced.
    EXPECT_GT(binary.size(), qint64(sizeof size + size)) << "the compiled binary is stored in its place";
}

TEST(KernelFactory, BuildsWithoutTheCacheWhenThereIsNoHome)
{
    // Called only so that the shared device exists before HOME is taken away.
    solverDevice();
    const KernelProgram program = novelProgram();
    const QByteArray home = qgetenv("HOME");
    qunsetenv("HOME");
    KyOpenCLKernelFactory factory(firstOpenCLDevice(), {}, {program});
    // Restored before the first assertion: a failing ASSERT leaves the test at once, and later
    // tests would then run without HOME. The path computed below needs it as well.
    qputenv("HOME", home);

    ASSERT_TRUE(factory.isValid());
    EXPECT_THAT(addOnDevice(factory, {1}, {2}), ElementsAre(3));
    // Other test programs may fill the cache meanwhile: only this program's own binary tells.
    EXPECT_FALSE(QFile::exists(cachedBinaryOf(program)));

    // The counterpart of the check above: with HOME back, the same program does get its file.
    // Without this, a wrongly computed path would let the check for a missing file pass for the
    // wrong reason.
    const KyOpenCLKernelFactory cached(firstOpenCLDevice(), {}, {program});
    EXPECT_TRUE(QFile::exists(cachedBinaryOf(program))) << "the path of a cached binary is where the cache puts it";
}

TEST(KernelFactory, AnyOtherFailureOfABuildIsLoggedAndSpoilsOnlyThatProgram)
{
    // Options that no compiler takes fail before any compile, with an error other than a failed build.
    KernelProgram refused = programOf(Kernel::setPast);
    refused.options += " -no-such-option";
    const LogCapture log;
    // The refused program comes first, so the sum at the end shows that the factory goes on to the
    // next one.
    KyOpenCLKernelFactory factory(firstOpenCLDevice(), {}, {refused, novelProgram()});
    EXPECT_FALSE(factory.isValid());
    EXPECT_EQ(factory.getKernelInfo(Kernel::setPast).kernel.get(), nullptr);
    EXPECT_EQ(factory.getKernelInfo(Kernel::setPast).maxWorkGroupSize, 0u);
    // The log gives the error code in brackets, here (-43), where a failed compile would give
    // (-11).
    EXPECT_THAT(log.text(), HasSubstr("(" + std::to_string(CL_INVALID_BUILD_OPTIONS) + ")"));
    EXPECT_THAT(log.text(), HasSubstr("(after loading kernel members)"));
    EXPECT_THAT(addOnDevice(factory, {1, 2}, {3, 4}), ElementsAre(4, 6));
}

TEST(KernelFactory, LogsWhatFailsAndStillBuildsTheRest)
{
    // The undeclared name makes the compile itself fail, with -11, and must turn up in the build
    // log that is passed on.
    const KernelProgram broken{
        "__kernel void VolSimCells() { notDeclared = 1; }", {}, {{Kernel::VolSimCells, "VolSimCells"}}};
    KernelProgram misnamed = programOf(Kernel::simpleAdd);
    // This program compiles but contains no setPast, so only creating that kernel fails. It is put
    // ahead of simpleAdd to show that a failed kernel does not keep the following ones from being
    // created.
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
    // A default cl::Device holds a null handle, so no context can be created from it. The factory
    // must stop there, before the loading step whose message is ruled out below.
    EXPECT_FALSE(KyOpenCLKernelFactory(cl::Device(), {}).isValid());
    EXPECT_THAT(log.text(), HasSubstr("ERROR: clCreateContext ("));
    EXPECT_THAT(log.text(), Not(HasSubstr("after loading")));
}

TEST(Launch, RoundsUpToWholeGroupsThatTheKernelAllows)
{
    // The local size is the smaller of the wanted 128 and the kernel's maximum, and the global
    // size is the count rounded up to a multiple of it. For 1000 items and a maximum of 64 that is
    // 16 groups of 64, or 1024. An exact 128 stays at 128, 129 takes a second group and gives 256,
    // and a single item still fills a group of 48.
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
