#include "ModelTest.h"

#include "kycore/properties/KyPresentation.h"
#include "kycore/properties/KyStringProperty.h"
#include "kycore/properties/KyTexture.h"
#include "model/KyMobrixHairGeneratorBase.h"
#include "model/KyMobrixSettingsProvider.h"
#include "model/SceneConstants.h"

#include <QMetaMethod>

namespace {

using Provider = KyMobrixSettingsProvider;
using testing::Contains;
using testing::Not;

/// Counts what the provider tells it.
class ListeningGenerator : public KyMobrixHairGeneratorBase
{
public:
    explicit ListeningGenerator(int section) { setPreferredModifierStackSectionID(section); }

    KyError apply(KyVertexMesh&, KyNode&) override { return KY_NO_ERROR; }
    void handleHairGenerationSettingsChanged() override { ++m_heard.first; }
    void handleHairGrowthGroupIDChanged() override { ++m_heard.second; }

    /// Changes of settings and of the growth group since the last call.
    std::pair<int, int> take() { return std::exchange(m_heard, {}); }

private:
    std::pair<int, int> m_heard;
};

class SettingsProvider : public ModelTest
{
protected:
    static Provider* addProvider(KyNode* node)
    {
        auto* provider = new Provider;
        KyShape::getCurrentShapeForNode(node)->insertSimulationSettingsProvider(Meshes::defaultMaterial, provider);
        return provider;
    }

    static KyNode* addHair() { return addNode("hair", Meshes::strands({{0, 0, 0}}, {0, -5, 0}, 3)); }

    static ListeningGenerator* addGenerator(KyNode* node, int section)
    {
        auto* generator = new ListeningGenerator(section);
        node->getObject()->addModifier(generator);
        return generator;
    }

    static int shownCount(const Provider* provider, const QString& prefix = {})
    {
        return shownProperties(*provider).filter(QRegExp("^" + prefix)).size();
    }

