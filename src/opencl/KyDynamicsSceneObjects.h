#pragma once

#include "opencl/KyDynamicsEdgeData.h"
#include "opencl/KyDynamicsTriangleData.h"
#include "opencl/KyDynamicsVertexData.h"

#include <QSharedPointer>
#include <QString>

#include <cstdint>

namespace KyMobrixSimulation {

struct KyDynamicsVolumeData;

/// The object table of a run, and the owner of its other tables. Row r describes simulation-node record r and is the
/// object id that the other tables store. Every array has `objectCount` entries.
struct KyDynamicsSceneObjects {
    int objectCount = 0;
    int volumeCount = 0;  ///< simulated rows of type Volume or VolumeSurfaceAddOn
    int dynamicCount = 0; ///< simulated rows of type DynamicSurface or DynamicSurfaceAddOn

    /// Sizes the per-object arrays for `objectCount` rows and gives them their initial values.
    void resize();

    /// The row is a dynamic surface or an add-on of one.
    bool hasSurfaceType(int row) const;
    /// The row is a volume or one of the two kinds of volume add-on.
    bool hasVolumeType(int row) const;
    /// The row is a volume add-on that shares no vertex with its parent.
    bool isVolumeAddOn(int row) const;

    std::vector<QString> name;
    std::vector<int> nameIndex;
    std::vector<std::uint8_t> isSim;
    std::vector<int> objType;   ///< One of `KyObjectTypes`
    std::vector<int> hairKind;  ///< `HairKind` of the first hair group
    std::vector<int> parentRow; ///< row of the node's direct parent; -1 when that takes no part
    std::vector<float8> bounds; ///< of the working mesh

    // The object's ranges in the other tables
    std::vector<int> firstVertex, vertexCount;
    std::vector<int> firstSimVertex, simVertexCount;
    std::vector<int> firstFace, faceCount;
    std::vector<int> firstSimSpring, simSpringCount;
    std::vector<int> firstCell, cellCount;

    // The cell lattice of a volume
    DeviceArray<float> cellSize, cellDiagonal;
    DeviceArray<float> cellArea; ///< filled and uploaded by the preparation of the volumes

    // Per-object values of a script's node settings. The kernels take their material from the vertices instead.
    DeviceArray<float> velocityLimit, scale, friction;
    std::vector<float> stretchStiffness, bendStiffness, damping, massMultiplier, collisionOffset;
    std::vector<float> fusionStiffness, fusionRadius;
    std::vector<std::uint8_t> isFused;

    cl::Buffer meshSceneBox; ///< one float8: the box around all vertices
    cl::Buffer cellSceneBox; ///< one float8: the box around all cells

    QSharedPointer<KyDynamicsVertexData> vertexData;
    QSharedPointer<KyDynamicsTriangleData> triangleData;
    QSharedPointer<KyDynamicsEdgeData> edgeData;     ///< all springs, and the collision edges
    QSharedPointer<KyDynamicsEdgeData> simEdgeData;  ///< the simulated springs; null in a run without springs
    QSharedPointer<KyDynamicsVolumeData> volumeData; ///< null in a run without volumes
};

/// How an object's strands are solved.
enum HairKind : int { NoHair = 0, StrandHair = 1, SpringHair = 2 };

/// Creates the buffers of the object table itself, not those of the tables it owns.
void uploadSceneObjects(KyDynamicsSceneObjects& objects, const cl::Context& context);

} // namespace KyMobrixSimulation
