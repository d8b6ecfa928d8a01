#pragma once

#include <QString>

namespace KyMobrixSimulation {

/// The log text for the exception being handled: "ERROR: message (code)" for an error of the OpenCL bindings or of
/// Boost.Compute, and the like for all others. Call it only inside a catch block.
QString describeCurrentException();

} // namespace KyMobrixSimulation
