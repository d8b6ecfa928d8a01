/*
 * Builds the one table that gives each surface setting its property spec, effect flags and two
 * colours. The base settings come from plain functions that pass lists of rows to addGroup(); the
 * hair settings come from HairSetBuilder, which runs once for each set and adds the set's prefix,
 * group, colour and change flag to shared rows. buildTable() calls them in the order the rows are
 * to have, and surfaceSettingTable() keeps the result for the life of the program. Each row
 * carries the index of its setting, because its place in the table can differ from that index.
 */
#include "model/SurfaceSettingTable.h"

#include "model/KyMobrixSettingsProvider.h"

namespace {

using Table = std::vector<SurfaceSetting>;
using Spec = PropertySpec;

// Goes into each row beside the colour of its group.
constexpr QRgb commonColor = qRgb(165, 135, 125);
constexpr QRgb surfaceColor = qRgb(192, 192, 160);
constexpr QRgb collisionColor = qRgb(185, 160, 170);
constexpr QRgb structureColor = qRgb(160, 180, 185);
constexpr QRgb smoothingColor = qRgb(167, 185, 160);
constexpr QRgb preSimColor = qRgb(50, 235, 50);
constexpr QRgb preRenderColor = qRgb(50, 50, 235);

// Bias and gain curves are undefined at exactly 0 and 1.
constexpr float nearZero = 0.00001f;
constexpr float nearOne = 0.99999f;

// For settings that both generations of hair depend on, so a change flags the two together.
constexpr unsigned changesAllHair = ChangesPreSimHair | ChangesPreRenderHair;
constexpr char preSimGroup[] = "Simulation/Structure/Hair Generation/Pre Sim (PS)";
constexpr char preRenderGroup[] = "Simulation/Structure/Hair Generation/Pre Render (PR)";

struct BaseRow {
    BaseSetting setting;
    PropertySpec property;
    unsigned effects = 0;
};

Spec fraction(const QString& name, float defaultValue)
{
    return Spec::real(name, defaultValue).clamped(0, 1);
}

// All rows of a call share the path and the second colour, so a setting that belongs to another
// group needs a call of its own.
void addGroup(Table& table, const QString& path, QRgb color, std::initializer_list<BaseRow> rows)
{
    // Taken by value, since the elements of an initializer_list are const and in() changes the
    // spec.
    for (BaseRow row : rows)
        table.push_back({settingIndex(row.setting), row.property.in(path), row.effects, commonColor, color});
}

void addContactSettings(Table& table)
{
    using S = BaseSetting;
    addGroup(table, "Simulation/Surface", surfaceColor,
             {
                 {S::VisibleInSimulation, Spec::boolean("Visible in Simulation", true), ValueShowsOthers},
                 {S::Friction, Spec::real("Friction", 0.4f).clamped(0.001f, 0.999f)},
             });
    addGroup(table, "Simulation/Collision", collisionColor,
             {
                 {S::CollisionLayer, Spec::integer("Collision Layer", 0).clamped(0, 100)},
                 {S::Collide, Spec::boolean("Collide", true).hidden(), ValueShowsOthers},
                 {S::SelfCollide, Spec::boolean("Self Collide", true)},
                 {S::CollisionOffset, Spec::real("Collision Offset", 0.2f)},
                 {S::CollisionResponseDamping, fraction("Collision Response Damping", 0)},
             });
}

// labelled() changes only what the user reads: the property is still named "Density" while its
// label says "Density (GSM)". Scene files hold the names, so a new wording belongs in the label.
void addStructureSettings(Table& table)
{
    using S = BaseSetting;
    addGroup(
        table, "Simulation/Structure", structureColor,
        {
            {S::SimulationType, Spec::choice("Simulation Type", {"Surface", "Dynamic Volume", "Static Volume"})},
            {S::DynamicsStrength, fraction("Dynamics Strength", 1)},
            {S::StretchStiffness, Spec::real("Stretch Stiffness", 0.8f).clamped(0.01f, 1)},
            {S::ShearStiffness,
             Spec::real("Shear Stiffness", 0.2f).labelled("Shear Stiffness (Quads)").clamped(0.01f, 1)},
            {S::CompressionResistance, fraction("Compression Resistance", 1)},
            {S::SphereColliderScale, Spec::real("Sphere Collider Scale", 0.9f).clamped(0.1f, 1).percent()},
            {S::BendStiffness, Spec::real("Bend Stiffness", 0.5f).clamped(0.01f, 1)},
            {S::BucklingStiffness, fraction("Buckling Stiffness", 0.05f).percent()},
            {S::BucklingRatio, fraction("Buckling Ratio", 0.7f).percent()},
            {S::Density, Spec::real("Density", 180).labelled("Density (GSM)")},
            {S::ContractionExpansionRatio, Spec::real("Contraction-Expansion Ratio", 1).clamped(nearZero, 2).percent()},
        });
    addGroup(table, "Simulation/Structure/Damping", structureColor,
             {
                 {S::Damping, fraction("Damping", 0.1f)},
                 {S::StretchDamping, fraction("Stretch Damping", 0.1f)},
                 {S::ShearDamping, fraction("Shear Damping", 0.1f)},
                 {S::BendDamping, fraction("Bend Damping", 0.1f)},
             });
}

void addHairSimulationSettings(Table& table)
{
    using S = BaseSetting;
    addGroup(table, "Simulation/Structure/Hair Simulation", structureColor,
             {
                 {S::VelocityShockPropagation, fraction("Velocity Shock Propagation", 0)},
                 {S::VelocityShockPropagationThreshold, Spec::real("Velocity Shock Propagation Threshold", 1.4f)},
                 {S::LocalShapeConstraintStiffness,
                  Spec::real("Local Shape Constraint Stiffness", 0.5f).clamped(nearZero, 1)},
                 {S::LocalShapeConstraintStiffnessBias, fraction("Local Shape Constraint Stiffness Bias", 0),
                  ValueShowsOthers},
                 {S::LocalShapeConstraintStiffnessGain,
                  Spec::real("Local Shape Constraint Stiffness Gain", 0.5f).clamped(nearZero, nearOne)},
                 {S::LocalShapeConstraintTipStiffness,
                  Spec::real("Local Shape Constraint Tip Stiffness", 0.5f).clamped(nearZero, 1)},
                 {S::HairSampleRate, Spec::integer("Hair Sample Rate", 1)},
                 {S::HairConstraintIterations, Spec::integer("Hair Constraint Iterations", 1)},
                 {S::LocalShapeConstraintIterations, Spec::integer("Local Shape Constraint Iterations", 2)},
                 {S::LengthConstraintsIterations, Spec::integer("Length Constraints Iterations", 2)},
                 {S::GlobalShapeConstraintStiffness, fraction("Global Shape Constraint Stiffness", 0)},
                 {S::GlobalShapeRange, fraction("Global Shape Range", 0)},
             });
}

// The growth group ID is limited to 0 to 255 because its slots carry a byte; readProperty() would
// bring 300 down to 255. Hair Generation Mode stores 0 for Root Radius and 1 for Target Surfaces,
// so the item order must agree with the HairGenerationMode enumerators.
void addGeneralHairGenerationSettings(Table& table)
{
    using S = BaseSetting;
    addGroup(table, "Simulation/Structure/Hair Generation/General", structureColor,
             {
                 {S::HairGenerationMode, Spec::choice("Hair Generation Mode", {"Root Radius", "Target Surfaces"}),
                  ValueShowsOthers | changesAllHair},
                 {S::UseTargetSurfaceUVs, Spec::boolean("Use Target Surface UVs", true), changesAllHair},
                 {S::HairGrowthGroupID, Spec::integer("Hair Growth Group ID", 0).clamped(0, 255), ChangesGrowthGroup},
                 {S::SurfaceGrowthGroups, Spec::text("Surface Growth Groups"), changesAllHair},
                 {S::VertexStyleCurveTolerance, Spec::real("Vertex Style Curve Tolerance", 0).hidden(), changesAllHair},
             });
}

void addSmoothingSettings(Table& table)
{
    using S = BaseSetting;
    addGroup(table, "Simulation/Smoothing", smoothingColor,
             {
                 {S::VelocitySmoothing, fraction("Velocity Smoothing", 0)},
                 {S::VelocitySmoothingIterations, Spec::integer("Velocity Smoothing Iterations", 0).clamped(0, 5)},
                 {S::SurfaceSmoothing, fraction("Surface Smoothing", 0)},
                 {S::SurfaceSmoothingIterations, Spec::integer("Surface Smoothing Iterations", 0).clamped(0, 5)},
             });
}

/// Adds the rows of one hair generation set. The sets differ only in names, labels, group, colour and signal.
class HairSetBuilder
{
public:
    // m_isPreRender is declared before m_labelPrefix and so is set by the time the prefix is
    // chosen from it; swapping the two fields would read it unset.
    HairSetBuilder(Table& table, HairSettingSet set)
        : m_table(table), m_set(set), m_isPreRender(set == HairSettingSet::PreRender),
          m_labelPrefix(m_isPreRender ? KyMobrixSettingsProvider::tr("PR") : KyMobrixSettingsProvider::tr("PS"))
    {}

