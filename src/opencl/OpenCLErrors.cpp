/*
 * Turns the exception being handled into a line of text by rethrowing it and catching it by type,
 * with the error code where one is read.
 */
#include "opencl/OpenCLErrors.h"

#include "opencl/OpenCL.h"

#include <boost/compute/exception.hpp>

namespace KyMobrixSimulation {

namespace {

QString errorText(const char* message, int code)
{
    return QStringLiteral("ERROR: %1 (%2)").arg(QString::fromUtf8(message), QString::number(code));
}

} // namespace

QString describeCurrentException()
{
    try {
        // Needs an exception being handled: without one, this ends the program through
        // std::terminate.
        throw;
    } catch (const cl::Error& error) {
        return errorText(error.what(), error.err());
    } catch (const boost::compute::opencl_error& error) {
        return errorText(error.what(), error.error_code());
    } catch (const boost::compute::context_error& error) {
        return QStringLiteral("Context ERROR: %1").arg(QString::fromUtf8(error.what()));
    } catch (const boost::compute::unsupported_extension_error& error) {
        return QStringLiteral("Unsupported Extension Error ERROR: %1").arg(QString::fromUtf8(error.what()));
    } catch (const std::exception& error) {
        // Has to come after the library types, which derive from std::exception and would lose
        // their codes here.
        return QStringLiteral("ERROR: %1").arg(QString::fromUtf8(error.what()));
    } catch (...) {
        return QStringLiteral("ERROR: unknown exception");
    }
}

} // namespace KyMobrixSimulation
