/*
 * Defines the constructor of the abstract engine base, which adds no setup of its own.
 */
#include "kycore/scene/KySimulationEngine.h"

KySimulationEngine::KySimulationEngine() = default;