    // Adds all 48 hair settings of the set: 8 each for placement and interpolation, 4 per clumping
    // level, 7 tweaks, 6 per scraggle level and 5 for frizz and scale. The call order is the row
    // order.
    void addAll()
    {
        addPlacement();
        addInterpolation();
        addClumping(1, S::Clumping1CurvesDensity);
        addClumping(2, S::Clumping2CurvesDensity);
        addTweaks();
        addScraggle(1, S::Scraggle1Mode);
        addScraggle(2, S::Scraggle2Mode);
        addFrizzAndScale();
    }

private:
    using S = HairSetting;

    struct HairRow {
        HairSetting setting;
        const char* label; ///< %1 is the set's label prefix, %2 the number of the clumping or scraggle level.
        PropertySpec property;
        // Flags beyond the set's own change flag, which add() puts in for each row.
        unsigned effects = 0;
    };

    // Property names are not translated and differ between the sets only in this start: "PreSim
    // Hair Seed" and "PreRender Hair Seed".
    QString name(const QString& suffix) const { return (m_isPreRender ? "PreRender " : "PreSim ") + suffix; }

    Spec real(const QString& suffix, float defaultValue) const { return Spec::real(name(suffix), defaultValue); }
    Spec integer(const QString& suffix, int defaultValue = 0) const
    {
        return Spec::integer(name(suffix), defaultValue);
    }
    Spec bias(const QString& suffix) const { return real(suffix, 0.5f).clamped(nearZero, nearOne); }
    Spec density(const QString& suffix) const { return real(suffix, 0).mustHaveMap().sensitivity(1); }
    // Sets no limits, so that callers can chain clamped(0, 1), range(0, 10) or nothing to fit the
    // setting.
    Spec textured(const QString& suffix, float defaultValue = 0) const
    {
        return real(suffix, defaultValue).mappable().textureControls();
    }

