/*
 * Keeps the fans of a scene as parallel arrays with one row for each record. Building sizes the
 * arrays and then fills them through the same update that later refreshes them, so an update needs
 * the records in the order they had when the table was built. Callers choose one of the two
 * strength scales below, depending on whether the scene moves.
 */
#include "simobjects/WindTable.h"

#include "model/KyMobrixWindNode.h"
#include "opencl/Buffers.h"
#include "opencl/SimulationSettings.h"
#include "simobjects/HostVectors.h"

namespace KyMobrixSimulation {

namespace {

void readWindNode(const KyMobrixWindNode& node, float strengthScale, int row, KyDynamicsWindData& wind)
{
    // Only the falloff distances are converted; the diameters are just halved. A falloff start of
    // 0.5 becomes 50, a diameter of 20 a radius of 10.
    constexpr float centimetresPerMetre = 100.0f;
    wind.radius[row] = node.getDiameter() * 0.5f;
    wind.radiusFalloffLength[row] = node.getDiameterFallOffLength() * 0.5f;
    wind.strength[row] = node.getStrength() * strengthScale;
    wind.falloffBegin[row] = node.getFallOffStart() * centimetresPerMetre;
    wind.falloffLength[row] = node.getFallOffLength() * centimetresPerMetre;
    wind.direction[row] = toFloat4(node.getDirection());
}

void readPlainFan(const KyDynamicsSimulationNode& record, int row, KyDynamicsWindData& wind)
{
    // The fallback stands in for a missing key only. A value that cannot be converted reads as 0.
    const auto number = [&](const char* key, float fallback) { return record.settings.value(key, fallback).toFloat(); };
    wind.radius[row] = number("m_radius", 5.0f);
    wind.radiusFalloffLength[row] = number("m_radiusFalloffLength", 6.0f);
    wind.strength[row] = number("m_strength", 5.0f);
    wind.falloffBegin[row] = number("m_falloffBegin", 1.0f);
    wind.falloffLength[row] = number("m_falloffLength", 1.0f);
    // The fan blows along its node's negative z axis, turned into world space.
    wind.direction[row] = normalize(toFloat4(record.node->getWSRot().multVec(KyVec3(0, 0, -1))));
}

/// Rounded down, but at least 1: a run may have no iterations, or less than a step a second.
float wholeCount(float count)
{
    return std::max(1.0f, std::trunc(count));
}

} // namespace

QSharedPointer<KyDynamicsWindData> buildWindData(const SimulationNodes& windNodes, float strengthScale)
{
    if (windNodes.isEmpty())
        return {};
    auto wind = QSharedPointer<KyDynamicsWindData>::create();
    wind->count = windNodes.size();
    // The update writes by index, so the arrays need their full length first.
    assignZeros(wind->count, wind->radius, wind->radiusFalloffLength, wind->strength, wind->falloffBegin,
                wind->falloffLength, wind->direction, wind->position);
    updateWindData(*wind, windNodes, strengthScale);
    return wind;
}

void updateWindData(KyDynamicsWindData& wind, const SimulationNodes& windNodes, float strengthScale)
{
    for (int row = 0; row < wind.count; ++row) {
        const KyDynamicsSimulationNode& record = windNodes[row];
        // The cast yields null for other node types, which then count as plain fans.
        if (const auto* windNode = qobject_cast<const KyMobrixWindNode*>(record.node))
            readWindNode(*windNode, strengthScale, row, wind);
        else
            readPlainFan(record, row, wind);
        wind.position[row] = toFloat4(record.node->getWSPos());
    }
}

float initialWindScale(const SimulationSettings& settings)
{
    // 30.7 steps a second give 1/30, and 0.4 steps give 1.
    return 1.0f / wholeCount(settings.stepsPerSecond());
}

float animatedWindScale(const SimulationSettings& settings)
{
    // Rounded after the multiplication: 2.5 steps and 3 iterations make 7.5, hence 2/7. At 60
    // steps and 10 iterations the scale is 1/300, against 1/60 from `initialWindScale`.
    return 2.0f / wholeCount(settings.stepsPerSecond() * static_cast<float>(settings.iterations));
}

} // namespace KyMobrixSimulation
