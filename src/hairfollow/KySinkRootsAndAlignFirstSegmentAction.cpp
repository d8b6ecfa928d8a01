/*
 * Runs the sinking tool on the primary selection. It finds the surface above the hair, asks for a
 * depth and then for the mode, and hands both nodes and the answers to the util, which does the
 * work and supplies the text of an error. The scene's hair is left alone until both questions are
 * answered.
 */
#include "hairfollow/KySinkRootsAndAlignFirstSegmentAction.h"

#include "hairfollow/FollowNodes.h"
#include "hairfollow/KySinkRootsAndAlignFirstSegmentUtil.h"
#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/scene/KyApp.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyScene.h"

#include <QInputDialog>
#include <QMessageBox>

namespace {

constexpr double suggestedDepth = 1.0;
constexpr int depthDecimals = 6;

} // namespace

KySinkRootsAndAlignFirstSegmentAction::KySinkRootsAndAlignFirstSegmentAction()
    : KyMobrixAction(tr("Sink and Align Hair Roots..."),
                     tr("Aligns the first segment of each hair with the normal of the triangle it will follow, then "
                        "sinks the root into the triangle by the chosen values."))
{
    setObjectName(metaObject()->className());
    setAlternateMenuPaths(getDefaultMenuPaths());
}

void KySinkRootsAndAlignFirstSegmentAction::executeAction()
{
    KyNode* hairNode = subjectOf(kyScene->getPrimarySelection());
    KyNode* reference = hairNode ? hairNode->getNodeParent() : nullptr;
    // Called for its effect on reference, which climbs to the nearest ancestor with an object; the
    // returned object is not needed. A null reference stays null.
    firstAncestorObject(reference);
    const KyFacetMesh* hair = KyFacetShape::getFacetMeshForNode(hairNode);
    const KyFacetMesh* surface = KyFacetShape::getFacetMeshForNode(reference);
    // One check covers a missing selection, hair without polylines and a parent without facets, so
    // the user gets the same warning for each.
    if (!hair || hair->getNumPolylines() < 1 || !surface || surface->getNumFacets() < 1) {
        warnSelection();
        return;
    }
    KySinkRootsAndAlignFirstSegmentUtil util;
    util.setHairNode(hairNode);
    util.setReferenceNode(reference);

    QWidget* parent = kyApp->getDialogParent();
    const QString title = tr("Sink And Align Hair Roots");
    bool accepted = false;
    // The dialog keeps the depth at zero or above. After a cancel the util still receives a value,
    // but accepted is false and the method ends before anything is run.
    util.setRootDepth(float(QInputDialog::getDouble(parent, title, tr("Root Depth"), suggestedDepth, 0.0,
                                                    std::numeric_limits<int>::max(), depthDecimals, &accepted)));
    if (!accepted)
        return;
    const auto answer =
        QMessageBox::question(parent, title, tr("Add new root point?"), QMessageBox::Yes | QMessageBox::No);
    // Any answer other than Yes selects sinking in place, which adds no point.
    util.setAddNewRootPoint(answer == QMessageBox::Yes);
    if (util.sinkAndAlignRoots() != KY_NO_ERROR)
        warn(tr("Execution Error"), util.getErrorMessage());
}

void KySinkRootsAndAlignFirstSegmentAction::warnSelection()
{
    warn(tr("Selection Error"),
         tr("You must select a hair object in the scene parented to a node with geometry to continue."));
}
