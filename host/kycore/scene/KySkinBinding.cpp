/*
 * Deforms a mesh by bindings that each pair a bone with a weight map. The apply method adds up
 * what the bones would do to the unmoved vertices and writes the result at the end; a bone's
 * motion is the product of the local transforms from it up to the skeleton. A map must have as
 * many weights as the target vertex count, so remap replaces the maps and the count together when
 * the vertices change. Changes to bindings and weights are announced by currentValueChanged.
 */
#include "kycore/scene/KySkinBinding.h"

#include "kycore/geometry/KyIndexChangeSet.h"
#include "kycore/geometry/KyVertexMesh.h"
#include "kycore/properties/KyElementDuplicateContext.h"
#include "kycore/properties/KyNumericProperty.h"
#include "kycore/scene/KyShape.h"
#include "kycore/scene/KySkeleton.h"

namespace {

/// Where the bone takes the points of its skeleton's object space; the identity at rest.
KyMatrix3 boneMotion(const KyBone& bone, const KyNode& skeleton)
{
    // With the skeleton's origin at height 0, the parent bone's at 60 and this bone's at 100, the
    // start is -100; at rest the local transforms add 40 and 60, which gives 0. The loop needs the
    // skeleton to be above the bone, which apply checks first.
    KyMatrix3 motion = KyMatrix3::translation(skeleton.getOrigin() - bone.getOrigin());
    for (const KyNode* node = &bone; node != &skeleton; node = node->getNodeParent())
        motion = motion * node->getLocalTransform(KyNumericProperty::getCurrentTime());
    return motion;
}

} // namespace

KySkinBinding::KySkinBinding(int targetVertexCount) : KyModifier("SkinBinding"), m_targetVertexCount(targetVertexCount)
{
    setPreferredModifierStackSectionID(getDefaultModifierStackSectionID());
    connect(this, &KyElement::remapForTopologyChange, this, &KySkinBinding::remap);
}

KySkinBinding::KySkinBinding(const KySkinBinding* source, KyElementDuplicateContext* context)
    : KyModifier(source, context), m_targetVertexCount(source->m_targetVertexCount)
{
    connect(this, &KyElement::remapForTopologyChange, this, &KySkinBinding::remap);
    for (const Binding& binding : source->m_bindings) {
        // Holding a reference here frees the copy if addBoneBinding refuses it.
        const KyWeightMapPtr weights = new KyWeightMap(binding.weights, context);
        addBoneBinding(context->copyOrSame(binding.bone.data()), weights);
    }
}

KySkinBinding::~KySkinBinding() = default;

KyError KySkinBinding::addBoneBinding(KyBone* bone, KyWeightMap* weights)
{
    if (!bone || !weights || (m_targetVertexCount != 0 && weights->getNumWeights() != m_targetVertexCount))
        return KY_ILLEGAL_ARGUMENT_ERROR;
    m_targetVertexCount = weights->getNumWeights();
    m_bindings.append({bone, weights});
    connect(weights, &KyWeightMap::weightValuesChanged, this, &KyModifier::currentValueChanged);
    // removeAllBindings cuts only the weight maps' connections, so a bone bound again after a
    // remap would otherwise be connected twice.
    connect(bone, &QObject::destroyed, this, &KyModifier::currentValueChanged, Qt::UniqueConnection);
    emit currentValueChanged();
    return KY_NO_ERROR;
}

void KySkinBinding::removeAllBindings()
{
    for (const Binding& binding : std::exchange(m_bindings, {}))
        binding.weights->disconnect(this);
    emit currentValueChanged();
}

KyBone* KySkinBinding::getBone(int index) const
{
    return m_bindings.value(index).bone;
}

KyWeightMap* KySkinBinding::getWeights(int index) const
{
    return m_bindings.value(index).weights;
}

KyError KySkinBinding::apply(KyVertexMesh& mesh, KyNode& node)
{
    const int count = mesh.getNumVertices();
    if (count != m_targetVertexCount)
        return KY_OPERATION_FAILED_ERROR;
    if (m_bindings.isEmpty())
        return KY_NO_ERROR;

    KyVec3* vertices = mesh.editVertices();
    std::vector<KyVec3> shift(count);
    std::vector<float> weightSum(count);
    for (const auto& [bone, weights] : qAsConst(m_bindings)) {
        // A bone that is deleted or sits in another skeleton adds neither shift nor weight.
        if (!bone || bone->getSkeleton() != &node)
            continue;
        const KyMatrix3 motion = boneMotion(*bone, node);
        const int* indices = weights->getAffectedIndices();
        const std::uint16_t* values = weights->getAffectedWeights();
        for (int i = 0, affected = weights->getNumAffected(); i < affected; ++i) {
            const int vertex = indices[i];
            const float weight = static_cast<float>(values[i]) / KyWeightMap::fullWeight;
            // Measured from the original position, which is not overwritten until all bones are
            // through, so no bone sees another's result.
            shift[vertex] += (motion.multVec(vertices[vertex]) - vertices[vertex]) * weight;
            weightSum[vertex] += weight;
        }
    }
    // Two bones of weight 0.75 sum to 1.5, so each contributes half its motion; a lone weight of
    // 0.4 is divided by 1 and moves the vertex 0.4 of the way.
    for (int vertex = 0; vertex < count; ++vertex)
        vertices[vertex] += shift[vertex] / std::max(weightSum[vertex], 1.0f);
    return KY_NO_ERROR;
}

void KySkinBinding::remap(KyShape*, const KyIndexChangeSet* changes)
{
    const KyIndexChangeMap* map = changes ? changes->getChangeMap(KyIndexChangeSet::Vertices) : nullptr;
    if (!map)
        return;
    const QVector<Binding> old = m_bindings;
    removeAllBindings();
    // Must come before the bindings are added again, since addBoneBinding refuses maps that do not
    // match the count.
    m_targetVertexCount = map->getNewCount();
    for (const Binding& binding : old)
        addBoneBinding(binding.bone, binding.weights->createCopyFromMapping(map));
}

KyElement* KySkinBinding::createElementCopy(KyElementDuplicateContext* context) const
{
    return new KySkinBinding(this, context);
}
