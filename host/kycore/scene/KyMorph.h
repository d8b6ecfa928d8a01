#pragma once

#include "kycore/math/KyVec3.h"
#include "kycore/scene/KyModifier.h"

#include <QVector>

class KyFloatProperty;

struct KyMorphDelta {
    int index = 0;
    KyVec3 delta;
};

/// How far a morph at value 1 moves some vertices, in centimetres.
class KyMorphDeltas
{
public:
    /// The vertex count of the mesh that the deltas were made for; 0 fits any.
    int getTargetVertexCount() const { return m_targetVertexCount; }
    void setTargetVertexCount(int count) { m_targetVertexCount = count; }

    void addDeltas(const QVector<KyMorphDelta>& deltas) { m_deltas += deltas; }
    const QVector<KyMorphDelta>& getDeltas() const { return m_deltas; }

private:
    QVector<KyMorphDelta> m_deltas;
    int m_targetVertexCount = 0;
};

/// A modifier whose strength is one keyable value, 0 at first.
class KyChannelModifier : public KyModifier
{
    Q_OBJECT

public slots:
    KyFloatProperty* getValueChannel() const { return m_value; }

protected:
    KyChannelModifier();
    KyChannelModifier(const KyChannelModifier* source, KyElementDuplicateContext* context);

private:
    void createChannel();

    KyFloatProperty* m_value = nullptr;
};

/// Adds its deltas, times its value, to the vertices.
class KyMorph : public KyChannelModifier
{
    Q_OBJECT

public:
    explicit KyMorph(const KyMorphDeltas& deltas = {});
    KyMorph(const KyMorph* source, KyElementDuplicateContext* context);

    const KyMorphDeltas& getDeltas() const { return m_deltas; }
    void setDeltas(const KyMorphDeltas& deltas);

    KyError apply(KyVertexMesh& mesh, KyNode& node) override;
    KyError applyInverse(KyVertexMesh& mesh, KyNode& node) override;
    /// Refuses a mesh of another vertex count than the deltas' target.
    KyError applyAtValue(float value, KyVertexMesh& mesh) const;

public slots:
    void addDelta(int vertex, const KyVec3& delta);

protected slots:
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;

private:
    void remap(KyShape* shape, const KyIndexChangeSet* changes);

    KyMorphDeltas m_deltas;
};

/// A deformer: it scales the mesh about the centre of its box by 1 plus its value.
class KyDFormModifier : public KyChannelModifier
{
    Q_OBJECT

public:
    KyDFormModifier() = default;
    KyDFormModifier(const KyDFormModifier* source, KyElementDuplicateContext* context);

    KyError apply(KyVertexMesh& mesh, KyNode& node) override;

protected slots:
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;
};