    // The label arguments fill the markers from %1 on, so their order must fit the labels of the
    // rows in the same call.
    void add(const QString& group, const QStringList& labelArguments, std::initializer_list<HairRow> rows)
    {
        const QString path = (m_isPreRender ? preRenderGroup : preSimGroup) + group;
        const unsigned change = m_isPreRender ? ChangesPreRenderHair : ChangesPreSimHair;
        for (HairRow row : rows) {
            // The set's change flag is joined to the row's own by a bitwise or, so a hair row
            // always flags its hair as changed, even when its own effects are 0. Clumpiness1 in
            // PreSim thus carries both ValueShowsOthers and ChangesPreSimHair.
            m_table.push_back({settingIndex(m_set, row.setting),
                               row.property.labelled(row.label, labelArguments).in(path), row.effects | change,
                               commonColor, m_isPreRender ? preRenderColor : preSimColor});
        }
    }

    void add(const QString& group, std::initializer_list<HairRow> rows) { add(group, {m_labelPrefix}, rows); }

    void addPlacement()
    {
        // The two amount settings put a word before the prefix: for the render set, "%1%2 Points
        // (Per Hair)" becomes "Additional PR Points (Per Hair)", so the blank has to be part of
        // the word. These are the same two rows that take the AmountSet prefix in the list.
        const QStringList amount{m_isPreRender ? KyMobrixSettingsProvider::tr("Additional ") : "", m_labelPrefix};
        add("/Distribute", amount,
            {{S::HairsDensity, "%1%2 Hairs Density (cm^2)", density("Hairs Density"),
              m_isPreRender ? ValueShowsOthers : 0u}});
        add("/Distribute", {{S::HairSeed, "%1 Hair Seed", integer("Hair Seed")}});
        add("/Root Radius", amount, {{S::PointsPerHair, "%1%2 Points (Per Hair)", integer("Points Per Hair", 8)}});
        add("/Root Radius",
            {
                {S::HairsPerGuide, "%1 Hairs (Per Guide)", integer("Hairs Per Guide")},
                {S::HairDistributionRadius, "%1 Hair Distribution Radius", real("Hair Distribution Radius", 0.1f)},
                {S::HairTipSeparation, "%1 Hair Tip Separation", real("Hair Tip Separation", 0)},
                {S::HairBias, "%1 Hair Bias", bias("Hair Bias").percent()},
                {S::HairGain, "%1 Hair Gain", bias("Hair Gain").percent()},
            });
    }

