/*
 * Swaps the guides of the selected hair for simplified ones. `executeAction` checks the active
 * tool, the selection and the modifiers in turn, and a failed check warns the user and ends the
 * action with the guides untouched. After that it updates the node, builds the new curves from the
 * hair's generator and replaces the mesh in the node's shape.
 */
#include "hairgen/KySimplifyGuideCurvesAction.h"

#include "common/Log.h"
#include "hairfollow/KyMobrixHairFollowModifier.h"
#include "hairgen/GuideSimplification.h"
#include "hairgen/KyMobrixHairGenerationModifier.h"
#include "kycore/geometry/KyIndexChangeSet.h"
#include "kycore/scene/KyApp.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyScene.h"
#include "kycore/scene/KyViewportMgr.h"

namespace {

// Hair is recognised by its mesh: polylines but no facets. An object must also be found from its
// parent node upwards, as the surface to grow on.
bool isHairOnSurface(const KyNode* node)
{
    const KyFacetMesh* mesh = KyFacetShape::getFacetMeshForNode(node);
    KyNode* surface = node ? node->getNodeParent() : nullptr;
    return mesh && mesh->getNumPolylines() > 0 && mesh->getNumFacets() == 0 && firstAncestorObject(surface);
}

/// Whatever was stored for the old vertices and polylines is dropped.
void replaceGuides(KyNode& node, KyFacetMesh& guides)
{
    auto& shape = static_cast<KyFacetShape&>(*node.getObject()->getCurrentShape());
    const KyFacetMesh& old = *shape.getFacetMesh();
    KyIndexChangeSet changes;
    // An entry of -1 maps an old index to nothing. Going from 8 vertices to 5 passes eight entries
    // of -1 and the new count 5.
    changes.addChangeMap(KyIndexChangeSet::Vertices, std::vector<int>(old.getNumVertices(), -1),
                         guides.getNumVertices());
    changes.addChangeMap(KyIndexChangeSet::Polylines, std::vector<int>(old.getNumPolylines(), -1),
                         guides.getNumPolylines());
    shape.setMeshAndRemap(&guides, changes);
    // The correspondence was made for the old guides. The modifier is dereferenced unchecked
    // because `canSimplify` has already found it.
    findHairFollowModifier(&node)->resetTriCorrespondence();
}

} // namespace

KySimplifyGuideCurvesAction::KySimplifyGuideCurvesAction()
    : KyMobrixAction(tr("Simplify Guide Curves..."), tr("Simplifies the guide curves setup of the selected hair."))
{
    setObjectName(metaObject()->className());
    setAlternateMenuPaths(getDefaultMenuPaths());
}

void KySimplifyGuideCurvesAction::executeAction()
{
    if (!kyApp->getViewportMgr()->allowGraftDrawing()) {
        warn(tr("Tool Error"), tr("This action requires a non-geometry editing tool to be active."));
        return;
    }
    KyNode* node = subjectOf(kyScene->getPrimarySelection());
    if (!isHairOnSurface(node)) {
        warnSelection();
        return;
    }
    // May be null; `canSimplify` then returns false, so the code after it can dereference the
    // generator.
    const auto* generator = KyMobrixHairGenerationModifier::findPreSimGenerator(node->getObject());
    if (!canSimplify(*node, generator))
        return;

    node->update();
    node->finalize();
    SimplifiedGuideCurves simplified;
    // Nothing has been replaced at this point, so a failure leaves the old guides in place.
    if (const KyError error = buildSimplifiedGuideCurves(*generator, true, simplified)) {
        KY_LOG("Hair generation error: " + getErrorMessage(error));
        warn(tr("Execution Error"), tr("The operation failed. Please see log for more details"));
        return;
    }
    replaceGuides(*node, *simplified.mesh);
}

/// Tells the user when the hair lacks a modifier, or its generator is off.
bool KySimplifyGuideCurvesAction::canSimplify(const KyNode& node, const KyMobrixHairGenerationModifier* generator)
{
    // Tested first, so a generator that is switched off is reported even when the follow modifier
    // is missing too.
    if (generator && !generator->getShouldGenerateHairs()) {
        warn(tr("Execution Error"), tr("This action requires the \"%1\" control to be set on.")
                                        .arg(generator->getGenerateHairsControl()->getLabel()));
        return false;
    }
    if (generator && findHairFollowModifier(&node))
        return true;
    KY_LOG(generator ? "Missing hair follow modifier." : "Missing hair generator modifier.");
    warnSelection();
    return false;
}

void KySimplifyGuideCurvesAction::warnSelection()
{
    warn(tr("Selection Error"),
         tr("You must select a hair object in the scene parented to a node with geometry to continue."));
}
