/*
 * Pins down what the plugin registers and what scripts and the host can call on it. Class names,
 * file keys and method signatures are compared as ordered lists, so a moved entry fails just as a
 * missing one does. The slot test makes each registered class in the script engine and calls its
 * slots with arguments that scriptArgument() writes as script source. The engine's method table is
 * read from its static meta-object, without making an engine.
 */
#include "engine/KyMobrixEngine.h"
#include "kycore/io/KyIORegistry.h"
#include "kycore/scene/KyScene.h"
#include "kycore/script/KyHost.h"
#include "plugin/KyMobrixPlugin.h"
#include "support/ScriptTest.h"

#include <QMetaMethod>

using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

using Registration = ScriptTest;

// The classes load first, then the hair tools join them when the host announces the loading of classes.
const char* const classesInHostOrder[] = {"KyMobrixSettingsProvider",
                                          "KyMobrixEngine",
                                          "KyExtraMobrixSettingsProviderIO",
                                          "KyMobrixModifier",
                                          "KyExtraMobrixModifierIO",
                                          "KyMobrixHairGenerationModifier",
                                          "KyExtraMobrixHairGenerationModifierIO",
                                          "KyMobrixHairFollowModifier",
                                          "KyExtraMobrixHairFollowModifierIO",
                                          "KyNewMobrixWindNodeAction",
                                          "KyMobrixWindNode",
                                          "KyMobrixWindNodeIO",
                                          "KyNewMobrixModifierWeightNodeAction",
                                          "KyMobrixModifierWeightNode",
                                          "KyExtraMobrixModifierWeightNodeIO",
                                          "KyAddMobrixModifierStaticSurfaceAction",
                                          "KyAddMobrixModifierDynamicSurfaceAction",
                                          "KyAddMobrixModifierDynamicSurfaceAddOnAction",
                                          "KyRemoveMobrixModifierAction",
                                          "KyClearMobrixSimAllAction",
                                          "KyClearMobrixSimNonFrozenAllAction",
                                          "KyClearMobrixSimOnSelectedAction",
                                          "KyClearMobrixSimOnNonFrozenSelectedAction",
                                          "KyMobrixSurfaceAdjusterAction",
                                          "KySelectMobrixStartingCollisionVerticesAction",
                                          "KyAddMobrixModifierHairAction",
                                          "KySinkRootsAndAlignFirstSegmentUtil",
                                          "KySinkRootsAndAlignFirstSegmentAction",
                                          "KyMobrixCreateRootAlignedHairMorphAction",
                                          "KySimplifyGuideCurvesAction",
                                          "KyMobrixConvertFilamorHairAction",
                                          "KyMobrixConvertToFilamorHairAction"};

// The order is checked as well as the content: 25 classes come first and the 7 hair tools follow,
// which makes 32. The hair tools are in the list only once the loading of classes has been
// announced to the plugin.
TEST_F(Registration, ThirtyTwoClassesAndSixIOClassesReachTheHostInOrder)
{
    QStringList names;
    for (const KyClassFactory* factory : getPluginDefinition()->getClassFactories())
        names += factory->className();
    EXPECT_THAT(names, ElementsAreArray(classesInHostOrder));

    // The three lists are filled in step, so the same index in each describes one registration: a
    // key, the class that reads and writes it, and the class of the element itself. A registration
    // that pairs the wrong classes shows up as a difference at its index.
    QStringList keys, ioClasses, elementClasses;
    for (const KyIOClassRegistration& registration : getPluginDefinition()->getIOClassRegistrations()) {
        keys += registration.key;
        ioClasses += registration.ioClass->className();
        elementClasses += registration.elementClass->className();
    }
    EXPECT_EQ(keys,
              (QStringList{"lumora/simulation_settings/dynamic_simulation", "lumora/modifier/dynamic_simulation",
                           "lumora/modifier/dynamic_generate_hair", "lumora/modifier/dynamic_hair_follow",
                           "lumora/node/dynamic_simulation_wind_node", "lumora/node/dynamic_simulation_weight_node"}));
    EXPECT_EQ(ioClasses, (QStringList{"KyExtraMobrixSettingsProviderIO", "KyExtraMobrixModifierIO",
                                      "KyExtraMobrixHairGenerationModifierIO", "KyExtraMobrixHairFollowModifierIO",
                                      "KyMobrixWindNodeIO", "KyExtraMobrixModifierWeightNodeIO"}));
    EXPECT_EQ(elementClasses,
              (QStringList{"KyMobrixSettingsProvider", "KyMobrixModifier", "KyMobrixHairGenerationModifier",
                           "KyMobrixHairFollowModifier", "KyMobrixWindNode", "KyMobrixModifierWeightNode"}));
}

/// A script expression for a value of the type, or empty when a script cannot make one.
QString scriptArgument(const QByteArray& type)
{
    // The values are pieces of script source to be pasted into a call, not the values themselves.
    // An empty string is therefore written as two quote characters, which also keeps it distinct
    // from the empty result that means no argument can be made.
    static const QHash<QByteArray, QString> values{
        {"int", "0"},
        {"uint", "0"},
        {"double", "0"},
        {"float", "0"},
        {"bool", "false"},
        {"KyTime", "0"},
        {"KyError", "0"},
        {"QString", "''"},
        {"QStringList", "[]"},
        {"QVariantList", "[]"},
        {"QVariantMap", "({})"},
        {"QColor", "'red'"},
        {"KyVec3", "[0, 0, 0]"},
        {"KyInt2", "[0, 0]"},
        {"QVariant", "0"},
    };
    if (values.contains(type))
        return values.value(type);
    // Objects are passed as null, so the slots are called without any node or modifier to work on.
    if (type.endsWith('*'))
        return "null";
    // Enumerations travel as numbers.
    if (!type.contains('<') && QMetaType::type(type) == QMetaType::UnknownType)
        return "0";
    // Reached by template types such as QList<int>, and by registered types that have no entry in
    // the table. The caller takes the empty result as a sign to leave the slot out.
    return {};
}

