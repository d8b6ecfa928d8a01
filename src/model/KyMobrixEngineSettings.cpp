/*
 * Builds the run settings as properties from one table and keeps them in m_controls, where the
 * values of Control serve as indices. Both constructors go through createEngineSettingsProperties,
 * which creates the properties, connects their change signals and brings their visibility up to
 * date. The slots generated at the end reach the properties through the same indices.
 */
#include "model/KyMobrixEngineSettings.h"

#include "kycore/base/KyUndoStack.h"
#include "kycore/properties/KySimpleElementData.h"
#include "model/PropertySlots.h"
#include "model/PropertySpec.h"

namespace {

// Each value is the index of a row in propertyTable and of a property in m_controls. Frames, for
// instance, is 6 and belongs to the seventh row. A new setting needs its enumerator and its row at
// the same position, or the slots behind it would reach the wrong properties.
enum Control {
    Gravity,
    AirResistance,
    VelocityLimit,
    InitializationTime,
    StartFromMemorized,
    PoseTransitionTime,
    Frames,
    StabilizationTime,
    SimulationRange,
    VisualizeCellFrames,
    FramesPerSecondMultiplier,
    Subframes,
    Iterations,
    CollisionMeshResolution,
    CollisionMethod,
    CollisionIterations,
    RepulseDepthRatio,
    RepulseStiffness
};

/// In the order of Control.
const std::vector<PropertySpec>& propertyTable()
{
    using Spec = PropertySpec;
    // These groups all begin with "Simulation", the path that expandSimulationGroup marks as
    // expanded; renaming it here means renaming it there.
    constexpr char initialization[] = "Simulation/Initialization";
    constexpr char duration[] = "Simulation/Duration";
    constexpr char quality[] = "Simulation/Quality";
    constexpr char collision[] = "Simulation/Collision";
    constexpr char advancedCollision[] = "Simulation/Collision/Advanced";
    // Built at the first call and shared by all elements after that. The texts of a choice have to
    // follow the order of its enum: "Animated (Custom)" is the third text, and FsAnimatedCustom is
    // 2.
    static const std::vector<PropertySpec> table{
        Spec::real("Gravity", 1).clamped(-2, 2).in("Environment"),
        Spec::real("Air Resistance", 0.15f).clamped(0, 1).in("Environment"),
        Spec::real("Velocity Limit", 32.2f).hidden().in("Environment/Advanced"),
        Spec::real("Initialization Time", 0).clamped(0, 10).in(initialization),
        Spec::boolean("Start Bones From Memorized Pose", true).in(initialization),
        Spec::real("Pose Transition Time", 1).in(initialization),
        Spec::choice("Frames To Simulate", {"Current Frame", "Animated (Use Timeline Play Range)", "Animated (Custom)"})
            .in(duration),
        Spec::real("Stabilization Time", 1).in(duration),
        Spec::integerPair("Simulation Range", {1, 30}).in(duration),
        Spec::integerPair("Visualize Cells at Frames", {-1, -1}).in(duration),
        Spec::integer("Frames Per Second Multiplier", 2).labelled("Frames Per Second (FPS) Multiplier").in(quality),
        Spec::integer("Subframes", 8).in(quality),
        Spec::integer("Iterations", 32).labelled("Iterations (Per Subframe)").in(quality),
        Spec::choice("Collision Mesh Resolution", {"Base", "Viewport"}).in(collision),
        Spec::choice(
            "Collision Mode",
            {"Best - Continuous : CCD", "Better - Continuous : CCD Vertex-Face", "Good - Discrete : Swept Vertex"},
            KyMobrixEngineSettings::CCDCollisionVertFace)
            .in(collision),
        Spec::integer("Collision Iterations", 4).labelled("Collision Iterations (Per Subframe)").in(collision),
        Spec::real("Repulse Depth Ratio", 0.1f).hidden().in(advancedCollision),
        Spec::real("Repulse Stiffness Control", 10000).hidden().in(advancedCollision),
    };
    return table;
}

} // namespace

KyMobrixEngineSettings::KyMobrixEngineSettings() : KyElement("Mobrix Simulation Options")
{
    createEngineSettingsProperties(nullptr, nullptr);
}

KyMobrixEngineSettings::KyMobrixEngineSettings(const KyMobrixEngineSettings* source, KyElementDuplicateContext* context)
    : KyElement(source, context)
{
    // The base constructor does not fill m_controls, so a copy creates its own properties too,
    // with those of the source as the model.
    createEngineSettingsProperties(source, context);
}

