#include "simobjects/KyEdgeRestShapeFilter.h"

#include "hairfollow/KyMobrixHairFollowModifier.h"
#include "kycore/geometry/KyVertexMesh.h"
#include "kycore/properties/KyFloatProperty.h"
#include "kycore/properties/KyPresentation.h"
#include "kycore/scene/KyFigure.h"
#include "kycore/scene/KyMorph.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KySkinBinding.h"
#include "model/KyMobrixHairGeneratorBase.h"
#include "model/SceneConstants.h"

namespace KyMobrixSimulation {

using namespace KyMobrixConstants;

namespace {

// The name follows the node's, so renaming the node unlinks its base morph.
QString simulationBaseMorphName(const KyNode& node)
{
    return QLatin1String(baseShapeMorphPrefix) + node.getName();
}

QString presentationType(const KyProperty& property)
{
    return property.getPresentation() ? property.getPresentation()->getType() : QString();
}

// Matches by prefix and without regard to case, so subtypes of "Modifier/Shape" count too. A
// property without a presentation yields an empty type and does not match.
bool isShapeControl(const KyProperty& property)
{
    return presentationType(property).startsWith(QLatin1String("Modifier/Shape"), Qt::CaseInsensitive);
}

/// The last of a chain of followers. The host refuses links that would close a circle.
template <class T>
const T& leaderOf(const T& follower, T* (T::*followed)() const)
{
    const T* leader = &follower;
    while ((leader->*followed)())
        leader = (leader->*followed)();
    return *leader;
}

} // namespace

KyEdgeRestShapeFilter::KyEdgeRestShapeFilter(KyNode& node, const KyObject& object, int vertexCount,
                                             bool followParentFigures)
    : m_node(node), m_vertexCount(vertexCount)
{
    const auto* figure = qobject_cast<const KyFigure*>(&node);
    // A figure that follows another takes the name for its base morph from the end of the chain:
    // if A follows B and B follows C, the name is made from C. Any other node is its own leader.
    const KyNode* leader = figure ? &leaderOf<KySkeleton>(*figure, &KySkeleton::getFollowTarget) : &node;
    if (figure)
        m_overrides.detachFromFollowedPose(*figure);

    // Before the bones are zeroed, since the base morph may drive some of them.
    if (const KyMorph* baseMorph = findSimulationShapeMorphs(object, simulationBaseMorphName(*leader)))
        m_overrides.driveBaseMorph(*baseMorph);
    if (figure)
        m_overrides.zeroSkeletonPose(*figure);
    // Acts on the figures above the node, so it applies to nodes that are not figures as well.
    if (followParentFigures)
        m_overrides.zeroParentFigurePoses(node);
}

/// Collects the stand-in morphs, and returns the base morph: the one called `baseName`, else the node's own, or null.
const KyMorph* KyEdgeRestShapeFilter::findSimulationShapeMorphs(const KyObject& object, const QString& baseName)
{
    const QLatin1String shapePrefix(shapeMorphPrefix);
    QHash<QString, const KyMorph*> baseMorphs;
    for (const KyModifier* modifier : object.getModifierList()) {
        const auto* morph = qobject_cast<const KyMorph*>(modifier);
        if (!morph)
            continue;
        const QString type = presentationType(*morph->getValueChannel());
        // The name is the key, so of two base morphs with the same name the later one in the
        // modifier list wins.
        if (type == QLatin1String(baseShapePresentationType))
            baseMorphs.insert(morph->getName(), morph);
        else if (type == QLatin1String(shapePresentationType) && morph->getName().startsWith(shapePrefix))
            m_shapeMorphs.insert(morph->getName().mid(shapePrefix.size()), morph);
    }
    return baseMorphs.value(baseName, baseMorphs.value(simulationBaseMorphName(m_node)));
}

// True lets the modifier take part in the build. Once a modifier has been held back, everything
// after it is refused, but `holdBack` must still be asked first: a hair follower or generator may
// come after the skin binding. After a hair generator nothing more is looked at.
bool KyEdgeRestShapeFilter::isFiltered(KyModifier* modifier)
{
    if (m_hairGeneration || holdBack(modifier) || m_skinBinding || m_hairFollow)
        return false;
    if (const auto* deformer = qobject_cast<const KyDFormModifier*>(modifier))
        return isShapeControl(*deformer->getValueChannel());
    const auto* morph = qobject_cast<const KyMorph*>(modifier);
    return morph && takesPart(*morph);
}

/// Keeps the modifier for `applyRestShape` if it is the first hair generator, fitting skin binding or hair follower.
bool KyEdgeRestShapeFilter::holdBack(KyModifier* modifier)
{
    const auto* skin = qobject_cast<const KySkinBinding*>(modifier);
    if (qobject_cast<const KyMobrixHairGeneratorBase*>(modifier))
        m_hairGeneration = modifier;
    else if (!m_skinBinding && skin && skin->getTargetVertexCount() == m_vertexCount)
        m_skinBinding = modifier;
    else if (!m_hairFollow && qobject_cast<const KyMobrixHairFollowModifier*>(modifier))
        m_hairFollow = modifier;
    else
        return false;
    return true;
}

bool KyEdgeRestShapeFilter::takesPart(const KyMorph& morph)
{
    constexpr float smallestValue = 1e-5f;

    const KyFloatProperty& channel = *morph.getValueChannel();
    // Comes before the value test, so a morph that the overrides drive is let through whatever its
    // channel reads.
    if (m_overrides.isDrivenByOwnController(channel))
        return true;
    const auto value = static_cast<float>(channel.getValue());
    if (std::fabs(value) <= smallestValue)
        return false;
    if (const KyMorph* standIn = m_shapeMorphs.value(morph.getName())) {
        m_shapeReplacements.append({standIn, value});
        return false;
    }
    // A morph that follows another control is judged by the control at the end of the chain, not
    // by its own presentation.
    return isShapeControl(leaderOf<KyNumericProperty>(channel, &KyNumericProperty::getFollowProperty));
}

void KyEdgeRestShapeFilter::applyRestShape(KyVertexMesh& mesh) const
{
    // Puts the node's origin at zero for the steps below; the transform at the end takes the mesh
    // to world space.
    mesh.translate(-m_node.getOrigin());
    for (const ShapeReplacement& replacement : m_shapeReplacements)
        replacement.morph->applyAtValue(replacement.value, mesh);
    // The order is fixed here and does not depend on the modifier list: hair is generated last, on
    // the mesh that the skin and the follower have already shaped. Kinds that were not met are
    // null and passed over.
    for (KyModifier* modifier : {m_skinBinding, m_hairFollow, m_hairGeneration}) {
        if (modifier)
            modifier->apply(mesh, m_node);
    }
    mesh.transform(m_node.getWSTransform());
}

} // namespace KyMobrixSimulation
