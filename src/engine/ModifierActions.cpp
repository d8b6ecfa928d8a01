/*
 * Defines the menu actions that put the simulation modifier on the selected objects or take it
 * off. Each constructor hands a translated title and description, with the feature name filled in
 * for %1, to the base class and then names the action after its own class. The adding actions hold
 * no logic: they differ only in the object type and the flag that they pass to the base's slot.
 * The removing action works here instead, in the order of filtering the selection, refusing an
 * empty one, editing each node and warning once if that failed.
 */
#include "engine/ModifierActions.h"

#include "engine/KyMobrixEngine.h"
#include "kycore/scene/KyNode.h"
#include "model/SceneConstants.h"

using KyMobrixConstants::featureName;

KyAddMobrixModifierStaticSurfaceAction::KyAddMobrixModifierStaticSurfaceAction()
    : KyMobrixAction(tr("Add %1 Modifier: Static Surface").arg(featureName),
                     tr("Adds a %1 modifier, and associated surface settings, to selected objects in the scene and "
                        "sets the 'Simulation Object Type' to 'Static Surface.' This configuration provides surface "
                        "level control over objects that participate in a simulation but are not simulated themselves.")
                         .arg(featureName))
{
    // Gives each action a distinct, untranslated object name. The meta object belongs to this very
    // class only because the header declares Q_OBJECT; without the macro the name would be that of
    // the base class, the same for several actions.
    setObjectName(staticMetaObject.className());
}

void KyAddMobrixModifierStaticSurfaceAction::executeAction()
{
    // The flag is true only in the hair action, which is how the two kinds of adding part ways.
    addModifierSlot(KyMobrixModifier::StaticSurface, false);
}

KyAddMobrixModifierDynamicSurfaceAction::KyAddMobrixModifierDynamicSurfaceAction()
    : KyMobrixAction(tr("Add %1 Modifier: Dynamic Surface").arg(featureName),
                     tr("Adds a %1 modifier, and associated surface settings, to selected objects in the scene and "
                        "sets the 'Simulation Object Type' to 'Dynamic Surface.' This configuration provides node and "
                        "surface level control over objects that are simulated.")
                         .arg(featureName))
{
    setObjectName(staticMetaObject.className());
}

void KyAddMobrixModifierDynamicSurfaceAction::executeAction()
{
    addModifierSlot(KyMobrixModifier::DynamicSurface, false);
}

KyAddMobrixModifierDynamicSurfaceAddOnAction::KyAddMobrixModifierDynamicSurfaceAddOnAction()
    : KyMobrixAction(tr("Add %1 Modifier: Dynamic Surface Add-On").arg(featureName),
                     tr("Adds a %1 modifier, and associated surface settings, to selected objects in the scene and "
                        "sets the 'Simulation Object Type' to 'Dynamic Surface Add-On.' This configuration provides "
                        "node and surface level control over objects that are simulated.")
                         .arg(featureName))
{
    setObjectName(staticMetaObject.className());
}

void KyAddMobrixModifierDynamicSurfaceAddOnAction::executeAction()
{
    addModifierSlot(KyMobrixModifier::DynamicSurfaceAddOn, false);
}

KyAddMobrixModifierHairAction::KyAddMobrixModifierHairAction()
    : KyMobrixAction(tr("Add %1 Modifier: Hair").arg(featureName),
                     tr("Adds a %1 modifier, and associated surface settings, modifiers, and hair settings to selected "
                        "objects in the scene and sets the 'Simulation Object Type' to 'Dynamic Surface.' This "
                        "configuration provides node and surface level control over objects that are simulated.")
                         .arg(featureName))
{
    setObjectName(staticMetaObject.className());
}

void KyAddMobrixModifierHairAction::executeAction()
{
    // Hair shares the object type of the Dynamic Surface action, so the flag alone tells the slot
    // that hair is wanted. There is no separate hair type to look for on the modifier afterwards.
    addModifierSlot(KyMobrixModifier::DynamicSurface, true);
}

KyRemoveMobrixModifierAction::KyRemoveMobrixModifierAction()
    : KyMobrixAction(
          tr("Remove %1 Modifier").arg(featureName),
          tr("Removes any %1 modifiers and any associated surface simulation settings from selected objects in the "
             "scene.")
              .arg(featureName))
{
    setObjectName(staticMetaObject.className());
}

void KyRemoveMobrixModifierAction::executeAction()
{
    // Nodes without an object, such as plain groups, are filtered out here, so a selection made up
    // of nothing else counts as empty and gets the warning below.
    const QList<KyNode*> nodes = selectedSubjects([](KyNode* node) { return node->getObject() != nullptr; });
    if (nodes.isEmpty()) {
        warn(tr("Selection Error"), tr("You must select one or more objects in the scene with geometry to continue."));
        return;
    }

    // Both removals run before either result is looked at. Joining the calls directly with &&
    // would leave the surface settings in place whenever the modifier could not be removed.
    const auto remove = [](KyNode* node) {
        const KyError modifierResult = KyMobrixEngine::removeModifier(node);
        const KyError settingsResult = KyMobrixEngine::removeSettingsProviders(node);
        return modifierResult == KY_NO_ERROR && settingsResult == KY_NO_ERROR;
    };
    if (!editEach(nodes, QString("Removing %1 modifier(s) and surface simulation setting(s)...").arg(featureName),
                  remove)) {
        warn(tr("%1 Error").arg(featureName), tr("An error occured while attempting to remove a %1 modifier and/or "
                                                 "surface simulation setting(s). See the log for details.")
                                                  .arg(featureName));
    }
}
