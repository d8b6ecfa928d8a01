#pragma once

#include "opencl/KyDynamicsOffsetIndexList.h"
#include "opencl/SolverConstants.h"

namespace KyMobrixSimulation {

/// The vertex table: one row for every mesh vertex and hair point of a run, object after object, the simulated
/// objects first. An array has `vertexCount` entries unless its comment says otherwise. Positions are in world space
/// and centimetres, velocities in centimetres per solver step, and the w of both is 0.
struct KyDynamicsVertexData {
    int vertexCount = 0;
    int simulatedVertexCount = 0; ///< the leading rows, which belong to simulated objects
    int dynamicVertexCount = 0;   ///< rows with a weight above 0

    /// Sizes the per-vertex arrays for `vertexCount` rows and gives them their initial values.
    void resize();

    DeviceArray<int> objectId;  ///< row of the owning object
    std::vector<int> meshIndex; ///< the vertex in the object's source mesh; -1 for none

    // Simulated state
    DeviceArray<float4> currentPosition;
    DeviceArray<float4> pastPosition; ///< at the start of the step
    DeviceArray<float4> velocity;
    DeviceArray<float4> vertNormal; ///< the strand's tangent for hair
    DeviceArray<float4> pastNormal;
    DeviceArray<float4> airNormal; ///< `vertNormal` whatever the winding, up to its sign: the air acts along it
    cl::Buffer positionBefore;     ///< scratch copy of `currentPosition`, for kernels that read their neighbours
    cl::Buffer velocityBefore;     ///< scratch copy of `velocity`
    std::vector<float4> restPosition;

    // Where the scene's animation puts the vertex
    DeviceArray<float4> lumoraPosition;           ///< at the end of the time step
    DeviceArray<float4> lumoraPositionPast;       ///< at its start
    DeviceArray<float4> interpolatedPosition;     ///< at the end of the sub-frame
    DeviceArray<float4> interpolatedPositionPast; ///< at its start

    // Material
    DeviceArray<float> weight;      ///< 0 follows the animation, 1 is fully simulated
    DeviceArray<float> vertMass;    ///< grams
    DeviceArray<float> vertArea;    ///< square centimetres
    std::vector<float> massDensity; ///< grams per square centimetre
    DeviceArray<float> scale;       ///< of rest lengths
    DeviceArray<int> surfaceType;   ///< 0 surface, 1 dynamic volume, 2 static volume
    std::vector<float> stretchStiffness, shearStiffness, bendStiffness;
    std::vector<float> bucklingStiffness, bucklingRatio;
    std::vector<float> damping;
    DeviceArray<float> stretchDamping; ///< what the kernels bind as the vertex's `damping`
    std::vector<float> shearDamping, bendDamping;
    std::vector<float> compressionResistance, sphereColliderScale;

    // Collisions
    DeviceArray<float> collisionOffset;
    DeviceArray<float> friction;
    DeviceArray<int> collisionLayer;
    DeviceArray<int> visFlags; ///< `VisiblityFlags`
    DeviceArray<float> vertSphereRadius;
    DeviceArray<float4> resultPosition;  ///< hit points of the vertex passes
    DeviceArray<float4> resultVelocity;  ///< velocity results of the vertex passes
    cl::Buffer resultPush;               ///< normal pushes and largest lacks of the vertex passes
    DeviceArray<int> collidedLastUpdate; ///< 1 once wind or a collision has moved the vertex
    /// For a volume's skin: the sum of the unit normals of the contacts that moved the vertex in this step, each
    /// pointing to where it went, and in `w` the largest friction coefficient of the contacts with other objects among
    /// them; zero where none did.
    DeviceArray<float4> contactNormal;
    /// For a volume's skin: the `ContactKinds` bits of what the collisions of this step brought the vertex against.
    DeviceArray<int> contactKinds;
    /// For a volume's skin: how far the passes of this step in which only its own object met it moved the vertex.
    DeviceArray<float4> ownContactChange;
    /// For a volume's skin: the part of `contactNormal` from passes in which only its own object met it.
    DeviceArray<float4> ownContactNormal;
    cl::Buffer enable, enableByOther, vHasRepulsed; ///< `simulatedVertexCount` ints each
    cl::Buffer vHeldFirm; ///< `simulatedVertexCount` ints: something that cannot give way moved it in this step

    // Volumes
    DeviceArray<int> cellPlane;  ///< three entries a row: the cells that carry the vertex, or -1
    DeviceArray<float4> cellUVW; ///< the vertex's coordinates on those cells
    /// Where the vertex lay where the run started, which for a volume is where its lattice was laid out, and in w that
    /// lattice's spacing, 0 outside a volume.
    DeviceArray<float4> latticeRest;

    // Smoothing. Group k lists the rows that take part in pass k.
    DeviceArray<float> velocitySmoothingWeight, surfaceSmoothingWeight;
    std::vector<int> velocitySmoothingIterations, surfaceSmoothingIterations;
    std::vector<DeviceArray<int>> velocitySmoothingGroups, surfaceSmoothingGroups;

    // Neighbourhood
    KyDynamicsOffsetIndexList<int2> triPairs;     ///< the other two corners of the triangles around the vertex
    KyDynamicsOffsetIndexList<int> faceMembers;   ///< the other corners of its facets, ascending
    KyDynamicsOffsetIndexList<int> attachedFaces; ///< its rows of the triangle table, ascending

    // The rows that the solver works on
    DeviceArray<int> simIndex;         ///< list of the simulated rows, ascending
    DeviceArray<int> simVertIndex;     ///< list of those that belong to dynamic surfaces and their add-ons
    std::vector<int> simIndexOfVertex; ///< place in `simIndex`, or -1
    DeviceArray<float4> simResult;     ///< the positions read back, one for each entry of `simIndex`

    // Every spring end owns one result slot, and the slots of a vertex are contiguous, so no kernel needs atomics.
    DeviceArray<int> springSimResultStart; ///< first slot; 0 for a row outside `simIndex`
    DeviceArray<int> springSimResultCount; ///< number of springs at the vertex
    std::vector<int> springResultSlots;    ///< per slot: its simulated spring, or `freeSlot`
    cl::Buffer springSimResultPosition;    ///< per slot: a float4, the spring's force on this end
    static constexpr int freeSlot = -100;
};

/// Creates the device buffers, except those of `uploadSimulatedVertexData`.
void uploadVertexData(KyDynamicsVertexData& vertices, const cl::Context& context);

/// Creates the device buffers of the simulated-vertex lists and the spring result slots.
void uploadSimulatedVertexData(KyDynamicsVertexData& vertices, const cl::Context& context);

} // namespace KyMobrixSimulation
