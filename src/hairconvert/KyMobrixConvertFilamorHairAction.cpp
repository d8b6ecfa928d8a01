/*
 * Turns the selected Filamor hair into a figure made of guide polylines and sets it up as Mobrix
 * hair. The selection is checked and the options are asked for before anything in the scene
 * changes. Then the chosen guides become a mesh, the mesh a prop, and the prop a figure bound or
 * parented to the Fit To node. The hair modifiers are added next, because the settings providers
 * are looked up on the finished figure. Finally, for each surface with a chosen guide, control
 * maps are written as images, and settings and line widths are copied. Guards hold undo, redraw
 * and the opened maps until the action returns.
 */
#include "hairconvert/KyMobrixConvertFilamorHairAction.h"

#include "common/Log.h"
#include "filamor/IKyFilamorHairNode.h"
#include "hairbuilder/CoreHairBuilder.h"
#include "hairconvert/ControlMapImages.h"
#include "hairconvert/ConversionNames.h"
#include "hairconvert/FilamorGuides.h"
#include "hairconvert/FilamorSettings.h"
#include "hairconvert/KyMobrixConvertToFilamorHairAction.h"
#include "hairconvert/KyMobrixHairConvertFromFilamorHairOptionsDlg.h"
#include "hairfollow/FollowNodes.h"
#include "hairfollow/KyMobrixHairFollowModifier.h"
#include "hairgen/KyMobrixHairGenerationModifier.h"
#include "kycore/base/KyUndoStack.h"
#include "kycore/properties/KyPresentation.h"
#include "kycore/scene/KyApp.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyFigure.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyScene.h"
#include "kycore/scene/KySelectionMap.h"
#include "kycore/scene/KyTransferUtility.h"
#include "kycore/scene/KyViewportMgr.h"
#include "model/EngineCall.h"
#include "model/KyMobrixModifier.h"
#include "model/KyMobrixSettingsProvider.h"
#include "model/SceneConstants.h"
#include "opencl/DebugPropNode.h"

#include <QColor>

#include <algorithm>

using namespace KyMobrixConversion;