void KyMobrixEngineSettings::createEngineSettingsProperties(const KyMobrixEngineSettings* source,
                                                            KyElementDuplicateContext* context)
{
    // Scripts can call a slot only if its types are known under the names that it gives them.
    [[maybe_unused]] static const int alias = qRegisterMetaType<int>("CollisionResolution");

    using Self = KyMobrixEngineSettings;
    // Held until the function returns, so neither creating the properties nor the first update of
    // their visibility becomes an undo step.
    const KyUndoStackLock lock;
    // Everything below indexes m_controls, so it has to be filled before the first connection or
    // handler call.
    m_controls = createProperties(*this, propertyTable(), source ? &source->m_controls : nullptr, context);

    const auto changed = &KyProperty::currentValueChanged;
    connect(m_controls[StartFromMemorized], changed, this, &Self::handleStartFromMemorizedPoseControlChanged);
    connect(m_controls[Frames], changed, this, &Self::handleFramesToSimulateControlCurrentValueChanged);
    // One signal speaks for all settings that matter to a run. The frames at which cells are
    // visualized are left out, so changing them does not announce changed settings.
    for (KyProperty* control : m_controls) {
        if (control != m_controls[VisualizeCellFrames])
            connect(control, changed, this, &Self::settingsChanged);
    }

    expandSimulationGroup();
    // The connections report later changes only, so both handlers are called once to match the
    // visibility to the initial values, which in a copy may differ from the defaults.
    handleFramesToSimulateControlCurrentValueChanged();
    handleStartFromMemorizedPoseControlChanged();
}

void KyMobrixEngineSettings::expandSimulationGroup()
{
    auto* paths = new KySimpleElementData("ExpandedPaths", false);
    paths->getSettings()->setBoolValue("Simulation", true);
    // The element takes over the item only when it accepts it; otherwise it is still ours to
    // delete.
    if (addDataItem(paths) != KY_NO_ERROR)
        delete paths;
}

void KyMobrixEngineSettings::handleFramesToSimulateControlCurrentValueChanged()
{
    // FsCurrentFrame shows the stabilization time and hides the range, FsAnimatedCustom does the
    // reverse, and FsAnimatedPlayRange hides both.
    m_controls[StabilizationTime]->setDynamicallyHidden(getFramesToSimulate() != FsCurrentFrame);
    m_controls[SimulationRange]->setDynamicallyHidden(getFramesToSimulate() != FsAnimatedCustom);
}

void KyMobrixEngineSettings::handleStartFromMemorizedPoseControlChanged()
{
    // The transition leads out of the memorized pose, so its time means nothing when the run does
    // not start there.
    m_controls[PoseTransitionTime]->setDynamicallyHidden(!getStartFromMemorizedPose());
}

// Merging another element into this one leaves the settings as they are.
void KyMobrixEngineSettings::mergeElement(const KyElement*, KyElementDuplicateContext*) {}

KyElement* KyMobrixEngineSettings::createElementCopy(KyElementDuplicateContext* context) const
{
    // Only an object of exactly this class is copied here. A derived one would come out as a plain
    // KyMobrixEngineSettings without its own part, so it is left to the base class.
    if (metaObject() == &staticMetaObject)
        return new KyMobrixEngineSettings(this, context);
    return KyElement::createElementCopy(context);
}

// clang-format off
#define KY_SETTING(Stem, Value, Kind) KY_PROPERTY_SLOTS(KyMobrixEngineSettings, Stem, Value, Kind, m_controls[Stem])

// Each line stands for the control, setter and getter of one setting. The stem names the slots and
// is also the Control index, so settings with a differently spelled enumerator, such as Frames for
// FramesToSimulate, use the underlying macros directly. The two repulse settings get no setter.
KY_SETTING(Gravity, float, Float)
KY_SETTING(AirResistance, float, Float)
KY_SETTING(VelocityLimit, float, Float)
KY_SETTING(InitializationTime, float, Float)
KY_SETTING(PoseTransitionTime, float, Float)
KY_SETTING(StabilizationTime, float, Float)
KY_SETTING(SimulationRange, KyInt2, Int2)
KY_SETTING(VisualizeCellFrames, KyInt2, Int2)
KY_SETTING(FramesPerSecondMultiplier, int, Int)
KY_SETTING(Subframes, int, Int)
KY_SETTING(Iterations, int, Int)
KY_SETTING(CollisionIterations, int, Int)
KY_SETTING(CollisionMeshResolution, CollisionResolution, Enum)
KY_PROPERTY_SLOTS(KyMobrixEngineSettings, FramesToSimulate, FramesToSimulate, Enum, m_controls[Frames])
KY_PROPERTY_SLOTS(KyMobrixEngineSettings, CollisionMode, CollisionMode, Enum, m_controls[CollisionMethod])
KY_PROPERTY_SLOTS_AS(KyMobrixEngineSettings, StartFromMemorizedPose, StartFromMemorized, bool, Bool,
                     m_controls[StartFromMemorized])
KY_CONTROL_SLOT(KyMobrixEngineSettings, RepulseDepthRatio, Float, m_controls[RepulseDepthRatio])
KY_GETTER_SLOT(KyMobrixEngineSettings, RepulseDepthRatio, float, RepulseDepthRatio)
KY_CONTROL_SLOT(KyMobrixEngineSettings, RepulseStiffness, Float, m_controls[RepulseStiffness])
KY_GETTER_SLOT(KyMobrixEngineSettings, RepulseStiffness, float, RepulseStiffness)
