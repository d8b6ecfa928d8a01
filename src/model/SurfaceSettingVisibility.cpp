/*
 * Works out which settings of a surface to hide, and sets or clears the hidden flag on their
 * controls; the settings' values are only read. The situation and a few current values are first
 * boiled down to a small set of named conditions. The object's type then picks one column of the
 * rule table, and each base setting is shown if the condition in that column holds. The two hair
 * sets follow, where a setting may also wait for the value or map of another one of its set.
 * Nothing is remembered between calls, so a change of the situation or of a value read here takes
 * effect at the next call.
 */
#include "model/SurfaceSettingVisibility.h"

#include "kycore/properties/KyFloatProperty.h"
#include "kycore/properties/KyIntProperty.h"
#include "model/KyMobrixSettingsProvider.h"
#include "model/SurfaceSettingTable.h"

#include <array>

namespace {

/// A smaller value counts as none.
constexpr float smallestAmount = 1e-5f;

// These values index the array of conditions, so ConditionCount has to stay last. A condition
// added here stays false until evaluateConditions assigns it.
enum ShownWhen {
    Never,
    Always,
    Visible,
    Colliding,
    Cloth,
    HasGenerator,
    Hair,
    BiasedHair,
    SurfaceHair,
    ClothOnVolume,
    ConditionCount
};

// One row of the table: a setting and, for each kind of object, the condition under which it is
// shown. Each base setting needs exactly one row; the assertion below the table compares the
// number of rows only.
struct Rule {
    BaseSetting setting;
    ShownWhen collider;
    ShownWhen dynamic;
    ShownWhen volume;
    ShownWhen volumeAddOn;
};

using S = BaseSetting;

// clang-format off
constexpr Rule baseRules[] = {
    //                                     collider   dynamic       volume     volume add-on
    {S::VisibleInSimulation,               Always,    Always,       Always,    Always},
    {S::Friction,                          Visible,   Visible,      Visible,   Visible},
    {S::CollisionLayer,                    Visible,   Visible,      Visible,   Visible},
    {S::Collide,                           Visible,   Visible,      Visible,   Visible},
    {S::SelfCollide,                       Never,     Colliding,    Colliding, Colliding},
    {S::CollisionOffset,                   Colliding, Colliding,    Colliding, Colliding},
    {S::CollisionResponseDamping,          Never,     Hair,         Never,     Never},
    {S::SimulationType,                    Never,     Never,        Visible,   Visible},
    {S::DynamicsStrength,                  Never,     Visible,      Visible,   Visible},
    {S::StretchStiffness,                  Never,     Visible,      Visible,   Visible},
    {S::ShearStiffness,                    Never,     Cloth,        Visible,   Visible},
    {S::CompressionResistance,             Never,     Never,        Visible,   Visible},
    {S::SphereColliderScale,               Never,     Never,        Visible,   Visible},
    {S::BendStiffness,                     Never,     Cloth,        Never,     ClothOnVolume},
    {S::BucklingStiffness,                 Never,     Cloth,        Never,     ClothOnVolume},
    {S::BucklingRatio,                     Never,     Cloth,        Never,     ClothOnVolume},
    {S::Density,                           Never,     Visible,      Visible,   Visible},
    {S::ContractionExpansionRatio,         Never,     Cloth,        Never,     ClothOnVolume},
    {S::Damping,                           Never,     Visible,      Visible,   Visible},
    {S::StretchDamping,                    Never,     Cloth,        Visible,   Visible},
    {S::ShearDamping,                      Never,     Cloth,        Visible,   Visible},
    {S::BendDamping,                       Never,     Cloth,        Never,     ClothOnVolume},
    {S::VelocityShockPropagation,          Never,     Hair,         Never,     Never},
    {S::VelocityShockPropagationThreshold, Never,     Hair,         Never,     Never},
    {S::LocalShapeConstraintStiffness,     Never,     Hair,         Never,     Never},
    {S::LocalShapeConstraintStiffnessBias, Never,     Hair,         Never,     Never},
    {S::LocalShapeConstraintStiffnessGain, Never,     BiasedHair,   Never,     Never},
    {S::LocalShapeConstraintTipStiffness,  Never,     BiasedHair,   Never,     Never},
    {S::HairSampleRate,                    Never,     Hair,         Never,     Never},
    {S::HairConstraintIterations,          Never,     Hair,         Never,     Never},
    {S::LocalShapeConstraintIterations,    Never,     Hair,         Never,     Never},
    {S::LengthConstraintsIterations,       Never,     Hair,         Never,     Never},
    {S::GlobalShapeConstraintStiffness,    Never,     Hair,         Never,     Never},
    {S::GlobalShapeRange,                  Never,     Hair,         Never,     Never},
    {S::HairGenerationMode,                Never,     Hair,         Never,     Never},
    {S::UseTargetSurfaceUVs,               Never,     HasGenerator, Never,     Never},
    {S::HairGrowthGroupID,                 Never,     SurfaceHair,  Never,     Never},
    {S::SurfaceGrowthGroups,               Never,     SurfaceHair,  Never,     Never},
    {S::VertexStyleCurveTolerance,         Never,     SurfaceHair,  Never,     Never},
    {S::PreSimHairsAtStyleCurves,          Never,     SurfaceHair,  Always,    Never},
    {S::VelocitySmoothing,                 Never,     Cloth,        Visible,   Visible},
    {S::VelocitySmoothingIterations,       Never,     Cloth,        Visible,   Visible},
    {S::SurfaceSmoothing,                  Never,     Cloth,        Visible,   Visible},
    {S::SurfaceSmoothingIterations,        Never,     Cloth,        Visible,   Visible},
};
// clang-format on
static_assert(std::size(baseRules) == size_t(BaseSetting::Count));

using Conditions = std::array<bool, ConditionCount>;

// The order of the assignments matters, as later conditions build on earlier ones: SurfaceHair
// reads Hair, which reads Visible.
Conditions evaluateConditions(const KyMobrixSettingsProvider& provider, const SurfaceSituation& situation)
{
    // The empty braces set every entry to false, which is all that Never needs.
    Conditions holds{};
    holds[Always] = true;
    holds[Visible] = provider.getVisibleInSimulation();
    holds[Colliding] = holds[Visible] && provider.getCollide();
    holds[Cloth] = holds[Visible] && situation.hasFacets;
    // This one does not ask for visibility, so UseTargetSurfaceUVs stays on show for a dynamic
    // surface that has a generator but is hidden in the simulation.
    holds[HasGenerator] = situation.hasHairGenerator;
    holds[Hair] = holds[Visible] && situation.hasHairGenerator;
    // A bias of 0.2 brings up the gain and the tip stiffness, while 0 hides both. A negative bias
    // counts as none too.
    holds[BiasedHair] = holds[Hair] && provider.getLocalShapeConstraintStiffnessBias() >= smallestAmount;
    holds[SurfaceHair] = holds[Hair] && provider.getHairGenerationMode() == KyMobrixSettingsProvider::TargetSurfaces;
    // Bending and similar cloth settings apply to a volume add-on only if its parent is a dynamic
    // surface and it is itself simulated as a surface.
    holds[ClothOnVolume] = holds[Visible] && situation.parentIsDynamicSurface &&
                           provider.getSimulationType() == KyMobrixSettingsProvider::Surface;
    return holds;
}

// Returns a pointer to a member of Rule, so that one loop over the table serves all kinds of
// objects.
ShownWhen Rule::*columnFor(KyMobrixModifier::SimulationObjectType type)
{
    switch (type) {
    case KyMobrixModifier::DynamicSurface:
    case KyMobrixModifier::DynamicSurfaceAddOn: return &Rule::dynamic;
    case KyMobrixModifier::Volume: return &Rule::volume;
    case KyMobrixModifier::VolumeAddOn: return &Rule::volumeAddOn;
    // Static surfaces end up here, and so does any type without a case of its own.
    default: return &Rule::collider;
    }
}

/// One hair generation set. Many of its settings only refine another, and wait until that one is in use.
class HairSetView
{
public:
    // Keeps a reference to the provider, so a view must not outlive it.
    HairSetView(const KyMobrixSettingsProvider& provider, HairSettingSet set) : m_provider(provider), m_set(set) {}

