/*
 * Multiplies the weights of an object's usable maps into the vertex table, one array for each map.
 * A map lists source vertices, so its weights go through `sourceToRow`, which must be filled
 * beforehand. The arrays must already hold the surface values, and a second call would scale them
 * again.
 */
#include "simobjects/WeightMaps.h"

namespace KyMobrixSimulation {

namespace {

/// A vertex without mass could not be moved by dividing a force by it.
constexpr float lowestMassDensity = 5e-5f;

// The enum's value is the index, so this order must follow `ModifierWeights`. An entry left out
// would leave a null pointer at the end.
std::vector<float>& arrayScaledBy(ModifierWeights map, KyDynamicsVertexData& v)
{
    const std::array<std::vector<float>*, modifierWeightsTable.size()> arrays = {&v.weight.host,
                                                                                 &v.stretchStiffness,
                                                                                 &v.shearStiffness,
                                                                                 &v.bendStiffness,
                                                                                 &v.bucklingStiffness,
                                                                                 &v.bucklingRatio,
                                                                                 &v.massDensity,
                                                                                 &v.velocitySmoothingWeight.host,
                                                                                 &v.surfaceSmoothingWeight.host};
    return *arrays[static_cast<size_t>(map)];
}

/// The map's weights from 0 to 1, one for each of the object's rows.
std::vector<float> copyWeightMapToVertices(const KyWeightMap& map, const PlacedObject& object)
{
    constexpr float unit = 1.0f / KyWeightMap::fullWeight;
    // Starts at 0, which is what an unlisted vertex keeps.
    std::vector<float> weights(object.rowCount);
    const int* sources = map.getAffectedIndices();
    const std::uint16_t* values = map.getAffectedWeights();
    for (int i = 0, count = map.getNumAffected(); i < count; ++i) {
        // The default of -1 covers indices outside the source mesh; vertices without a row hold -1
        // themselves. Both are skipped.
        if (const int row = object.record.sourceToRow.value(sources[i], -1); row >= 0)
            weights[row - object.firstRow] = static_cast<float>(values[i]) * unit;
    }
    return weights;
}

void scaleVertexParameters(std::vector<float>& values, int firstRow, const std::vector<float>& weights, float floor)
{
    // With the density floor, 2e-4 times 0.5 gives 1e-4, but times 0 gives 5e-5 instead of 0.
    for (size_t i = 0; i < weights.size(); ++i)
        values[firstRow + i] = std::max(values[firstRow + i] * weights[i], floor);
}

} // namespace

void applyWeightMaps(const PlacedObject& object, KyDynamicsVertexData& vertices)
{
    // `index` finds the record's map and its usable flag, while `which` chooses the array to
    // scale.
    for (size_t index = 0; index < modifierWeightsTable.size(); ++index) {
        if (!object.record.mapUsable[index])
            continue;
        const ModifierWeights map = modifierWeightsTable[index].which;
        scaleVertexParameters(arrayScaledBy(map, vertices), object.firstRow,
                              copyWeightMapToVertices(*object.record.weightMaps[index], object),
                              map == ModifierWeights::MassDensity ? lowestMassDensity : 0.0f);
    }
}

} // namespace KyMobrixSimulation
