/*
 * Checks how surface settings and painted weight maps end up in the vertex and face tables. The
 * first two tests call readSurfaceParams directly and look at bounds, units and the fallback; the
 * others build the tables from records and read single rows. Density runs through many of the
 * results: it is scaled by 0.0001, kept above 0 and multiplied into the stored stiffness, damping
 * and mass, so the expected values carry it as a factor.
 */
#include "TableTest.h"

#include "simobjects/KyDynamicsSurfaceParams.h"
#include "simobjects/ProviderReader.h"

using namespace KyMobrixSimulation;
using testing::ElementsAre;

using Material = TableTest;

namespace {

constexpr SurfaceUse cloth{true, true, KyMobrixModifier::DynamicSurface, true};
// What a simulated surface without a provider gets; at the scale of 0.0001 it is a setting of 180.
constexpr double defaultDensity = 0.018;

/// Sets a value whatever range the property has.
void force(KyNumericProperty* property, double value)
{
    // The clamp has to go first, or the property could bound the value itself and the reader's own
    // bounds would not be tested.
    property->setIsClamped(false);
    property->setDoubleValue(value);
}

} // namespace

TEST_F(Material, SettingsAreBoundedAndTakenToSolverUnits)
{
    using P = KyDynamicsSurfaceParams;
    // The strength is held between 0 and 1. A density of -300 counts by its size and gives 300 *
    // 0.0001 = 0.03, while 0 gives the floor of 0.00005. Smoothing is halved, and a gain of 1
    // stops just short at 0.99999. The field read need not be the setting's own: after the bias is
    // set to 0 it is the gain that is looked at.
    const struct {
        BaseSetting setting;
        double given;
        float P::*field;
        double read;
    } cases[] = {
        {BaseSetting::DynamicsStrength, 1.7, &P::dynamicsStrength, 1},
        {BaseSetting::DynamicsStrength, -0.2, &P::dynamicsStrength, 0},
        {BaseSetting::Density, 0, &P::density, 5e-5},
        {BaseSetting::Density, -300, &P::density, 0.03},
        {BaseSetting::BendStiffness, 1, &P::bend, 0.28},
        {BaseSetting::CompressionResistance, 1, &P::compressionResistance, 1},
        {BaseSetting::SurfaceSmoothing, 0.6, &P::surfaceSmoothing, 0.3},
        {BaseSetting::LocalShapeConstraintStiffnessBias, 0, &P::localShapeConstraintStiffnessGain, 0.5},
        {BaseSetting::LocalShapeConstraintStiffness, 0.3, &P::localShapeConstraintTipStiffness, 0.3},
        {BaseSetting::LocalShapeConstraintStiffnessBias, 3, &P::localShapeConstraintStiffnessBias, 1},
        {BaseSetting::LocalShapeConstraintStiffnessGain, 1, &P::localShapeConstraintStiffnessGain, 0.99999},
    };
    // One provider serves every case, so values forced earlier are still set in the later ones.
    const MobrixProviderPtr provider = makeSettingsProviderFromMap({}, true);
    for (const auto& c : cases) {
        force(qobject_cast<KyNumericProperty*>(provider->getControl(c.setting)), c.given);
        EXPECT_THAT(readSurfaceParams({nullptr, provider}, cloth).*c.field, about(c.read)) << c.given;
    }
}

TEST_F(Material, TheSettingsMapFillsInForAMissingOrForeignProvider)
{
    // The map's names are not those of the fields: fusionStiffness gives the friction. Text that
    // is no number leaves the damping at 0.1, an absent density reads as 1, and 3.0 is taken as
    // the count 3.
    const MobrixProviderPtr fallback = makeSettingsProviderFromMap(
        {{"fusionStiffness", 0.3}, {"damping", "abc"}, {"smoothingIterations", 3.0}}, false);
    const KyDynamicsSurfaceParams missing = readSurfaceParams({nullptr, fallback}, cloth);
    EXPECT_THAT(missing.friction, about(0.3));
    EXPECT_THAT(missing.damping, about(0.1));
    EXPECT_THAT(missing.density, about(1));
    EXPECT_EQ(missing.surfaceSmoothingIterations, 3);

    // A provider of the base class is read by the name and type of its properties. The float
    // Density gives 50 * 0.0001 = 0.005; Friction is an integer property and does not count, so
    // the fallback's 0.3 stands.
    const KySimulationSettingsProviderPtr foreign(new KySimulationSettingsProvider);
    foreign->addProperty(new KyFloatProperty("Density", false, false, 50));
    foreign->addProperty(new KyIntProperty("Friction", false, false, 1));
    const KyDynamicsSurfaceParams mixed = readSurfaceParams({foreign, fallback}, cloth);
    EXPECT_THAT(mixed.density, about(0.005));
    EXPECT_THAT(mixed.friction, about(0.3));
}