    void addInterpolation()
    {
        // fraction() and Spec::choice() know nothing of the set, so their rows call name()
        // themselves; without it both sets would make a property of the same name.
        add("/Interpolation",
            {
                {S::GeneratedStyleCurveSegmentLength, "%1 Generated Style Curve Segment Length",
                 real("Generated Style Curve Segment Length", 1).clamped(0.01f, 10).hidden()},
                {S::InterpolationSegmentLength, "%1 Interpolation Segment Length",
                 real("Interpolation Segment Length", 1).clamped(0.01f, 10)},
                {S::InterpolationMode, "%1 Interpolation Mode",
                 Spec::choice(name("Interpolation Mode"), {"Surface Lattice Linear", "Surface Lattice Smooth"})},
                {S::InterpolationAutoPartingAngle, "%1 Auto Parting Angle",
                 textured("Interpolation Auto Parting Angle", 180).clamped(1, 180)},
                {S::InterpolationSingleGuideStrength, "%1 Single Guide Strength",
                 textured("Interpolation Single Guide Strength").clamped(0, 1).percent(), ValueShowsOthers},
                {S::InterpolationSingleGuideBase, "%1 Single Guide Base",
                 fraction(name("Interpolation Single Guide Base"), 0).percent()},
                {S::InterpolationSingleGuideTip, "%1 Single Guide Tip",
                 fraction(name("Interpolation Single Guide Tip"), 0).percent()},
                {S::InterpolationSingleGuideBias, "%1 Single Guide Bias",
                 bias("Interpolation Single Guide Bias").percent()},
            });
    }

    // Only the level's curves density is passed in, and the three other settings are reached from
    // it by offset, which relies on their order in KY_HAIR_SETTINGS. For level 2 it is 20, so
    // first + 1 is Clumpiness2 at 21 and first + 3 is Clumping2Seed at 23.
    void addClumping(int level, HairSetting first)
    {
        const QString n = QString::number(level);
        const QString clumping = "Clumping " + n;
        // The number goes into the label as an argument, so one translation of "%1 Clumpiness %2"
        // serves both levels and both sets; the property name has it built in.
        add("/" + clumping, {m_labelPrefix, n},
            {
                {first, "%1 Clumping %2 Curves Density (cm^2)", density(clumping + " Curves Density"),
                 ValueShowsOthers},
                {first + 1, "%1 Clumpiness %2", textured("Clumpiness " + n).clamped(0, 1).percent(), ValueShowsOthers},
                {first + 2, "%1 Clumping %2 Bias", bias(clumping + " Bias").mappable().textureControls()},
                {first + 3, "%1 Clumping %2 Seed", integer(clumping + " Seed")},
            });
    }

    void addTweaks()
    {
        // The lengths use range(), which only spans the slider from 0 to 10, so 12 can still be
        // typed in; the angles below are clamped and stop at 360.
        add("/Tweaking/Length",
            {
                {S::RandomLengthAmount, "%1 Random Length Amount (Max)", textured("Random Length Amount").range(0, 10)},
                {S::RandomLengthSeed, "%1 Random Length Seed", integer("Random Length Seed")},
                {S::ReduceLengthAmount, "%1 Reduce Length Amount", textured("Reduce Length Amount").range(0, 10)},
            });
        add("/Tweaking/Root Angle",
            {
                {S::RandomPitchAngle, "%1 Random Pitch Angle", textured("Random Pitch Angle").clamped(0, 360)},
                {S::RandomRollAngle, "%1 Random Roll Angle", textured("Random Roll Angle").clamped(0, 360)},
                {S::RandomYawAngle, "%1 Random Yaw Angle", textured("Random Yaw Angle").clamped(0, 360)},
                {S::RandomAngleSeed, "%1 Random Angle Seed", integer("Random Angle Seed")},
            });
    }

