#pragma once

#include "opencl/OpenCL.h"

#include <QString>

namespace KyMobrixSimulation {

struct KyDynamicsSceneObjects;

/// Adds the cells as they are now to the scene: a node named `label` + "Cells" with the props "Skin", "Volumes" and
/// "Bones" below it, as far as there are such cells. Like any mesh, the props are colliders in later runs.
/// Waits for the queue; a `cl::Error` is thrown before the scene is touched.
void visualizeVolumeCells(const KyDynamicsSceneObjects& objects, const cl::CommandQueue& queue, const QString& label);

} // namespace KyMobrixSimulation