    /// At most one of the two ways of placing hair is in use.
    void update(bool aroundRoots, bool onSurfaces) const
    {
        using H = HairSetting;
        // Two settings stand for a range here, both ends included, in the order in which
        // HairSetting declares them. Moving an enumerator can therefore change what is shown.
        show(H::PointsPerHair, H::HairGain, aroundRoots);
        show(H::HairsDensity, onSurfaces);

        // Before the simulation, placing hair on surfaces is enough to grow it. The pre-render set
        // also needs a map on its density, and without one shows little more than the density
        // itself.
        const bool grows = onSurfaces && (m_set == HairSettingSet::PreSim || hasMap(H::HairsDensity));
        show(H::HairSeed, grows);
        // The range ends with the guide strength, so that the strength stays on show at 0 and can
        // be raised again. The settings that refine it follow separately.
        show(H::GeneratedStyleCurveSegmentLength, H::InterpolationSingleGuideStrength, grows);
        show(H::InterpolationSingleGuideBase, H::InterpolationSingleGuideBias,
             grows && isSet(H::InterpolationSingleGuideStrength));
        updateClumping(H::Clumping1CurvesDensity, H::Clumpiness1, H::Clumping1Seed, grows);
        updateClumping(H::Clumping2CurvesDensity, H::Clumpiness2, H::Clumping2Seed, grows);
        show(H::RandomLengthAmount, H::RandomAngleSeed, grows);
        updateScraggle(H::Scraggle1Mode, H::Scraggliness1, H::Scraggle1FreqMult, grows);
        updateScraggle(H::Scraggle2Mode, H::Scraggliness2, H::Scraggle2FreqMult, grows);
        show(H::FrizzBaseAmount, H::GeneratedHairScale, grows);
        show(H::MinimumGeneratedHairScale, grows && hasMap(H::GeneratedHairScale));
    }

private:
    // Opens one clumping level in three stages. With a mapped density of 2 and an amount of 0, the
    // density and the amount are shown and the rest is hidden; without the map, only the density
    // is shown.
    void updateClumping(HairSetting density, HairSetting amount, HairSetting last, bool grows) const
    {
        const bool hasClumps = grows && isSet(density) && hasMap(density);
        show(density, grows);
        show(amount, hasClumps);
        show(amount + 1, last, hasClumps && isSet(amount));
    }

