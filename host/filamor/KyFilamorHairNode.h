#pragma once

#include "filamor/IKyFilamorHairNode.h"
#include "kycore/scene/KyNode.h"

#include <QVariantMap>

#include <memory>

class HBParameters;

/// The application's own hair: guide curves on the surfaces of the node it is fitted to, and the hair builder's
/// parameter set. Its geometry shows the active guides as polylines, one material group per surface (or, after
/// `buildFromGuideMesh`, per material group of the guide mesh). It is not saved with the scene.
class KyFilamorHairNode : public KyNode, public IKyFilamorHairNode
{
    Q_OBJECT
    Q_INTERFACES(IKyFilamorHairNode)

public:
    KyFilamorHairNode();
    ~KyFilamorHairNode() override;

    KyNode* getNode() override { return this; }
    CoreHairBuilder* getHairBuilder() override { return m_builder.get(); }
    bool buildFromGuideMesh(KyNode* fitTo, KyNode* hairNode, KyFacetMesh* guides, const QVector<int>& rootVertices,
                            const QSet<QString>& surfaces) override;

public slots:
    KyNode* getFitToNode() const override { return m_fitTo; }
    void setFitToNode(KyNode* node) { m_fitTo = node; }
    /// Fits the hair to the node: a growth mesh for each of its material groups, all enabled, and a straight guide of
    /// `points` points, `length` centimetres long, along the normal at each vertex. Returns the number of guides; 0,
    /// with nothing changed, for a node without a facet mesh with UVs.
    int growOn(KyNode* node, double length, int points);
    int getNumGuides() const;
    int getNumActiveGuides() const;
    QStringList getGrowthMeshNames() const;
    /// The points of guide g, in the fit node's space.
    QVariantList getGuidePoints(int guide) const;
    QVariantMap getValues() const;
    void setValue(const QString& name, double value);

    void parametersChanged() override;
    /// How often `parametersChanged` was called.
    int getNumParameterChanges() const { return m_changes; }

private:
    /// Shows the active guides, grouped by surface.
    void showGuides();
    void markBuilderDirty();

    std::unique_ptr<HBParameters> m_parameters;
    std::unique_ptr<CoreHairBuilder> m_builder;
    QPointer<KyNode> m_fitTo;
    int m_changes = 0;
};
