#pragma once

#include "kycore/scene/KyModifier.h"
#include "kycore/scene/KyWeightMap.h"

#include <QPointer>
#include <QVector>

class KyBone;

/// Linear skinning: each vertex moves with the bones of the node's skeleton, by their weights. Weights that sum to
/// more than 1 are scaled down; what is missing from 1 stays with the skeleton itself.
class KySkinBinding : public KyModifier
{
    Q_OBJECT

public:
    explicit KySkinBinding(int targetVertexCount = 0);
    KySkinBinding(const KySkinBinding* source, KyElementDuplicateContext* context);
    ~KySkinBinding() override;

    static constexpr int getDefaultModifierStackSectionID() { return 1000000000; }

    /// Refuses a mesh of another vertex count than the target.
    KyError apply(KyVertexMesh& mesh, KyNode& node) override;

public slots:
    int getTargetVertexCount() const { return m_targetVertexCount; }
    /// The first map sets the target vertex count if that is 0; a map of another size is refused.
    KyError addBoneBinding(KyBone* bone, KyWeightMap* weights);
    void removeAllBindings();
    int getNumBoneBindings() const { return m_bindings.size(); }
    /// Null once the bone is deleted.
    KyBone* getBone(int index) const;
    KyWeightMap* getWeights(int index) const;

protected slots:
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;

private:
    struct Binding {
        QPointer<KyBone> bone;
        KyWeightMapPtr weights;
    };

    void remap(KyShape* shape, const KyIndexChangeSet* changes);

    QVector<Binding> m_bindings;
    int m_targetVertexCount;
};