TEST_F(Material, AVertexBetweenSurfacesBlendsThem)
{
    KyNode* node = addNode("strip", strip({"left", "right"}));
    KyMobrixSettingsProvider& left = addProvider(node, "left");
    KyMobrixSettingsProvider& right = addProvider(node, "right");
    left.setStretchStiffness(0.2f);
    right.setStretchStiffness(0.4f);
    left.setDensity(100);
    right.setDensity(300);
    left.setCollisionLayer(3);
    right.setCollisionLayer(1);
    left.setDynamicsStrength(0);
    left.setCollide(false);
    left.setSelfCollide(false);
    right.setVelocitySmoothing(1);
    right.setVelocitySmoothingIterations(2);
    addRecord(node);
    build();

    // Rows 2 and 3 belong to both quads of the strip, 0 and 1 to the left one alone, 4 and 5 to
    // the right one.
    constexpr int seam = 2;
    const KyDynamicsVertexData& v = vertices();
    EXPECT_THAT(v.weight.host, ElementsAre(0, 0, 0.5f, 0.5f, 1, 1));
    EXPECT_EQ(v.dynamicVertexCount, 4);
    // Settings are averaged before they are multiplied: stretch (0.2 + 0.4) / 2 = 0.3 and density
    // (0.01 + 0.03) / 2 = 0.02, which makes 0.006 before the scale of 0.28. Averaging the products
    // would make 0.007.
    EXPECT_THAT(v.stretchStiffness[seam], about(0.3 * 0.28 * 0.02));
    EXPECT_THAT(v.stretchDamping[seam], about(0.1 * 0.1 * 0.02));
    // A quad of 10 by 10 gives 25 to each of its corners, and the seam has two quads.
    EXPECT_THAT(v.vertArea[seam], about(50));
    EXPECT_THAT(v.vertMass[seam], about(50 * 0.02));
    // Layers and flags are not averaged. The seam has the right side's layer 1, and it collides
    // although the left surface does not.
    EXPECT_THAT(v.collisionLayer.host, ElementsAre(3, 3, 1, 1, 1, 1));
    EXPECT_EQ(v.visFlags[0], 0);
    EXPECT_EQ(v.visFlags[seam], VF_CAN_COLLIDE | VF_CAN_SELF_COLLIDE | VF_WIND_MOVES);
    ASSERT_EQ(v.velocitySmoothingGroups.size(), 2U);
    EXPECT_THAT(v.velocitySmoothingGroups[1].host, ElementsAre(2, 3, 4, 5));
    // A face belongs to one surface, so nothing is blended: the left pair keeps layer 3 and has no
    // collision flags.
    EXPECT_THAT(faces().faceCollisionLayer.host, ElementsAre(3, 3, 1, 1));
    EXPECT_THAT(faces().faceFlags.host, ElementsAre(VF_WIND_MOVES, VF_WIND_MOVES, 7, 7));
}

TEST_F(Material, EachWeightMapScalesItsOwnValueOfItsOwnObject)
{
    // The order has to match ModifierWeights, since the loop below compares an index into this
    // list with map.which. The stiffnesses are divided by the density that is multiplied into
    // them; otherwise the density map would seem to scale them too.
    const auto values = [this](int row) {
        const KyDynamicsVertexData& v = vertices();
        const float density = v.massDensity[row];
        return std::vector<float>{v.weight[row],
                                  v.stretchStiffness[row] / density,
                                  v.shearStiffness[row] / density,
                                  v.bendStiffness[row] / density,
                                  v.bucklingStiffness[row],
                                  v.bucklingRatio[row],
                                  density,
                                  v.velocitySmoothingWeight[row],
                                  v.surfaceSmoothingWeight[row]};
    };
    // Both smoothing weights have to be above 0 without a map, or scaling them would not show; the
    // ASSERT_GT below insists on it.
    const QVariantMap smoothing{{"velSmoothingWeight", 0.5}, {"smoothingWeight", 0.5}};
    for (const ModifierWeightsInfo& map : modifierWeightsTable) {
        SCOPED_TRACE(map.displayName);
        records.clear();
        addRecord(addNode("plain", square()), smoothing);
        KyNode* node = addNode("mapped", square(20));
        setWeights(node, map.which, {0.2, 0, 1}); // one vertex short
        addRecord(node, smoothing);
        build();

        const std::vector<float> plain = values(0);
        for (size_t i = 0; i < plain.size(); ++i) {
            const bool scaled = i == static_cast<size_t>(map.which);
            // A weight of 0 takes a value to 0, but the density stops at its floor, which also
            // keeps the divisions in values defined. Row 7 has no weight in the short map and is
            // treated as 0.
            const double floor = map.which == ModifierWeights::MassDensity ? 5e-5 : 0;
            ASSERT_GT(plain[i], 0);
            EXPECT_THAT(values(4)[i], about(scaled ? 0.2 * plain[i] : plain[i]));
            EXPECT_THAT(values(6)[i], about(plain[i]));
            EXPECT_THAT(values(7)[i], about(scaled ? floor : plain[i]));
        }
    }
}

TEST_F(Material, MapsOfCollidersAndOversizedMapsAreIgnored)
{
    KyNode* oversized = addNode("oversized", square());
    // Five weights for 4 vertices: the whole map is dropped, whereas one that is too short is
    // still used.
    setWeights(oversized, ModifierWeights::MassDensity, {0, 0, 0, 0, 0});
    addRecord(oversized);
    KyNode* frozen = addNode("frozen", square(20));
    // This map fits, so it is the frozen state that keeps it from counting: the density is 1 and
    // not the floor.
    setWeights(frozen, ModifierWeights::MassDensity, {0, 0, 0, 0});
    addRecord(frozen, {{"isSim", false}});
    build();

    EXPECT_THAT(vertices().massDensity[0], about(defaultDensity));
    EXPECT_THAT(vertices().massDensity[4], about(1));
    EXPECT_THAT(vertices().weight.host, ElementsAre(1, 1, 1, 1, 0, 0, 0, 0));
}