    Provider* provider = addProvider(cloth);
};

QString stemOf(const QString& name)
{
    if (name == "PS Hairs at Style Curves")
        return "PreSimHairsAtStyleCurves";
    QString stem = name == "PreRender Points Per Hair" || name == "PreRender Hairs Density" ? "Additional" : "";
    for (const QString& word : name.split(QRegExp("[ -]"), Qt::SkipEmptyParts))
        stem += word[0].toUpper() + word.mid(1);
    return stem;
}

/// A valid value other than the present one, as script text.
QString anotherValue(const KyProperty* property)
{
    if (const auto* flag = qobject_cast<const KyBoolProperty*>(property))
        return flag->getBoolValue() ? "false" : "true";
    if (const auto* whole = qobject_cast<const KyIntProperty*>(property))
        return QString::number(whole->getValue() + 1);
    if (const auto* real = qobject_cast<const KyFloatProperty*>(property))
        return real->getMin() < 1 ? "0.625" : "1.625";
    return "'scalp'";
}

TEST_F(SettingsProvider, AScriptReachesEveryPropertyThroughItsOwnSlots)
{
    ASSERT_EQ(provider->getNumProperties(), 140);
    run("var p = Scene.getNode(0).getObject().getCurrentShape().findSimulationSettingsProvider('Default')");
    SignalCount changes(provider, &Provider::settingsChanged);
    int slotsCalled = 2; // The growth groups as a list.

    for (KyProperty* property : provider->getPropertyList()) {
        const QString stem = stemOf(property->getName());
        const QString value = anotherValue(property);
        SCOPED_TRACE(stem.toStdString());
        SignalCount own(property, &KyProperty::currentValueChanged);
        EXPECT_EQ(run(QString("p.get%1Control()").arg(stem)).toQObject(), property);
        EXPECT_TRUE(run(QString("p.set%1(%2); p.get%1() === %2").arg(stem, value)).toBool());
        EXPECT_EQ(own.take(), 1);
        EXPECT_EQ(changes.take(), 1);
        slotsCalled += 3;

        const auto* number = qobject_cast<KyNumericProperty*>(property);
        if (!number || !number->isMappable())
            continue;
        KyLayeredTexture map("map.png");
        publish("map", &map);
        EXPECT_EQ(run(QString("p.set%1Map(map); p.get%1Map()").arg(stem)).toQObject(), &map);
        EXPECT_EQ(number->getMapValue(), &map);
        slotsCalled += 2;
        if (number->getTextureModifierFlags() != 0) {
            EXPECT_EQ(
                run(QString("p.set%1TextureModifer({scale: 3}); p.get%1TextureModifer().scale").arg(stem)).toNumber(),
                3);
            ASSERT_NE(number->getTextureModifier(), nullptr);
            EXPECT_EQ(number->getTextureModifier()->getScale(), 3);
            EXPECT_EQ(run(QString("p.get%1TextureModiferFlags()").arg(stem)).toInt32(), 23);
            slotsCalled += 3;
        }
        changes.take();
    }

    const QMetaObject& meta = Provider::staticMetaObject;
    int publicSlots = 0;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        publicSlots +=
            meta.method(i).methodType() == QMetaMethod::Slot && meta.method(i).access() == QMetaMethod::Public;
    EXPECT_EQ(publicSlots, 624);
    EXPECT_EQ(slotsCalled, 624);
}

TEST_F(SettingsProvider, DefaultsAndLimits)
{
    run("var p = new KyMobrixSettingsProvider()");
    const std::pair<const char*, double> cases[] = {
        {"p.getFriction()", 0.4},
        {"p.getDensity()", 180},
        {"p.getStretchStiffness()", 0.8},
        {"p.getBendStiffness()", 0.5},
        {"p.getCollisionLayer()", 0},
        {"p.getAdditionalPreRenderPointsPerHair()", 8},
        {"p.getPreSimScraggle1Frequency()", 0.01},
        {"p.getPreRenderScraggle2FreqDepth()", 1},
        {"p.setFriction(0); p.getFriction()", 0.001},
        {"p.setFriction(2); p.getFriction()", 0.999},
        {"p.setContractionExpansionRatio(5); p.getContractionExpansionRatio()", 2},
        {"p.setDensity(50000); p.getDensity()", 50000},
        {"p.setPreSimRandomLengthAmount(25); p.getPreSimRandomLengthAmount()", 25},
        {"p.setPreSimScraggle1Mode(9); p.getPreSimScraggle1Mode()", 9},
        {"p.setHairGenerationMode(p.TargetSurfaces); p.getHairGenerationMode()", 1},
    };
    for (const auto& [script, expected] : cases)
        EXPECT_FLOAT_EQ(run(script).toNumber(), expected) << script;
    EXPECT_EQ(kyUndoStack->getNumItems(), 0);
}

/// Hair lowers some stiffnesses to 0, which a scene file brings back; the other limits stand whatever a file says.
TEST_F(SettingsProvider, AFileKeepsTheRangesThatHairWidensAndNoOthers)
{
    run(R"js(var cloth = Scene.findNodeByLabel("cloth");
             engine.addModifier(cloth, 5);
             var p = cloth.getObject().getCurrentShape().findSimulationSettingsProvider("Default");
             [p.getStretchStiffnessControl(), p.getShearStiffnessControl()].forEach(function (stiffness) {
                 stiffness.setMin(0);
                 stiffness.setValue(0.005);
             });
             Scene.save(tempDir + "/scene.kyf");)js");
    const QString saved = readFile(tempPath("scene.kyf"));
    writeFile("lifted.kyf",
              QString(saved)
                  .replace(R"("name": "Friction",)", R"("name": "Friction", "min": -5, "clamped": false, "value": -5,)")
                  .toUtf8());
    run(R"js(Scene.load(tempDir + "/lifted.kyf");
             p = Scene.findNodeByLabel("cloth").getObject().getCurrentShape().findSimulationSettingsProvider("Default");)js");
    EXPECT_FLOAT_EQ(run("p.getStretchStiffness()").toNumber(), 0.005f);
    EXPECT_FLOAT_EQ(run("p.getShearStiffness()").toNumber(), 0.01f);
    EXPECT_FLOAT_EQ(run("p.getFriction()").toNumber(), 0.001f);
}

TEST_F(SettingsProvider, GrowthGroupsAreTrimmedAsAWholeButNotByPart)
{
    provider->setSurfaceGrowthGroups(" a,, b ");
    EXPECT_EQ(provider->getSurfaceGrowthGroups(), "a,, b");
    EXPECT_EQ(provider->getSurfaceGrowthGroupsList(), QStringList({"a", "", " b"}));
    provider->setSurfaceGrowthGroups("  ");
    EXPECT_TRUE(provider->getSurfaceGrowthGroupsList().isEmpty());
    provider->setSurfaceGrowthGroupsList({"top", "back"});
    EXPECT_EQ(provider->getSurfaceGrowthGroups(), "top,back");
}

TEST_F(SettingsProvider, HairSettingsAreNamedLabelledAndGroupedByTheirSet)
{
    const KyProperty* depth = provider->getPreRenderScraggle2FreqDepthControl();
    EXPECT_EQ(depth->getName(), "PreRender Scraggle 2 Freq Depth ");
    EXPECT_EQ(depth->getLabel(), "PR Scraggle 2 Freq Depth");
    EXPECT_EQ(depth->getPath(), "Simulation/Structure/Hair Generation/Pre Render (PR)/Tweaking/Scraggle 2/Advanced");
    EXPECT_EQ(depth->getPresentation()->getColorB(), QColor(50, 50, 235));
    EXPECT_EQ(provider->getPreSimHairsDensityControl()->getLabel(), "PS Hairs Density (cm^2)");
    EXPECT_EQ(provider->getAdditionalPreRenderPointsPerHairControl()->getLabel(), "Additional PR Points (Per Hair)");
}

TEST_F(SettingsProvider, ShowsWhatAppliesToTheObjectType)
{
    const QStringList collider{"Visible in Simulation", "Friction", "Collision Layer", "Collide", "Collision Offset"};
    EXPECT_EQ(shownProperties(*provider), collider);

    KyMobrixModifier* modifier = addModifier(cloth);
    EXPECT_EQ(shownCount(provider), 22);
    provider->setCollide(false);
    EXPECT_EQ(shownCount(provider), 20);
    provider->setVisibleInSimulation(false);
    EXPECT_EQ(shownCount(provider), 1);
    provider->setCollide(true);
    provider->setVisibleInSimulation(true);
    modifier->setSimulationObjectType(KyMobrixModifier::Volume);
    EXPECT_EQ(shownCount(provider), 21);
    modifier->setSimulationObjectType(KyMobrixModifier::VolumeSurfaceAddOn);
    EXPECT_EQ(shownProperties(*provider), collider);

    modifier->setSimulationObjectType(KyMobrixModifier::Volume);
    cloth->getObject()->removeModifier(modifier);
    EXPECT_EQ(shownProperties(*provider), collider);
    addModifier(cloth);
    EXPECT_EQ(shownCount(provider), 22);
}

TEST_F(SettingsProvider, AVolumeAddOnBendsOnlyOnADynamicSurface)
{
    KyNode* pad = addNode("pad", Meshes::box({1, 1, 1}));
    cloth->addNodeChild(pad);
    const Provider* padSettings = addProvider(pad);
    KyMobrixModifier* modifier = addModifier(pad, KyMobrixModifier::VolumeAddOn);
    EXPECT_TRUE(padSettings->getBendStiffnessControl()->isDynamicallyHidden());

    pad->getObject()->removeModifier(modifier);
    addModifier(cloth);
    addModifier(pad, KyMobrixModifier::VolumeAddOn);
    EXPECT_FALSE(padSettings->getBendStiffnessControl()->isDynamicallyHidden());
}

TEST_F(SettingsProvider, HairSettingsAppearAsWhatTheyRefineComesIntoUse)
{
    KyNode* hair = addHair();
    Provider* p = addProvider(hair);
    addModifier(hair);
    EXPECT_EQ(shownCount(p, "PreSim"), 0);
    addGenerator(hair, KyMobrixConstants::preSimHairSection);
    EXPECT_THAT(shownProperties(*p), Not(Contains("Bend Stiffness")));
    EXPECT_THAT(shownProperties(*p), Contains("Hair Sample Rate"));
    EXPECT_EQ(shownCount(p, "PreSim"), 6);
    EXPECT_EQ(shownCount(p, "PreRender"), 6);

    p->setHairGenerationMode(Provider::TargetSurfaces);
    EXPECT_EQ(shownCount(p, "PreSim"), 22);
    EXPECT_EQ(shownCount(p, "PreRender"), 1);

    KyLayeredTexture map("map.png");
    const std::pair<std::function<void()>, int> revealing[] = {
        {[&] { p->setLocalShapeConstraintStiffnessBias(0.00001f); }, 2},
        {[&] { p->setAdditionalPreRenderHairsDensityMap(&map); }, 21},
        {[&] { p->setPreSimInterpolationSingleGuideStrength(0.5f); }, 3},
        {[&] { p->setPreSimClumping2CurvesDensity(1); }, 0},
        {[&] { p->setPreSimClumping2CurvesDensityMap(&map); }, 1},
        {[&] { p->setPreSimClumpiness2(0.5f); }, 2},
        {[&] { p->setPreRenderScraggle1Mode(Provider::ScraggleBeforeFrizz); }, 1},
        {[&] { p->setPreRenderScraggliness1(1); }, 4},
        {[&] { p->setPreSimGeneratedHairScaleMap(&map); }, 1},
    };
    for (const auto& [change, revealed] : revealing) {
        const int before = shownCount(p);
        change();
        EXPECT_EQ(shownCount(p) - before, revealed) << "with " << before << " shown";
    }
}

TEST_F(SettingsProvider, NothingAppearsOrVanishesUntilAnEditEnds)
{
    provider->getCollideControl()->beginEdit();
    provider->setCollide(false);
    EXPECT_EQ(shownCount(provider), 5);
    provider->getCollideControl()->finishEdit();
    EXPECT_EQ(shownCount(provider), 4);
}

TEST_F(SettingsProvider, EachGeneratorHearsOfItsOwnChangesOnceEvenAfterReturning)
{
    KyNode* hair = addHair();
    Provider* p = addProvider(hair);
    ListeningGenerator* preSim = addGenerator(hair, KyMobrixConstants::preSimHairSection);
    EXPECT_EQ(preSim->take(), std::pair(1, 1));
    ListeningGenerator* preRender = addGenerator(hair, KyMobrixConstants::preRenderHairSection);
    addModifier(hair);

    hair->getObject()->takeModifier(preRender);
    preRender->take();
    p->setPreSimHairSeed(7);
    p->setHairGrowthGroupID(7);
    EXPECT_EQ(preRender->take(), std::pair(0, 0));
    hair->getObject()->addModifier(preRender);
    preSim->take();
    preRender->take();

    p->setFriction(0.5f);
    p->setPreRenderHairSeed(1);
    EXPECT_EQ(preSim->take(), std::pair(0, 0));
    EXPECT_EQ(preRender->take(), std::pair(1, 0));
    p->setPreSimHairSeed(1);
    p->setHairGrowthGroupID(1);
    EXPECT_EQ(preSim->take(), std::pair(1, 1));
    EXPECT_EQ(preRender->take(), std::pair(1, 1));
}

TEST_F(SettingsProvider, ADuplicateHasTheValuesAndFollowsItsOwnModifier)
{
    addModifier(cloth);
    provider->setPreRenderFrizzSeed(9);
    const KyNode* twin = cloth->duplicate();
    auto* copy =
        qobject_cast<Provider*>(KyShape::getCurrentShapeForNode(twin)->findSimulationSettingsProvider("Default"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getNumProperties(), 140);
    EXPECT_EQ(copy->getPreRenderFrizzSeed(), 9);
    EXPECT_EQ(shownCount(copy), 22);

    copy->setPreRenderFrizzSeed(1);
    KyMobrixModifier::findOn(twin)->setSimulationObjectType(KyMobrixModifier::StaticSurface);
    EXPECT_EQ(shownCount(copy), 5);
    EXPECT_EQ(shownCount(provider), 22);
    EXPECT_EQ(provider->getPreRenderFrizzSeed(), 9);
}

} // namespace
