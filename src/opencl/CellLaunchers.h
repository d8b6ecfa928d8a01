#pragma once

#include "opencl/OpenCL.h"

// Launchers of the volumes' step; `objects.volumeData` must be set. They do not wait, and throw `cl::Error`.
namespace KyMobrixSimulation {

class CellGpuBVHTree;
class FaceGpuBVHTree;
class KyOpenCLKernelFactory;
class VertexGpuBVHTree;
struct KyDynamicsSceneObjects;
struct SimulationSettings;

/// Advances the cells by one sub-frame, and takes from each volume's cells what the contacts of its skin with its own
/// skin push it with as a whole across gravity. Reads the vertices' `collidedLastUpdate`, `contactNormal`,
/// `contactKinds` and `ownContactChange`, which the caller clears afterwards.
void enqueueVolUpdateCellPositions(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                                   const cl::CommandQueue& queue, const SimulationSettings& settings, int groupSize);

/// Finds the force of the cells and pinned vertices that press on each cell.
void enqueueVolCellSelfCollide(const CellGpuBVHTree& cellTree, const VertexGpuBVHTree& vertexTree, int groupSize,
                               const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                               const cl::CommandQueue& queue);

/// Finds the force of each cell's links.
void enqueueVolSimCells(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                        const cl::CommandQueue& queue, int groupSize);

/// How fast, per second, the joints that ties make lose the motion of their parts against each other.
constexpr float jointDampingRate = 20.0f;

/// Damps the motion of each joint's cells apart from the joint's motion as one body, keeping its momentum and angular
/// momentum.
void enqueueVolDampJoints(const KyDynamicsSceneObjects& objects, const SimulationSettings& settings,
                          KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue);

/// Applies the force that one of the two launchers above has found.
void enqueueVolSumCells(const KyDynamicsSceneObjects& objects, const SimulationSettings& settings,
                        KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue, int groupSize);

/// Stops the simulated cells whose way through the sub-frame comes into a collider's face, in the manner of the
/// continuous modes or of the discrete one. `faceTree` must be built over the present positions.
void enqueueVolCellFaceCollide(const FaceGpuBVHTree& faceTree, const KyDynamicsSceneObjects& objects,
                               KyOpenCLKernelFactory& factory, const cl::CommandQueue& queue, int groupSize,
                               bool continuous);

/// Moves the skin to where the cells carry it.
void enqueueVolUpdateVertCellUVW(const KyDynamicsSceneObjects& objects, KyOpenCLKernelFactory& factory,
                                 const cl::CommandQueue& queue, int groupSize);

} // namespace KyMobrixSimulation
