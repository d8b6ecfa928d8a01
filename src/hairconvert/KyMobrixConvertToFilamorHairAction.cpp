/*
 * Makes a Filamor hair node from the guide curves of a selected Mobrix hair, and holds the
 * material copy that both conversions use. The action first checks the plug-in, the view tool, the
 * selection and the generator, then updates the node and collects the guides' root vertices on the
 * growth surface. After the dialog it takes either a plain copy of the guide mesh or simplified
 * curves, always with a matching list of roots. The new node must be in the scene before it is
 * built from them. Materials follow by name, and settings come last, from the one material group
 * chosen in the dialog.
 */
#include "hairconvert/KyMobrixConvertToFilamorHairAction.h"

#include "common/Log.h"
#include "filamor/IKyFilamorHairNode.h"
#include "hairbuilder/CoreHairBuilder.h"
#include "hairconvert/ConversionNames.h"
#include "hairconvert/FilamorSettings.h"
#include "hairconvert/KyMobrixHairConvertToFilamorHairOptionsDlg.h"
#include "hairfollow/FollowNodes.h"
#include "hairgen/GuideSimplification.h"
#include "hairgen/KyMobrixHairGenerationModifier.h"
#include "kycore/properties/KyElementDuplicateContext.h"
#include "kycore/properties/KyIntProperty.h"
#include "kycore/scene/KyApp.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyScene.h"
#include "kycore/scene/KyViewportMgr.h"
#include "kycore/script/KyClassFactory.h"
#include "model/KyMobrixSettingsProvider.h"

#include <QMessageBox>

#include <memory>

using namespace KyMobrixConversion;

namespace {

constexpr char filamorNodeClass[] = "KyFilamorHairNode";
constexpr int dialogMinimumWidth = 250;

} // namespace

// A macro so that the file and line logged are those of the failing check. It calls the member
// function fail, so it works only inside the action's own methods.
#define KY_FAIL(cause) fail(__FILE__, __LINE__, cause)

// Replaces the target's materials that have a namesake in the source by duplicates of the
// source's. Materials without a counterpart stay as they are on both sides, and a null shape makes
// the call do nothing.
void copyMaterialsByName(KyShape* source, KyShape* target)
{
    if (!source || !target)
        return;
    auto context = std::make_unique<KyElementDuplicateContext>(target);
    for (int index = 0; index < source->getNumMaterials(); ++index) {
        const KyMaterial* material = source->getMaterial(index);
        KyMaterial* replaced = material ? target->findMaterial(material->getName()) : nullptr;
        if (!replaced)
            continue;
        const KyTSharedPointer<KyMaterial> duplicate = material->duplicateOrDefaultMaterial(context.get());
        if (!duplicate)
            continue;
        // The name is copied first, because it is still needed once the old material is being
        // replaced. The duplicate takes it as name and label, so lookups by surface name find the
        // new material.
        const QString name = replaced->getName();
        duplicate->setName(name);
        duplicate->setLabel(name);
        target->replaceMaterial(replaced, duplicate.get());
    }
    // Runs once after the loop, so that what the duplicates refer to is resolved when they are all
    // in place.
    context->doResolve();
}

KyMobrixConvertToFilamorHairAction::KyMobrixConvertToFilamorHairAction()
    : KyMobrixAction(
          tr("Convert %1 Hair to %2...").arg(featureName, filamorHair),
          tr("Simplifies the guide curves of a %1 Hair and creates a %2 from them.").arg(featureName, filamorHair))
{
    setObjectName(metaObject()->className());
    setAlternateMenuPaths(getDefaultMenuPaths());
}

void KyMobrixConvertToFilamorHairAction::warnSelection()
{
    warn(tr("Selection Error"), tr("This action requires a Mobrix hair node in the scene, parented to a node with "
                                   "geometry, to be selected to continue."));
}

// The user sees a general message and the cause goes to the log with its position.
void KyMobrixConvertToFilamorHairAction::fail(const char* file, int line, const QString& cause)
{
    logMessage(file, line, cause);
    warn(tr("Execution Error"), tr("The operation failed. See log for more details."));
}

