/*
 * Recognises shapes whose polylines are generated hair and prepares their settings provider
 * accordingly. configureSettingsProviderForShape asks hasHairGenerationModifier first and leaves
 * the provider alone if the answer is no. KyDynamicsSimulationNode uses the same test to tell hair
 * from other polylines.
 */
#include "simobjects/HairShape.h"

#include "hairgen/KyMobrixHairGenerationModifier.h"
#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/properties/KyFloatProperty.h"
#include "kycore/properties/KyIntProperty.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyObject.h"
#include "model/KyMobrixHairGeneratorBase.h"
#include "model/KyMobrixSettingsProvider.h"
#include "model/SceneConstants.h"

namespace KyMobrixSimulation {

namespace {

// The keys go first, so that no animation is left to override the new default.
void resetTo(KyFloatProperty* property, double defaultValue)
{
    property->deleteAllKeys();
    property->setDefaultValue(defaultValue);
}

} // namespace

bool hasHairGenerationModifier(const KyFacetShape* shape)
{
    using KyMobrixConstants::preSimHairSection;

    const KyFacetMesh* mesh = shape ? shape->getFacetMesh() : nullptr;
    const auto* object = shape ? qobject_cast<const KyObject*>(shape->getElementParent()) : nullptr;
    if (!mesh || mesh->getNumPolylines() < 1 || !object)
        return false;
    // Both ends of the range are the same section, so a hair generator elsewhere in the modifier
    // list does not count.
    const QList<KyModifier*> modifiers = object->getModifierListForSectionRange(preSimHairSection, preSimHairSection);
    return std::any_of(modifiers.begin(), modifiers.end(),
                       [](KyModifier* modifier) { return qobject_cast<KyMobrixHairGeneratorBase*>(modifier); });
}

void configureSettingsProviderForShape(KyMobrixSettingsProvider* provider, const KyFacetShape* shape)
{
    constexpr double localShapeStiffness = 0.9;
    constexpr double damping = 0.08;

    if (!hasHairGenerationModifier(shape))
        return;

    for (KyFloatProperty* stiffness : provider->getHairWidenedStiffnesses())
        stiffness->setMin(0);
    provider->getStretchStiffnessControl()->setPath(provider->getLengthConstraintsIterationsControl()->getPath());
    resetTo(provider->getLocalShapeConstraintStiffnessControl(), localShapeStiffness);
    resetTo(provider->getGlobalShapeConstraintStiffnessControl(), 0);
    resetTo(provider->getDampingControl(), damping);

    // The mesh cannot be null here, because hasHairGenerationModifier has checked it. Both stages
    // get the same seed.
    const int seed = defaultHairSeed(shape->getFacetMesh());
    provider->setPreSimHairSeed(seed);
    provider->setPreRenderHairSeed(seed);
}

} // namespace KyMobrixSimulation
