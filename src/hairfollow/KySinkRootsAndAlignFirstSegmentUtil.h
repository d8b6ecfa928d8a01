#pragma once

#include "kycore/scene/KyNode.h"

class KyFacetMesh;
struct SinkTarget;

/// Sinks the roots of a hair node below the surface of a reference node, so that each hair's first segment runs along
/// the surface's normal. It edits the hair's base mesh, and cannot be undone.
class KySinkRootsAndAlignFirstSegmentUtil : public QObject
{
    Q_OBJECT

public slots:
    void setHairNode(KyNode* node) { m_hairNode = node; }
    KyNode* getHairNode() const { return m_hairNode; }
    void setReferenceNode(KyNode* node) { m_referenceNode = node; }
    KyNode* getReferenceNode() const { return m_referenceNode; }
    /// Centimetres below the surface.
    void setRootDepth(float depth) { m_rootDepth = depth; }
    float getRootDepth() const { return m_rootDepth; }
    /// On keeps each root and adds a sunk point before it; off moves the root.
    void setAddNewRootPoint(bool onOff) { m_addNewRootPoint = onOff; }

    /// Finds the roots' triangles as the hair's follow modifier would. A failure changes nothing.
    KyError sinkAndAlignRoots();
    /// Why the last run failed; empty after a success.
    QString getErrorMessage() const { return m_errorMessage; }

private:
    KyError addNewRootPoints(const KyFacetMesh& hair, const SinkTarget& target);
    KyError fail(KyError code, const QString& message);

    QPointer<KyNode> m_hairNode;
    QPointer<KyNode> m_referenceNode;
    float m_rootDepth = 0.1f;
    QString m_errorMessage;
    bool m_addNewRootPoint = false;
};
