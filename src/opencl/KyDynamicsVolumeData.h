#pragma once

#include "opencl/Buffers.h"
#include "opencl/kernels/include/VolumeFriction.h"
#include "opencl/VectorTypes.h"

#include <algorithm>
#include <set>
#include <utility>

namespace KyMobrixSimulation {

/// A surface's "Simulation Type". Skin rides on the cells near it; the cells near a bone follow the bone.
enum SurfaceType : int { PlainSurface = 0, SkinSurface = 1, BoneSurface = 2 };

/// The cells of all volumes of a run: points of a cubic lattice inside each mesh, joined to their neighbours by
/// springs. A cell takes its material from its nearest vertex. An array has `cellCount` entries unless its comment says
/// otherwise, and the host arrays keep the values of the preparation.
struct KyDynamicsVolumeData {
    int cellCount = 0;

    DeviceArray<int> cellParent; ///< row of the owning object
    /// Per volume: its cells, entries `volumeFirstCell` to `volumeFirstCell` + `volumeCellCount` - 1.
    DeviceArray<int> volumeFirstCell, volumeCellCount;
    DeviceArray<int> simCellIndex;    ///< list of the cells with a weight above 0
    DeviceArray<int> volumeVertIndex; ///< list of the vertices that ride on cells

    // The cell's tie to the mesh
    DeviceArray<int> cellNearestVert;
    DeviceArray<int> nearestFace;       ///< row of the triangle table, or -1
    DeviceArray<float4> cellSurfaceUVW; ///< the cell's coordinates on that face
    DeviceArray<int> cellSurfacePlane;  ///< three zeros a cell, which nothing reads
    DeviceArray<int> surfaceType;       ///< `SurfaceType`
    DeviceArray<int> isExterior;        ///< 1 when some neighbour is missing
    /// The skin that rides on each cell: entries `skinStart`[cell] to `skinStart`[cell + 1] of `skinVertex` and
    /// `skinWeight`, the cell's weight in the vertex's place. `skinStart` has `cellCount` + 1 entries.
    DeviceArray<int> skinStart, skinVertex;
    DeviceArray<float> skinWeight;
    /// The groups of cells whose frames carry skin far from every cell: group g is entries `frameStart`[g] to
    /// `frameStart`[g + 1] of `frameCell`. `frameStart` ends with one more entry, so that it is never empty.
    DeviceArray<int> frameStart, frameCell;
    /// Per group: the rotation of its frame from rest as a unit quaternion (x, y, z, w), and the centre of its cells
    /// now, both worked out once a sub-frame.
    DeviceArray<float4> frameTurn, frameCentre;
    int frameCount() const { return std::max(frameStart.size() - 2, 0); }
    /// Per vertex: the group whose frame carries it, or -1, and its rest offset from the centre of that group's cells
    /// with, as w, the frame's share in its place; the cells of its triangle place it by the rest.
    DeviceArray<int> skinFrame;
    DeviceArray<float4> skinFrameOffset;

    // State
    DeviceArray<float4> cellPosition, cellPastPosition, cellVelocity;
    DeviceArray<float4> cellRestPosition;   ///< where the lattice laid the cell out
    DeviceArray<float4> cellResultPosition; ///< the force of the present iteration; zero in between
    DeviceArray<float4> cellResultVelocity;
    /// Per vertex: where the cells last placed each skin vertex, before the collisions moved it.
    DeviceArray<float4> skinPlacement;
    /// What friction brakes each volume as a whole by: `frictionRowsOf`(`cellCount`, object count) rows, as that lays
    /// them out.
    DeviceArray<FrictionShare> volumeFriction;
    /// What the contacts of the skin with its own skin alone changed in the cell's place and velocity in this
    /// sub-frame.
    DeviceArray<float4> ownSkinMove, ownSkinVelocity;
    /// Per cell: the turn from rest of its region, the cell and the cells it links to along the lattice, as a unit
    /// quaternion, and the region's centre now and at rest, worked out each iteration.
    DeviceArray<float4> regionTurn, regionCentre, regionRestCentre;

    // Material
    DeviceArray<float> cellWeight, cellMass, massDensity;
    DeviceArray<float> sphereRadius, cellScale, compressionResistance;
    /// How hard the region of each cell, the cell and the cells it links to along the lattice, pulls its cells towards
    /// its shape at rest turned as it is now: 0 but on parts too thin for the links to hold their shape.
    DeviceArray<float> shapeStiffness;
    bool holdsShapes = false; ///< whether any cell's region pulls

    // Links. Each of the two cells lists its own.
    DeviceArray<int> neighborStart, neighborCount;
    DeviceArray<int> neighborIndex;                                      ///< per link
    DeviceArray<float> neighborRest, neighborStiffness, neighborDamping; ///< per link
    /// The links, each as its two cells with the smaller first, that tie parts of a lattice that only thin skin joins.
    /// They follow a cell's links along the lattice in its list, which are the first `latticeNeighborCount`.
    std::set<std::pair<int, int>> ties;
    DeviceArray<int> latticeNeighborCount;
    /// The joints that the ties make, each all the cells of the parts that its ties link: joint j is entries
    /// `jointStart`[j] to `jointStart`[j + 1] of `jointCell`. `jointStart` ends with one more entry, so that it is
    /// never empty.
    DeviceArray<int> jointStart, jointCell;
    int jointCount() const { return std::max(jointStart.size() - 2, 0); }
};

} // namespace KyMobrixSimulation
