#pragma once

// The records that the distance-field kernels read: ConstBuffer_SDF and StandardVertex.
#include "opencl/kernels/StrandSDFCollision.cl"

static_assert(sizeof(KyMobrixSimulation::ConstBuffer_SDF) == 64);
static_assert(sizeof(KyMobrixSimulation::StandardVertex) == 32);
