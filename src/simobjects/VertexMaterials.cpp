/*
 * Turns the surface settings of the objects' material groups into per-row values of the vertex
 * table. For each placed object, facet corners add their settings up, the sums become means, hair
 * rows take their group's settings, and a simulated object is then scaled by its weight maps.
 * Density is multiplied in only after that, because a map may still change it, and the smoothing
 * groups and the dynamic count are read off the finished weights. Settings are added to what the
 * arrays already hold, so the rows must come in zeroed, and a second run on the same table would
 * add to the first.
 */
#include "simobjects/VertexMaterials.h"

#include "opencl/SimulationSettings.h"
#include "simobjects/HairRows.h"
#include "simobjects/KyDynamicsHairGroup.h"
#include "simobjects/KyDynamicsSurfaceParams.h"
#include "simobjects/PlacedObject.h"
#include "simobjects/ProviderReader.h"
#include "simobjects/WeightMaps.h"

namespace KyMobrixSimulation {

namespace {

using Params = KyDynamicsSurfaceParams;

/// A per-vertex array and the surface setting that it holds the mean of.
struct Channel {
    // Refers into the vertex table, so a channel must not outlive it.
    std::vector<float>& values;
    float Params::*setting;
};

// Both the summing and the dividing loop walk this list, so a setting added here is averaged
// without further changes.
std::vector<Channel> averagedChannels(KyDynamicsVertexData& v)
{
    return {
        {v.weight.host, &Params::dynamicsStrength},
        {v.massDensity, &Params::density},
        {v.scale.host, &Params::contractionExpansionRatio},
        {v.stretchStiffness, &Params::stretch},
        {v.shearStiffness, &Params::shear},
        {v.bendStiffness, &Params::bend},
        {v.bucklingStiffness, &Params::bucklingStiffness},
        {v.bucklingRatio, &Params::bucklingRatio},
        {v.damping, &Params::damping},
        {v.stretchDamping.host, &Params::stretchDamping},
        {v.shearDamping, &Params::shearDamping},
        {v.bendDamping, &Params::bendDamping},
        {v.compressionResistance, &Params::compressionResistance},
        {v.sphereColliderScale, &Params::sphereColliderScale},
        {v.collisionOffset.host, &Params::collisionOffset},
        {v.friction.host, &Params::friction},
        {v.velocitySmoothingWeight.host, &Params::velocitySmoothing},
        {v.surfaceSmoothingWeight.host, &Params::surfaceSmoothing},
    };
}

/// Adds a surface's settings to a row: summed where the row will hold the mean, combined at once otherwise.
void addSurface(const Params& surface, int row, const std::vector<Channel>& channels, KyDynamicsVertexData& v)
{
    for (const Channel& channel : channels)
        channel.values[row] += surface.*channel.setting;
    // The highest number wins, so one facet of a higher type is enough to give its type to a
    // shared vertex.
    v.surfaceType[row] = std::max(v.surfaceType[row], surface.simulationType);
    // The count is a maximum while the smoothing weight is a mean. A vertex with one corner at
    // weight 1 and 5 iterations and another at 0 and 0 runs 5 passes at weight 0.5.
    v.velocitySmoothingIterations[row] =
        std::max(v.velocitySmoothingIterations[row], surface.velocitySmoothingIterations);
    v.surfaceSmoothingIterations[row] = std::max(v.surfaceSmoothingIterations[row], surface.surfaceSmoothingIterations);
    // The last surface added decides: on a border between material groups, that is the one with
    // the higher index.
    v.collisionLayer[row] = surface.collisionLayer;
    v.visFlags[row] |= surface.flags;
}

// The mean counts facet corners, not surfaces. A vertex with three facets of density 2 and one of
// density 6 gets 12 / 4 = 3.
void averageSurfaces(const PlacedObject& object, const MobrixProviderPtr& fallback, const SurfaceUse& use,
                     KyDynamicsVertexData& vertices)
{
    const std::vector<Channel> channels = averagedChannels(vertices);
    const KyFacetMesh& mesh = *object.record.workingMesh;
    const KyFacet* facets = mesh.getFacetsPtr();
    std::vector<int> cornerCounts(object.rowCount);

    for (int index = 0; index < mesh.getNumMaterialGroups(); ++index) {
        const KyFaceGroup& group = *mesh.getMaterialGroup(index);
        const Params surface = readSurfaceParams({object.findProvider(group.getName()), fallback}, use);
        for (const int facet : group) {
            for (int corner = 0; corner < facets[facet].cornerCount(); ++corner) {
                const int row = object.record.localToRow[facets[facet].m_vertIdx[corner]];
                // A vertex that an add-on shares with its parent has no row here, and the parent's
                // row keeps the parent's settings.
                if (row < 0)
                    continue;
                addSurface(surface, row, channels, vertices);
                ++cornerCounts[row - object.firstRow];
            }
        }
    }

    // Rows that no facet touches have a count of 0; taking at least 1 avoids a division by zero
    // and leaves them unchanged.
    for (const Channel& channel : channels) {
        for (int i = 0; i < object.rowCount; ++i)
            channel.values[object.firstRow + i] *= 1.0f / static_cast<float>(std::max(cornerCounts[i], 1));
    }
}

/// Every row of a hair group takes the group's surface as it is, but is never smoothed nor part of a volume.
void assignHairSurfaces(const PlacedObject& object, const MobrixProviderPtr& fallback, SurfaceUse use, float gravity,
                        KyDynamicsVertexData& vertices)
{
    const std::vector<Channel> channels = averagedChannels(vertices);
    for (const auto& group : object.record.hairGroups) {
        // `use` is a copy, so these changes per group do not reach the caller.
        use.readStrength = object.isSim && group->enabled;
        use.stiffnessScaling = group->kind != StrandHair;
        Params surface = readSurfaceParams({object.findProvider(group->materialGroupName), fallback}, use);
        surface.simulationType = 0;
        surface.velocitySmoothing = surface.surfaceSmoothing = 0;
        surface.velocitySmoothingIterations = surface.surfaceSmoothingIterations = 0;

        // Each row gets its surface once, so the sum is already the value and needs no division.
        // This holds as long as the groups' vertex ranges do not overlap.
        for (int i = 0; i < group->vertexCount(); ++i)
            addSurface(surface, object.firstRow + group->vertexOffset + i, channels, vertices);
        markStrandRows(object, *group, vertices);
        if (group->kind == StrandHair)
            setHairGroupSettings(*group, surface, gravity);
    }
}

void scaleByDensity(int row, bool isVolume, KyDynamicsVertexData& v)
{
    const float density = v.massDensity[row];
    v.stretchStiffness[row] *= density;
    v.shearStiffness[row] *= density;
    v.bendStiffness[row] *= density;
    if (isVolume)
        v.compressionResistance[row] *= density;

    // Must come before the three lines below, which pick up the density through the scaled
    // damping. With density 4, damping 0.5 and stretch damping 0.1, damping becomes 2 and stretch
    // damping 0.2.
    v.damping[row] *= density;
    v.stretchDamping[row] *= v.damping[row];
    v.shearDamping[row] *= v.damping[row];
    v.bendDamping[row] *= v.damping[row];
}

/// A movable vertex with n smoothing iterations joins the first n groups.
std::vector<DeviceArray<int>> smoothingGroups(const KyDynamicsVertexData& v, const DeviceArray<float>& strengths,
                                              const std::vector<int>& iterations)
{
    std::vector<DeviceArray<int>> groups;
    for (int row = 0; row < v.vertexCount; ++row) {
        // Pinned vertices and those with a smoothing strength of 0 join no group, whatever their
        // iterations.
        const size_t passes = v.weight[row] > 0 && strengths[row] > 0 ? iterations[row] : 0;
        groups.resize(std::max(groups.size(), passes));
        // Iterations of 3, 1 and 2 for rows 0, 1 and 2 give the groups {0, 1, 2}, {0, 2} and {0},
        // so each group is contained in the one before it.
        for (size_t pass = 0; pass < passes; ++pass)
            groups[pass].host.push_back(row);
    }
    return groups;
}

void countDynamicVertices(KyDynamicsVertexData& v)
{
    v.dynamicVertexCount = 0;
    // Relies on the rows of simulated objects standing at the front of the table. Those with
    // weight 0 are not counted and lose their wind flag.
    for (int row = 0; row < v.simulatedVertexCount; ++row) {
        if (v.weight[row] > 0)
            ++v.dynamicVertexCount;
        else
            v.visFlags[row] &= ~VF_WIND_MOVES;
    }
}

} // namespace

void computeVertexMaterialParameters(KyDynamicsVertexData& vertices, const SimulationSettings& settings,
                                     const SimulationNodes& nodes, const KyDynamicsSceneObjects& objects)
{
    for (const PlacedObject& object : placedObjects(nodes, objects)) {
        const MobrixProviderPtr fallback = makeSettingsProviderFromMap(object.record.settings, object.isSim);
        const SurfaceUse use{object.isSim, !object.record.isAddOn, objects.objType[object.id], true};
        if (object.record.hasFacets)
            averageSurfaces(object, fallback, use, vertices);
        assignHairSurfaces(object, fallback, use, settings.gravity, vertices);
        if (object.isSim)
            applyWeightMaps(object, vertices);
    }

    // With a density of 2 and a map weight of 0.5, stiffness is multiplied by the mapped density
    // 1, not by 2.
    for (int row = 0; row < vertices.vertexCount; ++row)
        scaleByDensity(row, objects.hasVolumeType(vertices.objectId[row]), vertices);
    vertices.velocitySmoothingGroups =
        smoothingGroups(vertices, vertices.velocitySmoothingWeight, vertices.velocitySmoothingIterations);
    vertices.surfaceSmoothingGroups =
        smoothingGroups(vertices, vertices.surfaceSmoothingWeight, vertices.surfaceSmoothingIterations);
    countDynamicVertices(vertices);
}

} // namespace KyMobrixSimulation
