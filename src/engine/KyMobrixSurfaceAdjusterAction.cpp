/*
 * Sets up a menu action that runs a script, with the feature name filled into its title,
 * description and group.
 */
#include "engine/KyMobrixSurfaceAdjusterAction.h"

#include "model/SceneConstants.h"

using KyMobrixConstants::featureName;

namespace {

/// Below the application's share folder.
constexpr char scriptPath[] = "support/Kyr/Mobrix/MobrixSurfaceAdjuster.kse";

} // namespace

KyMobrixSurfaceAdjusterAction::KyMobrixSurfaceAdjusterAction()
    : KyScriptAction(tr("%1 Surface Adjuster...").arg(featureName),
                     tr("Show the %1 Surface Adjuster dialog").arg(featureName), false, scriptPath, QVariantList())
{
    setObjectName(metaObject()->className());
}

QString KyMobrixSurfaceAdjusterAction::getActionGroup() const
{
    return tr("%1 Simulation").arg(featureName);
}

QString KyMobrixSurfaceAdjusterAction::getDefaultMenuPath() const
{
    return "KySurfacesPane::";
}

QStringList KyMobrixSurfaceAdjusterAction::getDefaultMenuPaths() const
{
    // The first entry comes from getDefaultMenuPath(), so a change there reaches this list too.
    // The two Edit paths are translated; the pane's path is not.
    return {getDefaultMenuPath(), tr("&Edit/Object/Geometry"), tr("&Edit/Figure/Geometry")};
}