    // Works like updateClumping, but a mode other than ScraggleNone takes the place of the mapped
    // density. The mode itself is shown whenever hair grows, or it could not be switched on again.
    void updateScraggle(HairSetting mode, HairSetting amount, HairSetting last, bool grows) const
    {
        const bool hasMode =
            grows && static_cast<KyIntProperty*>(control(mode))->getValue() != KyMobrixSettingsProvider::ScraggleNone;
        show(mode, grows);
        show(amount, hasMode);
        // The range starts just after the amount, which thus stays visible at 0.
        show(amount + 1, last, hasMode && isSet(amount));
    }

    KyNumericProperty* control(HairSetting setting) const { return m_provider.getControl(m_set, setting); }
    bool hasMap(HairSetting setting) const { return control(setting)->getMapValue() != nullptr; }
    // The cast is not checked, so this may be asked only about settings held in a KyFloatProperty.
    // Negative values count as not set.
    bool isSet(HairSetting setting) const
    {
        return float(static_cast<KyFloatProperty*>(control(setting))->getValue()) >= smallestAmount;
    }

    void show(HairSetting setting, bool shown) const { control(setting)->setDynamicallyHidden(!shown); }
    void show(HairSetting first, HairSetting last, bool shown) const
    {
        // The operator+ from the table's header keeps the sum a HairSetting. If first lies after
        // last, nothing happens.
        for (HairSetting setting = first; setting <= last; setting = setting + 1)
            show(setting, shown);
    }

    const KyMobrixSettingsProvider& m_provider;
    HairSettingSet m_set;
};

} // namespace

void updateSettingVisibility(const KyMobrixSettingsProvider& provider, const SurfaceSituation& situation)
{
    const Conditions holds = evaluateConditions(provider, situation);
    const auto column = columnFor(situation.type);
    // For a volume, SelfCollide asks for Colliding, which is entry 3 of the conditions. A visible
    // volume that does not collide has false there, so the setting is hidden.
    for (const Rule& rule : baseRules)
        provider.getControl(rule.setting)->setDynamicallyHidden(!holds[rule.*column]);

    // Hair settings belong to dynamic surfaces and their add-ons. For other objects both arguments
    // of update are false, which hides the settings of both sets that it handles.
    const bool generatesHair = column == &Rule::dynamic && holds[Hair];
    // Any generation mode other than TargetSurfaces counts as placing hair around roots.
    for (HairSettingSet set : {HairSettingSet::PreSim, HairSettingSet::PreRender})
        HairSetView(provider, set).update(generatesHair && !holds[SurfaceHair], generatesHair && holds[SurfaceHair]);
}
