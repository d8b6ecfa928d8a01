#pragma once

#include "kycore/properties/KyElement.h"

class KyNode;
class KyVertexMesh;

/// One stage of an object's stack, which is sorted by section.
class KyModifier : public KyElement
{
    Q_OBJECT

public:
    static constexpr int defaultSection = 500000000;

    explicit KyModifier(const QString& name = {});
    KyModifier(const KyModifier* source, KyElementDuplicateContext* context);

    /// Changes the mesh, which is in object space, in place. A failure does not stop the stack.
    virtual KyError apply(KyVertexMesh& mesh, KyNode& node) = 0;
    virtual KyError applyInverse(KyVertexMesh& mesh, KyNode& node);
    virtual bool canLoadFromAutoLocation() const { return true; }

    /// Counts only before the modifier is added to an object.
    void setPreferredModifierStackSectionID(int section) { m_section = section; }

public slots:
    int getPreferredModifierStackSectionID() const { return m_section; }

signals:
    /// `apply` would now give another result.
    void currentValueChanged();
    /// Sent once the modifier has left its object's stack.
    void removed();

private:
    int m_section = defaultSection;
};

/// A modifier that needs facets or polylines, or may change them.
class KyMeshModifier : public KyModifier
{
    Q_OBJECT

public:
    using KyModifier::KyModifier;
};
