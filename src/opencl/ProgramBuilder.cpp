#include "opencl/ProgramBuilder.h"

#include "common/Log.h"
#include "opencl/OpenCLErrors.h"

#include <boost/compute/program.hpp>
#include <boost/compute/utility/program_cache.hpp>

#include <QDir>
#include <QLockFile>

namespace compute = boost::compute;

namespace KyMobrixSimulation {

namespace {

std::unique_ptr<QLockFile> lockCache()
{
    // Without a home folder Boost.Compute would use the root of the file system.
    if (qEnvironmentVariableIsEmpty("HOME"))
        return nullptr;
    const QDir folder(QFile::decodeName(compute::detail::appdata_path().c_str()));
    auto lock = std::make_unique<QLockFile>(folder.filePath(QStringLiteral("lock")));

    // The lock of a dead process is taken over at once. This limit is for a holder that hangs or cannot be checked.
    constexpr int longestBuildInMilliseconds = 5 * 60 * 1000;
    lock->setStaleLockTime(longestBuildInMilliseconds);
    if (!folder.mkpath(QStringLiteral(".")) || !lock->tryLock(longestBuildInMilliseconds))
        return nullptr;
    return lock;
}

void logBuild(const cl::Program& program, const cl::Device& device, const KernelProgram& source)
{
    qWarning("Source built for %s. Build log:\n%s", source.kernels.front().name,
             program.getBuildInfo<CL_PROGRAM_BUILD_LOG>(device).c_str());
}

} // namespace

ProgramBuilder::ProgramBuilder(cl::Context context, cl::Device device)
    : m_context(std::move(context)), m_device(std::move(device)), m_cacheLock(lockCache())
{}

ProgramBuilder::~ProgramBuilder() = default;

cl::Program ProgramBuilder::build(const KernelProgram& source) const
{
    cl::Program program;
    try {
        program = m_cacheLock ? buildThroughCache(source) : compile(source);
    } catch (const compute::opencl_error& error) {
        if (error.error_code() != CL_BUILD_PROGRAM_FAILURE)
            throw;
        // The cache compiles the text itself when a stored binary does not build, so it is the text that fails. It is
        // compiled once more only for the compiler's messages, and whatever that gives, the program is not built.
        if (const cl::Program again = compile(source); again())
            logBuild(again, m_device, source);
        return {};
    }
    // Some drivers report a failed build only in its status.
    if (program() && program.getBuildInfo<CL_PROGRAM_BUILD_STATUS>(m_device) != CL_BUILD_SUCCESS) {
        logBuild(program, m_device, source);
        return {};
    }
    return program;
}

/// Compiles without the cache when its files fail. Throws what the build throws.
cl::Program ProgramBuilder::buildThroughCache(const KernelProgram& source) const
{
    try {
        const compute::program program = compute::program::build_with_source(
            source.text.toStdString(), compute::context(m_context()), source.options.toStdString());
        return cl::Program(program.get(), true);
    } catch (const boost::filesystem::filesystem_error& error) {
        KY_LOG(QStringLiteral("Building without the kernel cache: %1").arg(QString::fromUtf8(error.what())));
    }
    return compile(source);
}

cl::Program ProgramBuilder::compile(const KernelProgram& source) const
{
    cl::Program program(m_context, source.text.toStdString());
    try {
        program.build({m_device}, source.options.constData());
        return program;
    } catch (const cl::Error&) {
        KY_LOG(describeCurrentException());
    }
    logBuild(program, m_device, source);
    return {};
}

void clearProgramCache(const cl::Context& context)
{
    compute::program_cache::get_global_cache(compute::context(context()))->clear();
}

} // namespace KyMobrixSimulation