void KyMobrixConvertToFilamorHairAction::executeAction()
{
    // The node class is looked up by name at run time. Without its plug-in there is no factory,
    // and the action stops before looking at the selection.
    const KyClassFactory* factory = kyApp->findClassFactory(filamorNodeClass);
    if (!factory) {
        warn(tr("Resource Error"), tr("This action requires the Filamor Hair Editor plugin to process the node."));
        return;
    }
    if (const KyViewportMgr* viewports = kyApp->getViewportMgr(); viewports && !viewports->allowGraftDrawing()) {
        warn(tr("Active View Tool Error"),
             tr("This action requires a view tool that does not allow editing geometry to be active, to continue."));
        return;
    }

    // The selection need not be the hair node itself; subjectOf gives the node that the action
    // works on.
    KyNode* node = subjectOf(kyScene->getPrimarySelection());
    KyNode* parentWithObject = node ? node->getNodeParent() : nullptr;
    if (!parentWithObject || !firstAncestorObject(parentWithObject)) {
        warnSelection();
        return;
    }
    KyObject* object = node->getObject();
    auto* shape = object ? qobject_cast<KyFacetShape*>(object->getCurrentShape()) : nullptr;
    // The shared pointer keeps the mesh alive through the node update and the dialog below.
    const KyTSharedPointer<KyFacetMesh> guideMesh(
        shape ? qobject_cast<KyFacetMesh*>(shape->getCurrentGeometry(KyShape::BaseGeometry)) : nullptr);
    // Guide geometry is polylines alone. A single facet marks the node as something else and ends
    // the action.
    if (!guideMesh || guideMesh->getNumPolylines() < 1 || guideMesh->getNumFacets() > 0) {
        warnSelection();
        return;
    }
    KyMobrixHairGenerationModifier* generator = KyMobrixHairGenerationModifier::findPreSimGenerator(object);
    if (!generator) {
        KY_LOG("Missing hair generator modifier.");
        warnSelection();
        return;
    }
    if (!generator->getShouldGenerateHairs()) {
        warn(tr("Execution Error"), tr("This action requires the \"%1\" control to be set on.")
                                        .arg(generator->getGenerateHairsControl()->getLabel()));
        return;
    }
    if (!findHairFollowModifier(node)) {
        KY_LOG("Missing hair follow modifier.");
        warnSelection();
        return;
    }

    // Brings the node up to date before the groups are collected, since root vertices and group
    // names are read from the generator's present state. The dialog needs those names, so this
    // cannot wait until it is accepted.
    node->update(false);
    node->finalize(false, true);
    GrowthSurfaceGroups groups = collectGrowthSurfaceGroups(*generator);
    if (groups.targetVertexCount < 1) {
        KY_FAIL("Hair generation error: " + kyApp->getErrorMessage(KY_NO_ERROR));
        return;
    }

    KyMobrixHairConvertToFilamorHairOptionsDlg dialog(kyApp->getDialogParent(), dialogName, groups.generatorNames);
    const QSize hint = dialog.minimumSizeHint();
    dialog.setMinimumWidth(hint.expandedTo(QSize(dialogMinimumWidth, 0)).width());
    dialog.setFixedHeight(hint.height());
    if (dialog.exec() != QDialog::Accepted)
        return;

    // The builder is handed a copy, so the selected hair's own mesh is left out of the conversion.
    KyTSharedPointer<KyFacetMesh> meshCopy = guideMesh->makeCopy();
    if (!meshCopy) {
        KY_LOG("Facet mesh copy failed");
        return;
    }
    // Holds one growth surface vertex per polyline, in polyline order. Mesh and list must be
    // changed together.
    std::vector<int> guideRoots = groups.guideTargetVertices;
    if (dialog.useSimplifiedCurves()) {
        SimplifiedGuideCurves simplified;
        if (const KyError result = buildSimplifiedGuideCurves(*generator, false, simplified); result != KY_NO_ERROR) {
            KY_FAIL("Hair generation error: " + kyApp->getErrorMessage(result));
            return;
        }
        meshCopy = simplified.mesh;
        // Simplified curves bring their own roots, so the count is compared just for the plain
        // copy: 100 polylines with 98 roots would attach guides to the wrong vertices, and the
        // action stops.
        guideRoots = simplified.sourceVertices;
    } else if (int(guideRoots.size()) != meshCopy->getNumPolylines()) {
        KY_FAIL("Hair generation error: point count mis-match");
        return;
    }

    // Until the scene has accepted the node, this pointer owns it and deletes it on each failing
    // return.
    std::unique_ptr<QObject> instance(factory->createInstance());
    auto* filamor = instance ? qobject_cast<IKyFilamorHairNode*>(instance.get()) : nullptr;
    KyNode* newNode = filamor ? filamor->getNode() : nullptr;
    if (!newNode) {
        KY_FAIL("Failed to create filamor node.");
        return;
    }
    newNode->setName(dialog.getNodeName());
    newNode->setLabel(kyScene->getUniqueTopLevelLabel(dialog.getNodeLabel(), newNode));
    if (kyScene->addNode(newNode) != KY_NO_ERROR) {
        KY_FAIL("Failed to create filamor node.");
        return;
    }
    // The scene owns the node from here on.
    static_cast<void>(instance.release());

    const QSet<QString> growthGroups(groups.groupNames.begin(), groups.groupNames.end());
    filamor->buildFromGuideMesh(parentWithObject, node, meshCopy.get(),
                                QVector<int>(guideRoots.begin(), guideRoots.end()), growthGroups);
    copyMaterialsByName(shape, KyShape::getCurrentShapeForNode(newNode));

    CoreHairBuilder* builder = filamor->getHairBuilder();
    const KyHairConvertMaterialOption option = dialog.getCopyFromOption();
    // From here the hair exists and is usable. Without a chosen group or a built parameter set
    // with meshes, the action ends quietly and the node keeps the settings it has.
    if (!builder || option.groupName.isEmpty() || !builder->parameters || builder->parameters->meshes.empty())
        return;
    if (const auto* provider =
            qobject_cast<KyMobrixSettingsProvider*>(shape->findSimulationSettingsProvider(option.groupName))) {
        // The option says whether the group's Pre Sim set was chosen, while the parameter asks for
        // Pre Render, hence the negation.
        copyProviderSettingsToFilamor(*provider, *builder, !option.isPreSim);
        // Announced after the import, when the values are written and the builder's stages are
        // marked stale.
        filamor->parametersChanged();
    }
}
