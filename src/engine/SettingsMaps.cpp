/*
 * Makes the maps that a simulation run takes its settings from, and judges such settings before
 * use. The global map turns the user's settings into ticks and physical units; the node maps say
 * how each node takes part, and the counts gathered beside them let noObjectsText suggest what to
 * change when nothing is left to simulate. The fault finders change nothing and return the text of
 * the first fault, or an empty one. They work at different depths: on the raw map with its types,
 * on the converted settings, and on the hair settings read for each surface.
 */
#include "engine/SettingsMaps.h"

#include "engine/KyMobrixEngine.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyFigure.h"
#include "kycore/scene/KyScene.h"
#include "model/KyMobrixEngineSettings.h"
#include "model/KyMobrixWindNode.h"
#include "model/SceneConstants.h"
#include "opencl/SimulationSettings.h"
#include "simobjects/KyDynamicsHairGroup.h"
#include "simobjects/ProviderReader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <tuple>

#include <QSet>

namespace KyMobrixSimulation {
namespace {

constexpr float standardGravity = 980.665f; // centimetres per second squared
constexpr float smallestRepulsion = 1e-5f;
constexpr float colliderCellSize = 4.0f;

/// A time beyond the range of int stays at its end, where `findSettingsFault` refuses it.
int saturated(double value)
{
    // Clamped while still a double, because converting a double outside the range of int is
    // undefined. Both ends of the range are exact in a double.
    return static_cast<int>(std::clamp<double>(value, INT_MIN, INT_MAX));
}

int magnitude(int value)
{
    // Goes through double because the magnitude of INT_MIN does not fit an int; the result is then
    // INT_MAX.
    return saturated(std::abs(static_cast<double>(value)));
}

KyTime frameTime(double frame, KyTime step)
{
    // The product is formed in double, so a huge frame number meets the limit in saturated and
    // does not wrap around.
    return saturated(frame * step);
}

/// The smallest whole number of scene frames that covers the seconds, in ticks.
KyTime stageLength(float seconds, KyTime step)
{
    // Rounds to whole ticks before dividing, so a tiny float error cannot push an exact number of
    // frames up by one. With a step of 160 ticks, a stage of 400 ticks is 2.5 frames and becomes
    // 3, or 480 ticks. Zero seconds stay zero, and the sign is dropped.
    const double ticks = std::trunc(std::abs(seconds) * static_cast<float>(KY_TICKS_PER_SECOND) + 0.5f);
    return frameTime(std::ceil(ticks / step), step);
}

KyTime nearestFrameTime(KyTime time, KyTime step)
{
    // Adding a half and rounding down picks the nearest frame, with ties going up: at a step of
    // 160, time 250 gives 2 frames or 320 ticks, and so does 240, while 239 gives 160.
    return frameTime(std::floor(static_cast<float>(time) / static_cast<float>(step) + 0.5f), step);
}

void writeFrameRange(QVariantMap& map, const KyMobrixEngineSettings& settings, const KyScene& scene)
{
    const auto write = [&](KyTime start, KyTime end, bool currentFrameOnly) {
        map["startTime"] = start;
        map["endTime"] = end;
        map["currentFrameOnly"] = currentFrameOnly;
    };
    const KyTime step = scene.getTimeStep();
    const KyTimeRange play = scene.getPlayRange();
    const KyInt2 custom = settings.getSimulationRange();
    switch (settings.getFramesToSimulate()) {
    // The scene time is taken as it is, without moving it to a whole frame, and start equals end.
    case KyMobrixEngineSettings::FsCurrentFrame: write(scene.getTime(), scene.getTime(), true); break;
    case KyMobrixEngineSettings::FsAnimatedPlayRange:
        // The play range comes in ticks and may lie between frames, so both ends are moved to the
        // nearest one.
        write(nearestFrameTime(play.getStart(), step), nearestFrameTime(play.getEnd(), step), false);
        break;
    case KyMobrixEngineSettings::FsAnimatedCustom:
        // The custom range holds frame numbers, not ticks: frame 30 at a step of 160 becomes 4800.
        write(frameTime(custom.x, step), frameTime(custom.y, step), false);
        break;
    }
}

// Indexed by the value of the object type, so the order must follow the enumeration.
// VolumeSurfaceAddOn has no entry and must go through counterOf.
constexpr const char* typeCounters[] = {"staticCount", "dynamicCount", "dynamicAddonCount", "volumeCount",
                                        "volumeAddonCount"};

/// The refusal of a count above its limit, which names the setting.
QString countAboveLimitText(const QString& setting, qint64 count, int limit)
{
    return KyMobrixEngine::tr("%1 is %2, more than the %3 that a run can take.").arg(setting).arg(count).arg(limit);
}

/// A type that the engine does not know is static.
bool isStatic(KyMobrixModifier::SimulationObjectType type)
{
    // Relies on DynamicSurface being the lowest and VolumeSurfaceAddOn the highest of the
    // simulated types; a type added outside that range would be treated as static.
    return type < KyMobrixModifier::DynamicSurface || type > KyMobrixModifier::VolumeSurfaceAddOn;
}

const char* counterOf(KyMobrixModifier::SimulationObjectType type)
{
    // Counted among the volumes, as its own value would index past the end of the array. Unknown
    // types fall back to the static counter, which keeps the index in range for them too.
    if (type == KyMobrixModifier::VolumeSurfaceAddOn)
        return typeCounters[KyMobrixModifier::Volume];
    return typeCounters[isStatic(type) ? KyMobrixModifier::StaticSurface : type];
}

/// The node's map, which is empty when it takes no part.
QVariantMap makeNodeSettingsMap(KyNode& node, QVariantMap& stats)
{
    const bool visible = node.isVisible() && node.isVisibleInSimulation();
    // Wind nodes are sorted out before the mesh test, which they need not pass, and do not enter
    // the counts.
    if (qobject_cast<KyMobrixWindNode*>(&node))
        return visible ? QVariantMap{{"isFan", true}} : QVariantMap();
    // A node without a usable mesh is not even counted, so it cannot lead to a hint about
    // modifiers.
    if (!KyMobrixEngine::isValidSimFacetMesh(KyFacetShape::getFacetMeshForNode(&node)))
        return {};

    const auto count = [&](const char* counter) { stats[counter] = stats.value(counter).toInt() + 1; };
    const KyMobrixModifier* modifier = KyMobrixModifier::findOn(&node);
    const auto type = modifier ? modifier->getSimulationObjectType() : KyMobrixModifier::StaticSurface;
    const bool frozen = modifier && modifier->getFreezeSimulation();
    // Freezing takes an object out of the simulation but not out of the run: if visible, it stays
    // as a collider with its type unchanged.
    const bool isSim = !frozen && !isStatic(type);
    count("geomCount");
    // Objects without a modifier raise only geomCount. The gap between that count and the sum of
    // the type counters is how noObjectsText notices them.
    if (modifier)
        count(counterOf(type));
    if (frozen)
        count("frozenModCount");
    // Counts only hidden objects that would otherwise be simulated, since making a static one
    // visible would not give the run anything to simulate.
    if (isSim && !visible)
        count("invisibleModCount");

    // A graft collides as a part of the figure that it is welded into.
    const auto* figure = qobject_cast<KyFigure*>(&node);
    // Comes after the counting on purpose: a node that is left out here must still show up in the
    // hints. A simulated graft is not affected and keeps its own map.
    if (!visible || (!isSim && figure && figure->willGraftInDraw()))
        return {};
    // Without a modifier there is no cell size to read, so a plain collider takes the default.
    return {{"isSim", isSim},
            {"isFan", false},
            {"objType", static_cast<int>(type)},
            {"cellSize", modifier ? modifier->getCellSize() : colliderCellSize}};
}

} // namespace

QVariantMap makeGlobalSettingsMap(const KyMobrixEngineSettings& settings, const KyScene& scene)
{
    const KyTime step = scene.getTimeStep();
    // At least one, because the scene's step is divided by it below. The quotient is rounded up: a
    // step of 160 with a multiplier of 3 gives 54 ticks, and the result cannot fall to zero while
    // the step is positive.
    const int multiplier = std::max(1, magnitude(settings.getFramesPerSecondMultiplier()));
    const KyInt2 cellFrames = settings.getVisualizeCellFrames();
    // A negative frame becomes -1 and is not multiplied, so it cannot be taken for a real time;
    // frame 0 gives time 0.
    const auto cellTime = [&](int frame) { return frame < 0 ? -1 : frameTime(frame, step); };
    const auto mode = settings.getCollisionMode();
    // LineFaceCollision turns both continuous tests off, CCDCollisionVertFace leaves only the edge
    // against edge test off, and other modes turn both on.
    const bool continuous = mode != KyMobrixEngineSettings::LineFaceCollision;

    // Counts, durations and limits lose their sign here, while air resistance and gravity keep
    // theirs; a gravity setting of 1 becomes 980.665. Iterations may be zero but subframes may
    // not, and the two repulsion values are held at 1e-5 or more so that they stay above zero.
    QVariantMap map{
        {"fpsMultiplier", static_cast<unsigned>(multiplier)},
        {"subFrames", std::max(1, magnitude(settings.getSubframes()))},
        {"iterations", magnitude(settings.getIterations())},
        {"collisionIterations", magnitude(settings.getCollisionIterations())},
        {"startFromMemorizedPose", settings.getStartFromMemorizedPose()},
        {"initializationTime", stageLength(settings.getInitializationTime(), step)},
        {"poseTransitionTime", stageLength(settings.getPoseTransitionTime(), step)},
        {"stabilizationTime", stageLength(settings.getStabilizationTime(), step)},
        {"velocityLimit", std::abs(settings.getVelocityLimit())},
        {"sceneTimeStep", step},
        {"simulationTimeStep", saturated(std::ceil(static_cast<float>(step) / static_cast<float>(multiplier)))},
        {"gravity", settings.getGravity() * standardGravity},
        {"airDensity", settings.getAirResistance()},
        {"allowResolutionChange", settings.getCollisionMeshResolution() == KyMobrixEngineSettings::ResolutionViewport},
        {"visualizeCellsTime1", cellTime(cellFrames.x)},
        {"visualizeCellsTime2", cellTime(cellFrames.y)},
        {"enableCCDCollision", continuous},
        {"enableCCDCollisionEdgeEdge", continuous && mode != KyMobrixEngineSettings::CCDCollisionVertFace},
        {"repulseDepthRatio", std::max(smallestRepulsion, std::abs(settings.getRepulseDepthRatio()))},
        {"repulseStiffness", std::max(smallestRepulsion, std::abs(settings.getRepulseStiffness()))},
    };
    // Adds the start, the end and the current frame flag, which depend on the chosen range mode.
    writeFrameRange(map, settings, scene);
    return map;
}

void getNodeSimulationSettings(const QList<KyNode*>& nodes, QList<KyNode*>& nodesOut, QVariantList& nodeSettingsOut,
                               QVariantMap& simulationSettings)
{
    // The counters start at zero so that each key is present even when no node raises it.
    QVariantMap stats{{"geomCount", 0}, {"frozenModCount", 0}, {"invisibleModCount", 0}};
    for (const char* counter : typeCounters)
        stats[counter] = 0;

    QSet<KyNode*> taken;
    for (KyNode* node : nodes) {
        // A node listed twice would otherwise be counted twice and enter the run as two objects.
        if (taken.contains(node))
            continue;
        taken.insert(node);
        // A null node gives an empty map, like a node that takes no part.
        const QVariantMap map = node ? makeNodeSettingsMap(*node, stats) : QVariantMap();
        // Both lists grow together, which keeps a node and its map at the same index as
        // runSimulation requires. A node that is left out has still added to the counts.
        if (!map.isEmpty()) {
            nodesOut.append(node);
            nodeSettingsOut.append(map);
        }
    }
    simulationSettings["stats"] = stats;
}

QString noObjectsText(const QVariantMap& simulationSettings)
{
    using KyMobrixConstants::featureName;
    // Without stored counts all numbers read as zero, and only the hint to add an object remains.
    const QVariantMap stats = simulationSettings.value("stats").toMap();
    const auto count = [&](const char* counter) { return stats.value(counter).toInt(); };

    QStringList hints;
    // With no usable geometry in the scene, advice about modifiers, freezing or visibility would
    // have nothing to apply to.
    if (count("geomCount") != 0) {
        qint64 withModifier = 0;
        for (const char* counter : typeCounters)
            withModifier += count(counter);
        // With 3 objects of which 1 is static and 1 dynamic, the sum is 2, so one object has no
        // modifier and the hint applies. The sum is kept in 64 bits because several int counts
        // could exceed an int.
        if (withModifier < count("geomCount"))
            hints += KyMobrixEngine::tr("Add a %1 modifier to an object that is already in the scene").arg(featureName);
        // This counter covers only objects that have a modifier, so changing the type is possible
        // for them.
        if (count("staticCount") != 0)
            hints += KyMobrixEngine::tr("Modify an object currently set as a static type to be a dynamic type");
        if (count("frozenModCount") != 0)
            hints += KyMobrixEngine::tr("Re-enable simulation for an object that is currently frozen");
        if (count("invisibleModCount") != 0)
            hints += KyMobrixEngine::tr("Re-enable visibility for an object that is currently invisible to simulation");
    }
    // Added in every case, so the list is never empty and taking its first entry below is valid.
    hints += KyMobrixEngine::tr("Add a %1 compatible object to the scene").arg(featureName);

    const QString lead = KyMobrixEngine::tr("No objects to simulate.");
    // A lone hint is joined to the lead as a sentence; several become a list.
    if (hints.size() == 1)
        return lead + ' ' + hints.first() + '.';
    return lead + KyMobrixEngine::tr(" To simulate, perform one of the following actions:") + "\n\n - " +
           hints.join("\n - ");
}

QString invalidSettingsText(const QString& fault)
{
    return KyMobrixEngine::tr("Invalid simulation settings. %1").arg(fault);
}

QString findMapFault(const QVariantMap& simulationSettings)
{
    // These must be whole and fit an int. A key that is absent is no fault in either list.
    static const char* const wholeKeys[] = {
        "startTime",
        "endTime",
        "iterations",
        "collisionIterations",
        "subFrames",
        "fpsMultiplier",
        "octRes",
        "sceneTimeStep",
        "initializationTime",
        "poseTransitionTime",
        "stabilizationTime",
        "visualizeCellsTime1",
        "visualizeCellsTime2",
    };
    // For these only the type is tested here, so fractions pass; findSettingsFault looks for
    // infinite values among the float settings.
    static const char* const amountKeys[] = {"gravity",           "airDensity",       "velocityLimit",
                                             "repulseDepthRatio", "repulseStiffness", "simulationTimeStep"};
    const auto numberOf = [&](const char* key) -> std::optional<double> {
        const QVariant value = simulationSettings.value(key);
        const int type = value.userType();
        // Decided by the stored type and not by whether a conversion would work: the text "12" and
        // a boolean are refused although a QVariant could turn them into numbers.
        const bool isNumber = type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int ||
                              type == QMetaType::UInt || type == QMetaType::LongLong || type == QMetaType::ULongLong;
        return isNumber ? std::optional<double>(value.toDouble()) : std::nullopt;
    };
    const auto describe = [&](const char* key) {
        const QVariant value = simulationSettings.value(key);
        // Separates a null value from an empty text, which would both print as nothing.
        return value.isNull() ? QString("null") : QString("\"%1\"").arg(value.toString());
    };
    for (const char* key : amountKeys) {
        if (simulationSettings.contains(key) && !numberOf(key))
            return KyMobrixEngine::tr("The key \"%1\" is %2, not a number.").arg(key, describe(key));
    }
    for (const char* key : wholeKeys) {
        if (!simulationSettings.contains(key))
            continue;
        const std::optional<double> number = numberOf(key);
        // 2.0 passes and 2.5 does not. The finite test comes first, since infinity equals its own
        // truncation. The message prints 17 digits, because the usual six would show 2147483648 as
        // 2.14748e+09 and hide how close it is to the limit.
        if (!number || !std::isfinite(*number) || *number != std::trunc(*number) || *number < INT_MIN ||
            *number > INT_MAX)
            return KyMobrixEngine::tr("The key \"%1\" is %2, not a whole number from %3 to %4.")
                .arg(key, number ? QString::number(*number, 'g', 17) : describe(key), QString::number(INT_MIN),
                     QString::number(INT_MAX));
    }
    return {};
}

QString findSettingsFault(const SimulationSettings& settings)
{
    // A map from makeGlobalSettingsMap already has at least one subframe, but runSimulation
    // accepts maps from its callers directly, so the lower bounds are tested here as well.
    if (settings.sceneTimeStep < 1 || settings.simulationTimeStep < 1)
        return KyMobrixEngine::tr("The time steps must be at least one tick.");
    if (settings.subFrames < 1)
        return KyMobrixEngine::tr("There must be at least one subframe.");

    const std::tuple<const char*, int, int> counts[] = {
        {"Subframes", settings.subFrames, maxSubFrames},
        {"Iterations (Per Subframe)", settings.iterations, maxIterations},
        {"Collision Iterations (Per Subframe)", settings.collisionIterations, maxCollisionIterations},
    };
    // A count equal to its limit is allowed; the first one above it is reported by the name given
    // in the table.
    for (const auto& [setting, count, limit] : counts) {
        if (count > limit)
            return countAboveLimitText(setting, count, limit);
    }
    // Equal ends are a valid range. A run for the current frame alone does not use the range, so
    // it is not tested there.
    if (!settings.currentFrameOnly && settings.endTime < settings.startTime)
        return KyMobrixEngine::tr("The simulation range ends before it starts.");

    // A stage may run up to two steps past its end before it notices.
    const qint64 lastStage =
        settings.currentFrameOnly ? settings.stabilizationTime : qint64(settings.endTime) - settings.startTime;
    // The transition from the memorized pose counts only if the run starts from that pose;
    // otherwise a long setting does no harm.
    const qint64 poseStage = settings.startFromMemorizedPose ? settings.poseTransitionTime : 0;
    // The longest stage decides, not the sum of them. With stages of 4800 and 1600 ticks and a
    // step of 160, the reach is 4800 plus 320, or 5120. The sums use 64 bits because even the
    // distance between two valid int times can exceed an int.
    const qint64 reach =
        std::max<qint64>({0, settings.initializationTime, poseStage, lastStage}) + 2LL * settings.simulationTimeStep;
    // Starting at 0 a reach of 5120 is fine, but starting 5000 ticks below INT_MAX it would pass
    // the end. INT_MIN is refused as a start because saturated puts times there that lie below the
    // range.
    if (reach > INT_MAX || settings.startTime + reach > INT_MAX || settings.startTime == INT_MIN)
        return KyMobrixEngine::tr("The simulation reaches beyond the times that a scene can hold.");

    for (const float value : {settings.gravity, settings.airDensity, settings.velocityLimit, settings.repulseDepthRatio,
                              settings.repulseStiffness}) {
        // One infinite value or NaN would spread through the results computed from it.
        if (!std::isfinite(value))
            return KyMobrixEngine::tr("A setting is not a finite number.");
    }
    return {};
}

QString findHairSettingsFault(const SimulationNodes& records)
{
    using Provider = KyMobrixSettingsProvider;
    using Accessor = KyIntProperty* (Provider::*)() const;
    // Pairs the getter of each hair setting with its upper limit, so one loop can read, compare
    // and name them all. A new limited setting needs only a line here.
    const std::tuple<Accessor, int> counts[] = {
        {&Provider::getHairSampleRateControl, maxHairSampleRate},
        {&Provider::getHairConstraintIterationsControl, maxHairConstraintIterations},
        {&Provider::getLocalShapeConstraintIterationsControl, maxLocalShapeConstraintIterations},
        {&Provider::getLengthConstraintsIterationsControl, maxLengthConstraintsIterations},
    };
    for (const KyDynamicsSimulationNode& record : records) {
        // Records without hair or without a shape have no hair surfaces whose settings could be
        // looked up.
        if (record.hairGroups.isEmpty() || !record.shape)
            continue;
        // Read as the run reads them, so that a provider of another engine is judged by what it holds.
        const MobrixProviderPtr fallback = makeSettingsProviderFromMap(record.settings, true);
        for (const auto& group : record.hairGroups) {
            // Only enabled strand groups are held to the limits, so a high count on a disabled
            // group or another kind of hair does not stop the run.
            if (!group->enabled || group->kind != StrandHair)
                continue;
            // Settings belong to a surface, so the provider is looked up by the group's material
            // name, with the values of the record's own map to fall back on.
            const ProviderReader surface(record.shape->findSimulationSettingsProvider(group->materialGroupName),
                                         fallback);
            for (const auto& [accessor, limit] : counts) {
                const int count = surface.readProviderInt(accessor);
                if (count > limit) {
                    // The label comes from the fallback, which is known to have this control,
                    // while the surface's own provider may belong to another engine. The text
                    // names the setting, the surface and the object, since one object can have
                    // many surfaces with equal settings.
                    const QString setting =
                        KyMobrixEngine::tr("%1 of the surface \"%2\" of \"%3\"")
                            .arg((fallback.get()->*accessor)()->getLabel(), group->materialGroupName, record.label);
                    return countAboveLimitText(setting, count, limit);
                }
            }
        }
    }
    return {};
}

} // namespace KyMobrixSimulation