    // Two of these names end with a blank, and scene files hold them so.
    void addScraggle(int level, HairSetting first)
    {
        const QString n = QString::number(level);
        const QString scraggle = "Scraggle " + n;
        // The position of a mode is its stored value, "None" being 0 and "Before Frizz" 5, so a
        // new mode belongs at the end; one put in between would change what saved numbers mean.
        const std::vector<const char*> modes{
            "None", "Clumping 1 Curves", "Clumping 2 Curves", "Before Clumping 1", "Before Clumping 2", "Before Frizz"};
        // Offsets 0 to 2 from the mode go here and 3 to 5 into the Advanced group below, so the
        // six settings of a level must keep the order of the list: for level 1 they run from 31 to
        // 36.
        add("/Tweaking/" + scraggle, {m_labelPrefix, n},
            {
                {first, "%1 Scraggle %2 Mode", Spec::choice(name(scraggle + " Mode"), modes), ValueShowsOthers},
                {first + 1, "%1 Scraggliness %2", textured("Scraggliness " + n).clamped(0, 2), ValueShowsOthers},
                {first + 2, "%1 Scraggle %2 Frequency", textured(scraggle + " Frequency ").clamped(0.01f, 2),
                 ValueShowsOthers},
            });
        add("/Tweaking/" + scraggle + "/Advanced", {m_labelPrefix, n},
            {
                {first + 3, "%1 Scraggle %2 Freq Depth",
                 integer(scraggle + " Freq Depth ").clamped(1, 5).textureControls(), ValueShowsOthers},
                {first + 4, "%1 Scraggle %2 Freq Ratio",
                 real(scraggle + " Freq Ratio", 0).clamped(0, 1).textureControls(), ValueShowsOthers},
                {first + 5, "%1 Scraggle %2 Freq Mult",
                 real(scraggle + " Freq Mult", 0).clamped(1, 3).textureControls(), ValueShowsOthers},
            });
    }

    void addFrizzAndScale()
    {
        add("/Tweaking/Frizz",
            {
                {S::FrizzBaseAmount, "%1 Frizz Base Amount", textured("Frizz Base Amount").clamped(0, 2).percent()},
                {S::FrizzTipAmount, "%1 Frizz Tip Amount", textured("Frizz Tip Amount").clamped(0, 2).percent()},
                {S::FrizzSeed, "%1 Frizz Seed", integer("Frizz Seed")},
            });
        add("/Misc", {
                         {S::GeneratedHairScale, "%1 Generated Hair Scale",
                          textured("Generated Hair Scale", 1).percent(), MapShowsOthers},
                         {S::MinimumGeneratedHairScale, "%1 Minimum Generated Hair Scale",
                          textured("Minimum Generated Hair Scale").percent()},
                     });
    }

    // Only borrowed, so the table must outlive the builder; buildTable() uses each builder as a
    // temporary within one statement.
    Table& m_table;
    HairSettingSet m_set;
    bool m_isPreRender;
    QString m_labelPrefix;
};

// Places 39 base rows, the 48 of the first hair set, one more base row, the 48 of the second set
// and 4 smoothing rows. That makes 140, which equals 44 base settings plus twice 48 hair settings,
// so a setting added to the list needs its row here too.
Table buildTable()
{
    Table table;
    addContactSettings(table);
    addStructureSettings(table);
    addHairSimulationSettings(table);
    addGeneralHairGenerationSettings(table);
    HairSetBuilder(table, HairSettingSet::PreSim).addAll();
    // This base setting concerns only the hair made before the simulation, so it joins that set's
    // Misc group and colour. It lands at table position 87, counted from 0, while its enumerator
    // is 39, which is why position cannot stand in for the index.
    addGroup(
        table, preSimGroup + QString("/Misc"), preSimColor,
        {{BaseSetting::PreSimHairsAtStyleCurves, Spec::boolean("PS Hairs at Style Curves", true), ChangesPreSimHair}});
    HairSetBuilder(table, HairSettingSet::PreRender).addAll();
    addSmoothingSettings(table);
    return table;
}

} // namespace

const std::vector<SurfaceSetting>& surfaceSettingTable()
{
    // Built on the first call, and only once even if threads race for it. The prefixes "PS" and
    // "PR" and the word "Additional" are translated at that moment, so a translator has to be
    // installed before; the labels themselves are translated later, when a property is created.
    static const Table table = buildTable();
    return table;
}