namespace {

constexpr char contentType[] = "Follower/Hair";
constexpr char presentationType[] = "Follower/Attachment";
constexpr char rootBoneName[] = "hip";
constexpr int dialogMinimumWidth = 250;
constexpr float lineUVWidth = 0.5f;
/// Line widths are ten times the Filamor root and tip widths.
constexpr float widthFactor = 10;

int colourByte(float component)
{
    return std::clamp(int(255 * component), 0, 255);
}

/// Removes the guide mesh's only face group from the transferred figure when it lost all its members.
void removeEmptyFaceGroup(KyFigure& figure, const QString& group)
{
    auto* shape = qobject_cast<KyFacetShape*>(KyShape::getCurrentShapeForNode(&figure));
    KyFacetMesh* mesh = shape ? shape->getFacetMesh() : nullptr;
    const KyFaceGroup* faceGroup = mesh ? mesh->findFaceGroup(group) : nullptr;
    // Polyline members are asked for separately because the guide mesh consists of polylines: a
    // group with no facets may still hold guides and must then stay.
    if (!faceGroup || !faceGroup->isEmpty() || !faceGroup->getPolylineMembers()->isEmpty())
        return;
    if (mesh->removeFaceGroup(group, QString()) != KY_NO_ERROR)
        return;
    // The selection map's pair goes only after the mesh has given up the group, so the two do not
    // disagree when the removal fails.
    if (KySelectionMap* selection = figure.getSelectionMap(); selection && selection->findPair(group) >= 0)
        selection->removePair(group);
}

// Has the transfer utility make the prop a figure that follows fitTo, which must itself be a
// figure. Binding, selection map, face groups and region groups come from fitTo. Material groups
// and UVs do not: the prop keeps its own materials, which are later found by surface name. Returns
// null, after logging, when the transfer gives no figure.
KyFigure* transferToFigure(KyNode& fitTo, KyNode& prop, const QString& defaultGroup)
{
    KyTransferUtility transfer;
    transfer.setSource(&fitTo);
    transfer.setTarget(&prop);
    transfer.setTransferMorphs(false);
    transfer.setTransferSourceMorphs(0);
    transfer.setTransferTemplateMorphs(false);
    transfer.setOverrideExistingMorphs(false);
    transfer.setTransferBinding(true);
    transfer.setRemoveUnusedTargetBones(true);
    transfer.setTransferSelectionMap(true);
    transfer.setTransferFaceGroups(true);
    transfer.setTransferRegionGroups(true);
    transfer.setTransferMaterialGroups(false);
    transfer.setTransferUVs(false);
    transfer.setAdjustTargetBase(false);
    transfer.setTargetReplacesSource(false);
    transfer.setUseNearness(false);
    transfer.setAdaptiveTolerance(0.0);
    transfer.setSmartLeftRightHandling(false);
    transfer.setUVSpaceProjection(false);
    transfer.setVertexFirstProjection(false);
    // Guides are polylines without facets, so how lines are treated decides how the whole mesh is
    // bound.
    transfer.setConsiderLinesAsRigid(true);
    transfer.setFitToFigure(false);
    // The utility parents the result itself. The route for a Fit To node that is not a figure has
    // to do this by hand.
    transfer.setParentToFigure(true);
    transfer.setAddSmoothModifier(false);
    transfer.setUseSpecifiedContentType(true);
    transfer.setContentType(contentType);
    transfer.setRespectHiddenFacets(false);
    transfer.setMergeHierarchies(false);
    KyFigure* figure = transfer.doTransfer() ? transfer.getTargetOutputFigure() : nullptr;
    if (!figure) {
        KY_LOG("Error in transfer utility during filamor hair conversion");
        return nullptr;
    }
    if (!defaultGroup.isEmpty())
        removeEmptyFaceGroup(*figure, defaultGroup);
    return figure;
}

/// The viewport is not drawn while the conversion changes the scene.
class RedrawLock
{
public:
    // The manager is remembered so that the unlock goes to the same object as the lock. Without a
    // manager both steps are skipped.
    RedrawLock() : m_viewports(kyApp->getViewportMgr())
    {
        if (m_viewports)
            m_viewports->lockRedraws();
    }
    ~RedrawLock()
    {
        if (m_viewports)
            m_viewports->unlockRedraws();
    }
    // A copy would unlock a second time for a single lock.
    Q_DISABLE_COPY(RedrawLock)

private:
    KyViewportMgr* m_viewports;
};

/// The names of the maps that the parameter set's values use, each once.
UsedMapTable usedMapsOf(const HBParameters& p)
{
    // Names are entered with an empty file, to be filled in for each surface later. Unset
    // parameters have an empty name and are skipped, and emplace ignores a name that several
    // parameters share.
    UsedMapTable used;
    for (const std::string* name : {&p.hairsDensityMap,
                                    &p.rootWidthMap,
                                    &p.tipWidthMap,
                                    &p.rootColourMap,
                                    &p.tipColourMap,
                                    &p.partingAngleMap,
                                    &p.singleGuideStrengthMap,
                                    &p.clumpiness1Map,
                                    &p.clumping1BiasMap,
                                    &p.clumping1CurvesDensityMap,
                                    &p.clumpiness2Map,
                                    &p.clumping2BiasMap,
                                    &p.clumping2CurvesDensityMap,
                                    &p.reduceLengthAmountMap,
                                    &p.randomPitchAngleMap,
                                    &p.randomRollAngleMap,
                                    &p.randomYawAngleMap,
                                    &p.randomLengthAmountMap,
                                    &p.scraggliness1Map,
                                    &p.scraggle1FrequencyMap,
                                    &p.scraggliness2Map,
                                    &p.scraggle2FrequencyMap,
                                    &p.frizzBaseAmountMap,
                                    &p.frizzTipAmountMap}) {
        if (!name->empty())
            used.emplace(*name, QString());
    }
    return used;
}

} // namespace

KyMobrixConvertFilamorHairAction::KyMobrixConvertFilamorHairAction()
    : KyMobrixAction(tr("Convert %1 to %2 Hair...").arg(filamorHair, featureName),
                     tr("Creates a %1 Hair that is the conversion of the selected %2.").arg(featureName, filamorHair))
{
    setObjectName("KyMobrixConvertFilamorHairAction");
}