/// Every public slot of every class, called from a script with arguments of the right types on an empty scene.
TEST_F(Registration, AScriptMakesEachClassByNameAndCallsEverySlot)
{
    QStringList refused;
    int calls = 0;
    for (const KyClassFactory* factory : getPluginDefinition()->getClassFactories()) {
        const QString name = factory->className();
        // The variable is global in the script engine, so the object made here serves the calls to
        // all slots of this class and is replaced when the next class comes round.
        run(QString("var made = new %1();").arg(name));
        ASSERT_NE(object<QObject>("made"), nullptr) << name.toStdString();
        const QMetaObject* type = factory->metaObject();
        // Starts at the class's own methods; inherited ones are not called again for each derived
        // class.
        for (int index = type->methodOffset(); index < type->methodCount(); ++index) {
            const QMetaMethod method = type->method(index);
            // executeAction is let through by name whatever its access, so the actions are run as
            // well as queried.
            const bool reachable = method.access() == QMetaMethod::Public || method.name() == "executeAction";
            if (method.methodType() != QMetaMethod::Slot || !reachable)
                continue;
            QStringList arguments;
            for (const QByteArray& parameter : method.parameterTypes())
                arguments += scriptArgument(parameter);
            // One parameter without a script value rules out the whole slot. A slot without
            // parameters gives an empty list, which contains nothing, and is called.
            if (arguments.contains(QString()))
                continue;
            // Cleared before each call, so that nothing an earlier slot added to the scene or left
            // in the dialogs affects the next one.
            kyScene->clear();
            dialogs().clear();
            // Indexing by the full signature picks one overload:
            // addSettingsProviders(KyNode*,bool) becomes
            // made['addSettingsProviders(KyNode*,bool)'](null, false). An exception comes back as
            // text, so one refusing slot does not stop the loop, and a call that succeeds returns
            // an empty string.
            const QScriptValue result =
                run(QString("(function () { try { made['%1'](%2); return ''; } catch (e) { return String(e); } })()")
                        .arg(QString(method.methodSignature()), arguments.join(", ")));
            ++calls;
            // A slot may refuse what it is given, but the script must reach it.
            if (result.toString().contains("cannot call") || result.toString().contains("incompatible"))
                refused += name + "::" + method.methodSignature() + ": " + result.toString();
        }
    }
    // Skipped slots leave no trace in the refused list, so this floor makes sure that enough of
    // them were really called.
    EXPECT_GT(calls, 300);
    // Slots are reached by their signatures, as above.
    EXPECT_EQ(text("new KyMobrixSurfaceAdjusterAction()['getDefaultMenuPath()']()"), "KySurfacesPane::");
    EXPECT_THAT(refused, IsEmpty()) << refused.join('\n').toStdString();
}

// Outside scripts call the engine by these signatures, and the host reaches them by their place in the table.
TEST(EngineInterface, TheSignalAndSlotsKeepTheirSignaturesAndOrder)
{
    // A slot with a default argument takes two entries, the full signature and then the shorter
    // one, as addSettingsProviders shows. Adding or dropping a default therefore shifts the place
    // of every method after it.
    const QStringList expected{"activeDeviceGuidChanged(KyGuid,KyGuid)",
                               "getGlobalSimulationSettings()",
                               "simulate()",
                               "clearSimulation()",
                               "getSimulationElements(KyElementList&)",
                               "getPropertyHolder()",
                               "findMobrixModifierOnNode(KyNode*)",
                               "findMobrixModifierOnObject(KyObject*)",
                               "addModifier(KyNode*,KyMobrixModifier::SimulationObjectType)",
                               "addSettingsProviders(KyNode*,bool)",
                               "addSettingsProviders(KyNode*)",
                               "addHairModifiers(KyNode*)",
                               "removeModifier(KyNode*)",
                               "removeSettingsProviders(KyNode*)",
                               "isValidSimFacetMesh(KyFacetMesh*)",
                               "getDeviceInfo()",
                               "runOpenCLTest(QVariantList,QVariantList)",
                               "maskedOffsetCopy(QVariantList,QVariantList,QVariantList,QVariantList)",
                               "simulate(QVariantList,QVariantList,QVariantMap)",
                               "getNumOpenCLDevices()",
                               "getOpenCLDeviceLabel(int)",
                               "getOpenCLDeviceGuid(int)",
                               "getActiveDeviceGuid()",
                               "setActiveDeviceGuid(KyGuid)",
                               "selectStartingCollided()",
                               "debugGeneratedHairRootPoints(int,QColor)",
                               "createGuideTriangulatedPropForSelectedSurface(QString)"};
    // The static meta-object is enough here, so the test needs neither the script fixture nor an
    // OpenCL device.
    const QMetaObject& type = KyMobrixEngine::staticMetaObject;
    QStringList methods;
    for (int index = type.methodOffset(); index < type.methodCount(); ++index) {
        const QMetaMethod method = type.method(index);
        EXPECT_EQ(method.access(), QMetaMethod::Public) << method.methodSignature().constData();
        methods += method.methodSignature();
    }
    // Comparing whole lists catches a method inserted in the middle, which would keep every
    // signature valid but move the later indices.
    EXPECT_EQ(methods, expected);
    // Qt's meta-object compiler puts signals ahead of slots, so the single signal holds the first
    // place and the slots count on from it. The signature alone would not tell a signal from a
    // slot.
    EXPECT_EQ(type.method(type.methodOffset()).methodType(), QMetaMethod::Signal);
}

} // namespace
