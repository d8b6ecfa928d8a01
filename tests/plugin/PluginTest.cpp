/*
 * Checks the plugin as the host sees it: its lists of classes, its description, its entry points
 * and what scripts can reach through Qt's meta-object system. The first test drives a local plugin
 * object through the classesLoading signal, while the later ones ask the shared host and
 * getPluginDefinition(). The last two walk class factories to their meta-objects, so a class has
 * to be in a factory list to be covered from there.
 */
#include "kycore/script/KyHost.h"
#include "plugin/KyMobrixPlugin.h"
#include "support/ScriptTest.h"

#include <QMetaMethod>
#include <QSet>

using testing::HasSubstr;
using testing::IsEmpty;
using testing::ThrowsMessage;

namespace {

using Plugin = ScriptTest;

TEST_F(Plugin, AddsItsHairToolsOnceAndOnlyWhenAsked)
{
    KyMobrixPlugin plugin;
    const std::size_t atLoad = plugin.getClassFactories().size();
    const QString description = plugin.getDescription();
    EXPECT_EQ(description, "<p>This plug-in enables physics simulation within Kyr Lumora.\n</p>");
    emit plugin.classesLoading();
    EXPECT_EQ(plugin.getDescription(), description);
    EXPECT_EQ(plugin.getClassFactories().size(), atLoad);

    // Without this call the signal above changed nothing. Connecting twice must still give one set
    // of tools: a doubled connection that added them twice would make the count atLoad + 14.
    plugin.connectClassesLoading();
    plugin.connectClassesLoading();
    emit plugin.classesLoading();
    const QString withNotice = plugin.getDescription();
    const std::vector<KyClassFactory*> withHairTools = plugin.getClassFactories();
    emit plugin.classesLoading();
    // Calls the handler by name, past the signal, so the guard against a second addition has to
    // hold in the handler's own path too.
    QMetaObject::invokeMethod(&plugin, "handleClassesLoading");
    ASSERT_EQ(withHairTools.size(), atLoad + 7);
    QStringList added;
    for (std::size_t i = atLoad; i < withHairTools.size(); ++i)
        added += withHairTools[i]->className();
    EXPECT_EQ(added, QStringList({"KyAddMobrixModifierHairAction", "KySinkRootsAndAlignFirstSegmentUtil",
                                  "KySinkRootsAndAlignFirstSegmentAction", "KyMobrixCreateRootAlignedHairMorphAction",
                                  "KySimplifyGuideCurvesAction", "KyMobrixConvertFilamorHairAction",
                                  "KyMobrixConvertToFilamorHairAction"}));
    // Compares pointers in order, so the repeated announcements may neither add factories nor
    // replace the existing ones.
    EXPECT_EQ(plugin.getClassFactories(), withHairTools);
    // The notice of the hair simulation code, by the build's own author and licence texts.
    EXPECT_EQ(withNotice, description + "<p>This plug-in includes hair simulation code under the following terms.\n</p>"
                                        "<p>Copyright " KY_PLUGIN_AUTHOR ".\n</p>"
                                        "<p>" KY_HAIR_LICENCE "\n</p>");
    EXPECT_EQ(plugin.getAuthor(), KY_PLUGIN_AUTHOR);
    EXPECT_EQ(plugin.getDescription(), withNotice);
}

TEST_F(Plugin, TheHostLoadsItThroughItsEntryPoints)
{
    EXPECT_EQ(kyHost->loadPlugin(KyHost::installedPath("lib/libkydynamics.so")), getPluginDefinition());
    EXPECT_EQ(getSDKVersion().toString(), "4.22.0.0");
    EXPECT_EQ(getPluginDefinition()->getVersion().toString(), "1.8.0.1");
    // A library that the host cannot accept must raise an error naming the entry point, not return
    // a null definition.
    EXPECT_THAT([] { kyHost->loadPlugin(KyHost::installedPath("lib/libkyopencl.so")); },
                ThrowsMessage<std::runtime_error>(HasSubstr("getSDKVersion")));
}

TEST_F(Plugin, EveryClassHasItsOwnIdAndAScriptConstructor)
{
    // A set drops duplicates, so two classes sharing an id leave it smaller than the factory list
    // compared below.
    QSet<QString> ids;
    for (const KyClassFactory* factory : getPluginDefinition()->getClassFactories()) {
        const QString name = factory->className();
        EXPECT_TRUE(factory->getId().isValid()) << factory->className();
        ids += factory->getId().toString();
        const QObject* made = object<QObject>("new " + name + "()");
        EXPECT_EQ(made ? made->metaObject() : nullptr, factory->metaObject()) << factory->className();
    }
    EXPECT_EQ(std::size_t(ids.size()), getPluginDefinition()->getClassFactories().size());
}

/// QtScript looks a slot's types up by name only when it is called, so a missing one would fail in a user's hands.
TEST_F(Plugin, ScriptsKnowEveryTypeOfEveryPublicSlot)
{
    std::vector<const QMetaObject*> pending;
    for (const KyClassFactory* factory : kyHost->getClassFactories())
        pending.push_back(factory->metaObject());
    for (const char* global : {"App", "Scene", "Dialogs"})
        pending.push_back(object<QObject>(global)->metaObject());

    QSet<const QMetaObject*> seen;
    QStringList unknown;
    while (!pending.empty()) {
        const QMetaObject* type = pending.back();
        pending.pop_back();
        // Ends the walk at null meta-objects, which base-less classes and non-object types yield,
        // at classes already visited and at Qt's own classes.
        if (!type || seen.contains(type) || !QByteArray(type->className()).startsWith("Ky"))
            continue;
        seen += type;
        pending.push_back(type->superClass());
        for (int index = type->methodOffset(); index < type->methodCount(); ++index) {
            const QMetaMethod method = type->method(index);
            if (method.methodType() == QMetaMethod::Signal || method.access() != QMetaMethod::Public)
                continue;
            // The return type is looked up as well as the parameters, since a script call needs
            // both.
            for (const QByteArray& name : method.parameterTypes() + QByteArrayList{method.typeName()}) {
                const int id = QMetaType::type(name);
                pending.push_back(QMetaType::metaObjectForType(id));
                // An enumeration need not be registered if the class declares or inherits it under
                // this name.
                if (id == QMetaType::UnknownType && type->indexOfEnumerator(name) < 0)
                    unknown += QString("%1 in %2::%3").arg(name, type->className(), method.name());
            }
        }
    }
    // Without this floor, a walk that found hardly any classes would pass with an empty list of
    // unknown types.
    EXPECT_GT(seen.size(), 40);
    EXPECT_THAT(unknown, IsEmpty()) << unknown.join('\n').toStdString();
}

} // namespace
