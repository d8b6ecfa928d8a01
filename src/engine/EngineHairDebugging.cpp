// The engine's slots that show where the selected hair grows. Both fail silently.

#include "engine/KyMobrixEngine.h"
#include "hairfollow/FollowNodes.h"
#include "hairgen/KyMobrixHairGenerationModifier.h"
#include "hairgen/KyMobrixMapSampler.h"
#include "hairgen/KySurfaceHairSampler.h"
#include "hairgen/SurfacePoints.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyScene.h"
#include "kycore/scene/KySkeleton.h"
#include "model/KyMobrixSettingsProvider.h"
#include "opencl/DebugPropNode.h"
#include "opencl/KySceneDebugUtil.h"

namespace {

/// The nearest ancestor that has an object; null for none, and for a null node.
KyNode* findGrowthNode(const KyNode* hair)
{
    // The search starts at the parent, so the hair's own object is not mistaken for the surface it
    // grows on.
    KyNode* node = hair ? hair->getNodeParent() : nullptr;
    firstAncestorObject(node);
    return node;
}

/// Empty when the surface cannot be sampled.
std::vector<KyTriBaryPnt> sampleRoots(KyFacetMesh& surface, const KyMobrixSettingsProvider& provider)
{
    KySurfaceHairSampler sampler;
    sampler.setDensityImage(hairgen::readTextureImage(provider.getPreSimHairsDensityMap()));
    sampler.setMesh(&surface);
    sampler.setSurfaceNames(provider.getSurfaceGrowthGroupsList(), nullptr, nullptr);

    std::vector<KyTriBaryPnt> roots;
    if (sampler.prepare() == KY_NO_ERROR) {
        // The facet count is widened to 64 bits before it is doubled, so the product cannot
        // overflow an int; 1,000 facets pass 2,000.
        sampler.generateRoots(provider.getPreSimHairsDensity(), qint64(provider.getPreSimHairSeed()),
                              2 * qint64(surface.getNumFacets()), roots);
    }
    return roots;
}

} // namespace

// Has the pre-simulation generator build a surface from the guides of the named material group,
// and shows it as a green prop. Null when the selection is not such hair, has no generator, or
// yields no surface.
KyNode* KyMobrixEngine::createGuideTriangulatedPropForSelectedSurface(const QString& surfaceName)
{
    KyNode* hair = kyScene->getPrimarySelection();
    const KyFacetMesh* guides = KyFacetShape::getFacetMeshForNode(hair);
    // A null selection fails the first test, which is what allows the hair pointer to be used
    // below.
    if (!findGrowthNode(hair) || !guides || guides->getNumPolylines() < 1 || !guides->findMaterialGroup(surfaceName))
        return nullptr;
    const auto* generator = KyMobrixHairGenerationModifier::findPreSimGenerator(hair->getObject());
    if (!generator)
        return nullptr;

    // The node is brought up to date before the generator builds from it.
    hair->update();
    hair->finalize();
    const KyFacetMeshPtr surface = generator->buildGuideTriangulatedSurface(surfaceName);
    return surface ? createDebugPropNode(surface, surfaceName + "-delauny", Qt::green, hair->getNodeParent()) : nullptr;
}

// Gathers root points for each material of the selected hair whose provider grows hair on target
// surfaces, then shows them in the given channel.
void KyMobrixEngine::debugGeneratedHairRootPoints(int channel, const QColor&)
{
    KyNode* hair = kyScene->getPrimarySelection();
    // A selected bone stands for its skeleton. The cast also gives null for an empty selection,
    // which then ends at the check below.
    if (qobject_cast<KyBone*>(hair))
        hair = hair->getSkeleton();
    const KyShape* shape = KyShape::getCurrentShapeForNode(hair);
    KyNode* growthNode = findGrowthNode(hair);
    if (!shape || !growthNode)
        return;

    growthNode->update();
    growthNode->finalize();
    // Cached geometry of another kind, like none at all, gives null here and ends the call.
    const KyFacetMeshPtr surface = qobject_cast<KyFacetMesh*>(growthNode->getObject()->getCachedGeom());
    if (!surface || surface->getNumFacets() < 1)
        return;

    KySceneDebugUtil debug;
    debug.setPointChannel(channel, Qt::red, {});
    for (int index = 0; index < shape->getNumMaterials(); ++index) {
        const QString name = shape->getMaterial(index)->getName();
        // Providers are found by the material's name. A material without one of this class, or
        // with another generation mode, adds no points and does not stop the loop.
        const auto* provider = qobject_cast<KyMobrixSettingsProvider*>(shape->findSimulationSettingsProvider(name));
        if (!provider || provider->getHairGenerationMode() != KyMobrixSettingsProvider::TargetSurfaces)
            continue;
        // Roots are stored relative to facets, so positionAt must get the same mesh that they were
        // sampled on.
        for (const KyTriBaryPnt& root : sampleRoots(*surface, *provider))
            debug.addPoint(channel, hairgen::positionAt(*surface, root));
    }
    debug.applyToScene();
}