// The early returns up to the dialog leave the scene untouched. Those after it rely on the guards'
// destructors to restore redraw, undo and cursor, so no path needs its own clean-up.
void KyMobrixConvertFilamorHairAction::executeAction()
{
    KyNode* selected = kyScene->getPrimarySelection();
    auto* filamor = selected ? qobject_cast<IKyFilamorHairNode*>(selected) : nullptr;
    if (!filamor) {
        warn(tr("Selection Error"),
             tr("You must select one or more %1 node(s) in the scene to continue.").arg(filamorHair));
        return;
    }
    KyNode* fitTo = filamor->getFitToNode();
    if (!fitTo) {
        warn(tr("Selection Error"), tr("The selected hair has no \"Fit To\" target."));
        return;
    }
    CoreHairBuilder* builder = filamor->getHairBuilder();
    HBParameters* params = builder ? builder->parameters : nullptr;
    if (!params || params->guides.guides.strandCount() < 1) {
        warn(tr("Selection Error"), tr("The selected node has no style curves."));
        return;
    }
    if (params->meshes.empty()) {
        warn(tr("Selection Error"), tr("The selected hair has no saved meshes."));
        return;
    }
    // Having strands is not enough: guides can be left out of the choice, so a node that passed
    // the strand check may still have nothing to convert.
    const GuideChoice choice = chooseGuides(*params);
    if (choice.guideCount < 1) {
        warn(tr("Selection Error"), tr("The selected node has no active style curves."));
        return;
    }

    QString textureFolder, nodeName, nodeLabel, imageMenuId;
    int phase = 0;
    {
        // The dialog lives in its own block and its answers are copied out, so it is gone before
        // the long work starts.
        KyMobrixHairConvertFromFilamorHairOptionsDlg dialog(kyApp->getDialogParent(), dialogName);
        const QSize hint = dialog.minimumSizeHint();
        // The width is at least 250 but grows with the content: a hint of 180 gives 250, and one
        // of 300 stays 300. The height is fixed at the hint.
        dialog.setMinimumWidth(std::max(dialogMinimumWidth, hint.width()));
        dialog.setFixedHeight(hint.height());
        if (dialog.exec() != QDialog::Accepted)
            return;
        textureFolder = QString("%1/%2/%3/%4/%5")
                            .arg(dialog.getMappedDirectory(), texturesFolder, dialog.getVendorName(),
                                 dialog.getProductName(), dialog.getItemName());
        nodeName = dialog.getNodeName();
        nodeLabel = dialog.getNodeLabel();
        phase = dialog.getGenerationPhase();
        imageMenuId = dialog.getImageMenuId();
    }

    const KyBusyCursorGuard busy;
    const KyUndoStackLock undoLock;
    const RedrawLock redrawLock;

    const KyFacetMeshPtr guideMesh = buildGuideMesh(*params, choice);
    // Taken before the transfer, which brings in the target's face groups. By name, the guide
    // mesh's own group can still be told apart afterwards and removed if it ended up empty. With
    // no group or several, the name stays empty and the removal is skipped.
    const QString defaultGroup = guideMesh->getNumFaceGroups() == 1 ? guideMesh->getFaceGroup(0)->getName() : QString();
    const QColor colour(colourByte(params->rootColour.x), colourByte(params->rootColour.y),
                        colourByte(params->rootColour.z), 255);
    KyNode* prop = createDebugPropNode(guideMesh, nodeName, colour, fitTo);
    if (!prop) {
        KY_LOG("Error in transfer utility during node creation");
        return;
    }

    KyFigure* figure = nullptr;
    // A figure has bones whose binding can be transferred. Other nodes have none to give, so the
    // prop becomes a figure with a single named root bone and is added as a child of the node.
    if (qobject_cast<KyFigure*>(fitTo)) {
        figure = transferToFigure(*fitTo, *prop, defaultGroup);
    } else {
        figure = KyFigure::convertPropToFigure(prop, rootBoneName, false, false);
        if (figure)
            fitTo->addNodeChild(figure, false);
        else
            KY_LOG("Error converting prop to figure during filamor hair conversion");
    }
    if (!figure)
        return;

    figure->setName(nodeName);
    // The label is made unique among top-level nodes, with the figure itself passed along, while
    // the presentation below keeps the label as the user entered it.
    figure->setLabel(kyScene->getUniqueTopLevelLabel(nodeLabel, figure));
    KyPresentation* presentation = figure->getPresentation();
    if (!presentation) {
        presentation = new KyPresentation;
        figure->setPresentation(presentation);
    }
    presentation->setType(presentationType);
    presentation->setLabel(nodeLabel);

    callMobrixEngine("addHairModifiers", figure);
    callMobrixEngine("addModifier", figure,
                     Q_ARG(KyMobrixModifier::SimulationObjectType, KyMobrixModifier::DynamicSurface));
    // Must follow the engine calls above, since the follow modifier is looked up among the
    // modifiers that they add.
    if (KyMobrixHairFollowModifier* follow = findHairFollowModifier(figure))
        follow->setHairMeshAssociation(KyMobrixHairFollowModifier::ClosestToRootPoint);
    // In phase 0 the full density is generated before the simulation, so generators in the Pre
    // Render section are switched off. In phase 1 they stay on, because that section then makes
    // the hair. Using the same section as start and end limits the search to it.
    if (phase == 0 && figure->getObject()) {
        for (KyModifier* modifier : figure->getObject()->getModifierListForSectionRange(
                 KyMobrixConstants::preRenderHairSection, KyMobrixConstants::preRenderHairSection)) {
            if (auto* generator = qobject_cast<KyMobrixHairGenerationModifier*>(modifier))
                generator->setGenerateHairs(false);
        }
    }

    // The pixels have to be open while the control map images are written. The scope ends with the
    // function, which also covers the iterations that skip a surface.
    HBParametersMapScope maps(params);
    UsedMapTable usedMaps = usedMapsOf(*params);
    TextureNameTable textureNames;
    // Turns the label-to-key table round, so that an image can be named after the label of the map
    // key it comes from. If two labels share a key, the first one stays.
    for (const auto& [label, key] : params->mapKeysByLabel)
        textureNames.emplace(key, label);

    // Done before the loop because it replaces material objects: line widths set earlier would be
    // lost with the replaced materials.
    copyMaterialsByName(KyShape::getCurrentShapeForNode(filamor->getNode()), KyShape::getCurrentShapeForNode(figure));
    KyShape* shape = KyShape::getCurrentShapeForNode(figure);
    for (std::size_t mesh = 0; mesh < params->meshes.size(); ++mesh) {
        // The index is shared by the mesh list and the choice. Surfaces from which no chosen guide
        // grows get neither images nor settings.
        if (!choice.usedMeshes[mesh])
            continue;
        const HBMesh& surface = *params->meshes[mesh];
        const QString surfaceName = QString::fromStdString(surface.name);
        auto* provider =
            shape ? qobject_cast<KyMobrixSettingsProvider*>(shape->findSimulationSettingsProvider(surfaceName))
                  : nullptr;
        // A null shape also ends here, which is why shape can be used without a check below. One
        // surface without a provider is logged and the others are still converted.
        if (!provider) {
            KY_LOG(QString("Could not find provider for material \"%1\" on node \"%2\"")
                       .arg(surfaceName, figure->getLabel()));
            continue;
        }
        // Has to come before the settings are copied: the copy looks up the files of this surface
        // in usedMaps, and a stale table would give it those of the previous surface.
        writeControlMapImages(textureFolder, imageMenuId, usedMaps, mesh, *params, surface, textureNames);
        copyFilamorSettingsToProvider(*params, surfaceName, *provider, usedMaps, phase);
        if (KyMaterial* material = shape->findMaterial(surfaceName)) {
            material->setLineUVWidth(lineUVWidth);
            // With the factor of 10, a root width of 0.08 becomes a line start width of 0.8.
            material->setLineStartWidth(widthFactor * params->rootWidth);
            material->setLineEndWidth(widthFactor * params->tipWidth);
        }
    }
}
