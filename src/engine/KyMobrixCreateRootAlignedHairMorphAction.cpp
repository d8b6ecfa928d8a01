/*
 * Gives the selected hair a morph that straightens it, rather than editing its mesh.
 * executeAction() checks the selection, settles what happens to a modifier that already has the
 * morph's name, and passes the node's current mesh to rootAlignedDeltas(). An empty result ends
 * the action; otherwise an existing morph takes the new deltas, or a new morph is set up and added
 * to the object. The object is edited only in those last steps, so an earlier exit leaves its
 * modifiers as they were.
 */
#include "engine/KyMobrixCreateRootAlignedHairMorphAction.h"

#include "common/Log.h"
#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/properties/KyFloatProperty.h"
#include "kycore/properties/KyPresentation.h"
#include "kycore/scene/KyApp.h"
#include "kycore/scene/KyMorph.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyScene.h"
#include "model/SceneConstants.h"

#include <QMessageBox>

#include <cmath>

namespace {

/// Root segments shorter than this give no direction, and offsets within it are no change. Centimetres.
constexpr float tolerance = 1e-5f;

// Each axis is tested by itself and the bound counts as negligible: (0.000009, 0.000009, 0)
// passes, (0.00002, 0, 0) does not.
bool isNegligible(const KyVec3& offset)
{
    return std::abs(offset.x) <= tolerance && std::abs(offset.y) <= tolerance && std::abs(offset.z) <= tolerance;
}

/// Moves each point from the third on onto the root segment's line, at its distance from the root along the hair.
QVector<KyMorphDelta> rootAlignedDeltas(const KyFacetMesh& mesh)
{
    QVector<KyMorphDelta> deltas;
    deltas.reserve(mesh.getNumPolylineSegments());
    const int* offsets = mesh.getConstPolylineIndexOffsets();
    const int* indices = mesh.getConstPolylineVertexIndices();
    const KyPnt3* positions = mesh.getVerticesPtr();
    for (int line = 0; line < mesh.getNumPolylines(); ++line) {
        // The points of a line are the entries of `indices` from `first` up to but not including
        // `end`, so `offsets` needs one entry more than there are lines.
        const int first = offsets[line], end = offsets[line + 1];
        if (end - first < 2)
            continue;
        const KyVec3 root(positions[indices[first]]);
        KyVec3 previous(positions[indices[first + 1]]);
        const KyVec3 segment = previous - root;
        float length = segment.length();
        // This must come before the division below, which has no usable result for a length near
        // zero. Only this hair is skipped; the others still get their deltas.
        if (length < tolerance) {
            KY_LOG(QString("Starting points of polyine %1 (%2, %3) are too close together to determine a direction.")
                       .arg(line)
                       .arg(indices[first])
                       .arg(indices[first + 1]));
            continue;
        }
        const KyVec3 direction = segment / length;
        // `length` starts as that of the root segment and grows by one segment for each point.
        // With points (0,0,0), (1,0,0), (1,1,0) and (1,2,0) the direction is (1,0,0); the third
        // point has length 2 and goes to (2,0,0), an offset of (1,-1,0), and the fourth has length
        // 3 and an offset of (2,-2,0).
        for (int k = first + 2; k < end; ++k) {
            const KyVec3 point(positions[indices[k]]);
            length += (point - previous).length();
            const KyVec3 offset = root + direction * length - point;
            if (!isNegligible(offset))
                deltas.append({indices[k], offset});
            // The unmoved point is kept, so the next segment is measured along the hair as it was,
            // not along the straightened one.
            previous = point;
        }
    }
    return deltas;
}

// Called only for a new morph; one that is being replaced does not have its channel set up again.
void setUpBaseShapeChannel(KyFloatProperty& channel)
{
    channel.setPresentation(new KyPresentation(KyMobrixConstants::baseShapePresentationType));
    channel.setPath("Hidden/Simulation/Base");
    channel.setMinMax(0, 1);
    channel.setIsClamped(true);
    channel.setCanAutoFollow(false);
}

} // namespace

KyMobrixCreateRootAlignedHairMorphAction::KyMobrixCreateRootAlignedHairMorphAction()
    : KyMobrixAction(
          tr("Create Root-Aligned Hair Morph..."),
          tr("Creates a morph of the selected hair that aligns each segment of a hair with its root segment"))
{
    setObjectName(metaObject()->className());
}

void KyMobrixCreateRootAlignedHairMorphAction::warnSelection()
{
    warn(tr("Selection Error"), tr("You must select an object with polylines in the scene to continue."));
}

void KyMobrixCreateRootAlignedHairMorphAction::executeAction()
{
    KyNode* node = subjectOf(kyScene->getPrimarySelection());
    KyObject* object = node ? node->getObject() : nullptr;
    if (!object) {
        warnSelection();
        return;
    }
    // The cast gives null for geometry that is not a facet mesh, which then ends in the same
    // warning as a mesh without polylines.
    const KyTSharedPointer<KyFacetMesh> mesh(dynamic_cast<KyFacetMesh*>(KyGeometry::getCurrentGeometryForNode(node)));
    if (!mesh || mesh->getNumPolylines() < 1) {
        warnSelection();
        return;
    }

    const QString morphName = KyMobrixConstants::baseShapeMorphPrefix + node->getName();
    KyMorph* existing = nullptr;
    if (KyModifier* modifier = object->findModifier(morphName)) {
        // The name may belong to a modifier of another type, which cannot take deltas and is not
        // replaced.
        existing = qobject_cast<KyMorph*>(modifier);
        if (!existing) {
            warn(tr("Selection Error"),
                 tr("The selected object already has a modifier with the name \"%1\".").arg(morphName));
            return;
        }
        const auto answer = QMessageBox::question(
            kyApp->getDialogParent(), tr("Already Exists"),
            tr("The selected object already has a morph by the name \"%1\".  Would you like to replace it?")
                .arg(morphName),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
    }

    // Worked out before anything is edited: when no point needs to move, an existing morph keeps
    // its old deltas even though the user agreed to replace it.
    const QVector<KyMorphDelta> deltas = rootAlignedDeltas(*mesh);
    if (deltas.isEmpty()) {
        warn(tr("Operation Failed"), tr("Hairs are already aligned with root.  Morph was not created."));
        return;
    }
    KyMorphDeltas morphDeltas;
    morphDeltas.setTargetVertexCount(mesh->getNumVertices());
    morphDeltas.addDeltas(deltas);
    if (existing) {
        existing->setDeltas(morphDeltas);
        return;
    }

    auto morph = std::make_unique<KyMorph>(morphDeltas);
    morph->setName(morphName);
    if (KyFloatProperty* channel = morph->getValueChannel())
        setUpBaseShapeChannel(*channel);
    // Until the object accepts the morph, the unique_ptr owns it, so a refusal deletes it on
    // return.
    if (const KyError result = object->addModifier(morph.get()); result != KY_NO_ERROR) {
        KY_LOG(QString("The object of node \"%1\" refused the morph \"%2\": %3")
                   .arg(node->getLabel(), morphName, kyApp->getErrorMessage(result)));
        return;
    }
    static_cast<void>(morph.release()); // the object owns it now
}
