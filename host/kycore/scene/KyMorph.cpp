/*
 * Implements modifiers driven by one value channel, whose changes are passed on as changes of the
 * modifier's result. A morph adds stored offsets times that value, and can be undone by applying
 * the negated value. When the topology changes, its offsets are renumbered to follow their
 * vertices. The deformer scales the mesh about its centre and inherits the base's refusal to
 * invert.
 */
#include "kycore/scene/KyMorph.h"

#include "kycore/geometry/KyIndexChangeSet.h"
#include "kycore/geometry/KyVertexMesh.h"
#include "kycore/math/KyMatrix3.h"
#include "kycore/properties/KyFloatProperty.h"
#include "kycore/scene/KyShape.h"

KyChannelModifier::KyChannelModifier()
{
    createChannel();
}

KyChannelModifier::KyChannelModifier(const KyChannelModifier* source, KyElementDuplicateContext* context)
    : KyModifier(source, context)
{
    // The copy needs a property and a connection of its own; this constructor does not take over
    // the source's value.
    createChannel();
}

void KyChannelModifier::createChannel()
{
    m_value = new KyFloatProperty("Value", true, false);
    addProperty(m_value);
    connect(m_value, &KyProperty::currentValueChanged, this, &KyModifier::currentValueChanged);
}

KyMorph::KyMorph(const KyMorphDeltas& deltas) : m_deltas(deltas)
{
    connect(this, &KyElement::remapForTopologyChange, this, &KyMorph::remap);
}

KyMorph::KyMorph(const KyMorph* source, KyElementDuplicateContext* context)
    : KyChannelModifier(source, context), m_deltas(source->m_deltas)
{
    // Connections belong to one object, so a copy has to make its own to be remapped.
    connect(this, &KyElement::remapForTopologyChange, this, &KyMorph::remap);
}

void KyMorph::setDeltas(const KyMorphDeltas& deltas)
{
    m_deltas = deltas;
    emit currentValueChanged();
}

void KyMorph::addDelta(int vertex, const KyVec3& delta)
{
    if (!delta.isFinite())
        return;
    // Deltas are appended, not merged, so two entries for one vertex add up when applied.
    m_deltas.addDeltas({{vertex, delta}});
    emit currentValueChanged();
}

KyError KyMorph::apply(KyVertexMesh& mesh, KyNode&)
{
    return applyAtValue(static_cast<float>(getValueChannel()->getValue()), mesh);
}

KyError KyMorph::applyInverse(KyVertexMesh& mesh, KyNode&)
{
    // Undoes apply, up to rounding, as long as the value and the deltas are the same as they were
    // then.
    return applyAtValue(-static_cast<float>(getValueChannel()->getValue()), mesh);
}

KyError KyMorph::applyAtValue(float value, KyVertexMesh& mesh) const
{
    const int count = mesh.getNumVertices();
    // Tested before the zero value, so a mesh that does not fit is reported even when the morph
    // has no strength.
    if (m_deltas.getTargetVertexCount() != 0 && m_deltas.getTargetVertexCount() != count)
        return KY_OPERATION_FAILED_ERROR;
    if (value == 0)
        return KY_NO_ERROR;
    KyVec3* vertices = mesh.editVertices();
    for (const auto& [index, delta] : m_deltas.getDeltas()) {
        // Deltas with a target count of 0 fit any mesh, so an index may lie outside this one and
        // is then skipped.
        if (index >= 0 && index < count)
            vertices[index] += delta * value;
    }
    return KY_NO_ERROR;
}

void KyMorph::remap(KyShape*, const KyIndexChangeSet* changes)
{
    const KyIndexChangeMap* map = changes ? changes->getChangeMap(KyIndexChangeSet::Vertices) : nullptr;
    if (!map)
        return;
    QVector<KyMorphDelta> kept;
    for (const auto& [index, delta] : m_deltas.getDeltas()) {
        // A negative new index marks a vertex that is gone, and its delta is dropped with it.
        if (map->getNewIndex(index) >= 0)
            kept.append({map->getNewIndex(index), delta});
    }
    KyMorphDeltas remapped;
    // The target follows the new topology; with the old count, applyAtValue would refuse the
    // changed mesh.
    remapped.setTargetVertexCount(map->getNewCount());
    remapped.addDeltas(kept);
    setDeltas(remapped);
}

KyElement* KyMorph::createElementCopy(KyElementDuplicateContext* context) const
{
    return new KyMorph(this, context);
}

KyDFormModifier::KyDFormModifier(const KyDFormModifier* source, KyElementDuplicateContext* context)
    : KyChannelModifier(source, context)
{}

KyError KyDFormModifier::apply(KyVertexMesh& mesh, KyNode&)
{
    const float factor = 1 + static_cast<float>(getValueChannel()->getValue());
    if (factor != 1) {
        const KyVec3 centre = mesh.getBoundingBox().getCenter();
        // The leftmost matrix acts first: centre to the origin, scale, then back. With the centre
        // at 10 and a value of 0.5, a vertex at 12 goes to 2, 3 and then 13.
        mesh.transform(KyMatrix3::translation(-centre) * KyMatrix3::scaling({factor, factor, factor}) *
                       KyMatrix3::translation(centre));
    }
    return KY_NO_ERROR;
}

KyElement* KyDFormModifier::createElementCopy(KyElementDuplicateContext* context) const
{
    return new KyDFormModifier(this, context);
}
