#pragma once

#include <QPointer>
#include <QString>

class KyFigure;
class KyNode;

/// Makes a figure of a target node that moves with a source figure: the target's geometry and materials, the source's
/// bones, following the source's pose. The figure takes the target's place in the scene.
///
/// The bones are copied by name with their origins, so the follower takes the pose of the source's bones of the same
/// names. Weights are not projected: every vertex follows the root bone. Morphs, UVs and smoothing are not carried
/// over, whatever their settings say; the settings are kept so that callers can state what they ask for.
class KyTransferUtility
{
public:
    void setSource(KyNode* source) { m_source = source; }
    void setTarget(KyNode* target) { m_target = target; }

    /// False, with the scene unchanged, unless the source is a figure and the target a node with an object, both in the
    /// scene, and neither above the other.
    bool doTransfer();
    /// The figure that the last successful `doTransfer` made; null before.
    KyFigure* getTargetOutputFigure() const;

    void setTransferMorphs(bool on) { m_transferMorphs = on; }
    void setTransferSourceMorphs(int count) { m_transferSourceMorphs = count; }
    void setTransferTemplateMorphs(bool on) { m_transferTemplateMorphs = on; }
    void setOverrideExistingMorphs(bool on) { m_overrideExistingMorphs = on; }
    void setTransferBinding(bool on) { m_transferBinding = on; }
    void setRemoveUnusedTargetBones(bool on) { m_removeUnusedTargetBones = on; }
    void setTransferSelectionMap(bool on) { m_transferSelectionMap = on; }
    void setTransferFaceGroups(bool on) { m_transferFaceGroups = on; }
    void setTransferRegionGroups(bool on) { m_transferRegionGroups = on; }
    void setTransferMaterialGroups(bool on) { m_transferMaterialGroups = on; }
    void setTransferUVs(bool on) { m_transferUVs = on; }
    void setAdjustTargetBase(bool on) { m_adjustTargetBase = on; }
    void setTargetReplacesSource(bool on) { m_targetReplacesSource = on; }
    void setUseNearness(bool on) { m_useNearness = on; }
    void setAdaptiveTolerance(double tolerance) { m_adaptiveTolerance = tolerance; }
    void setSmartLeftRightHandling(bool on) { m_smartLeftRightHandling = on; }
    void setUVSpaceProjection(bool on) { m_uvSpaceProjection = on; }
    void setVertexFirstProjection(bool on) { m_vertexFirstProjection = on; }
    void setConsiderLinesAsRigid(bool on) { m_considerLinesAsRigid = on; }
    void setFitToFigure(bool on) { m_fitToFigure = on; }
    void setParentToFigure(bool on) { m_parentToFigure = on; }
    void setAddSmoothModifier(bool on) { m_addSmoothModifier = on; }
    void setUseSpecifiedContentType(bool on) { m_useSpecifiedContentType = on; }
    void setContentType(const QString& type) { m_contentType = type; }
    void setRespectHiddenFacets(bool on) { m_respectHiddenFacets = on; }
    void setMergeHierarchies(bool on) { m_mergeHierarchies = on; }

private:
    QPointer<KyNode> m_source;
    QPointer<KyNode> m_target;
    QPointer<KyNode> m_output;

    bool m_transferMorphs = true;
    int m_transferSourceMorphs = 0;
    bool m_transferTemplateMorphs = false;
    bool m_overrideExistingMorphs = false;
    bool m_transferBinding = true;
    bool m_removeUnusedTargetBones = false;
    bool m_transferSelectionMap = false;
    bool m_transferFaceGroups = false;
    bool m_transferRegionGroups = false;
    bool m_transferMaterialGroups = false;
    bool m_transferUVs = false;
    bool m_adjustTargetBase = false;
    bool m_targetReplacesSource = false;
    bool m_useNearness = false;
    double m_adaptiveTolerance = 0;
    bool m_smartLeftRightHandling = false;
    bool m_uvSpaceProjection = false;
    bool m_vertexFirstProjection = false;
    bool m_considerLinesAsRigid = false;
    bool m_fitToFigure = false;
    bool m_parentToFigure = true;
    bool m_addSmoothModifier = false;
    bool m_useSpecifiedContentType = false;
    QString m_contentType;
    bool m_respectHiddenFacets = false;
    bool m_mergeHierarchies = false;
};
