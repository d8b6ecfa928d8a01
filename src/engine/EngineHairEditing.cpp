// The engine's slot that makes a polyline node into hair.

#include "engine/KyMobrixEngine.h"
#include "engine/NodeChecks.h"
#include "hairfollow/KyMobrixHairFollowModifier.h"
#include "hairgen/KyMobrixHairGenerationModifier.h"
#include "kycore/scene/KyLineTessellationModifier.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KySkeleton.h"
#include "kycore/scene/KySkinBinding.h"

namespace {

constexpr char generatorFailure[] = "Could not add a Mobrix hair generator to node (%1).";
constexpr char renderGeneratorFailure[] = "Could not add a Mobrix render hair generator to node (%1).";
constexpr char tessellationFailure[] = "Could not add line tesselation modifier to node (%1).";

/// The last skin binding of a stack, and the hair modifiers that come after it.
struct HairStack {
    // Walks down from the top and stops at the first skin binding, so hair modifiers below it do
    // not count. For the stack follow, skin, generator, from bottom to top, this sets skin and a
    // generator flag but leaves hasFollow false. Without a binding the whole stack is read and
    // skin stays null.
    explicit HairStack(const KyObject& object)
    {
        for (int index = object.getNumModifiers() - 1; index >= 0 && !skin; --index) {
            KyModifier* modifier = object.getModifier(index);
            skin = qobject_cast<KySkinBinding*>(modifier);
            hasFollow |= bool(qobject_cast<KyMobrixHairFollowModifier*>(modifier));
            hasTessellation |= bool(qobject_cast<KyLineTessellationModifier*>(modifier));
            // Both generators are of one class and differ in their render flag, so finding one
            // kind must not hide the lack of the other.
            if (const auto* generator = qobject_cast<KyMobrixHairGenerationModifier*>(modifier))
                (generator->getGeneratesForRender() ? hasRenderGenerator : hasGenerator) = true;
        }
    }

    KySkinBinding* skin = nullptr;
    bool hasFollow = false;
    bool hasGenerator = false;
    bool hasRenderGenerator = false;
    bool hasTessellation = false;
};

bool hasPolylines(const KyFacetMesh& mesh)
{
    return mesh.getNumPolylines() > 0;
}

/// Hair that follows its surface would move twice if bones and projected morphs moved it too.
void detachFromRig(KyNode& node, KySkinBinding& skin)
{
    skin.removeAllBindings();
    QObject* options = nullptr;
    // Only a skeleton is asked for its projection options. If the call by name fails, the pointer
    // stays null and morph projection is left as it was.
    if (qobject_cast<KySkeleton*>(&node)) {
        QMetaObject::invokeMethod(&node, "getFollowingProjectionOptionsObject", Qt::DirectConnection,
                                  Q_RETURN_ARG(QObject*, options));
    }
    if (options)
        options->setProperty("disableMorphProjection", true);
}

} // namespace

// Appends what is missing, in this order: follow, generator, render generator, tessellation. The
// first error stops the rest and is returned; modifiers appended before it stay, and a repeated
// call looks again for what is lacking.
KyError KyMobrixEngine::addHairModifiers(KyNode* node)
{
    if (!checkedShape(node, "Null ponter handed to KyMobrixEngine::addModifier().", hasPolylines))
        return KY_ILLEGAL_ARGUMENT_ERROR;

    // The stack is read once, so the flags describe it as it was before this call appended
    // anything.
    const HairStack stack(*node->getObject());
    KyError error = KY_NO_ERROR;
    if (!stack.hasFollow) {
        error = appendModifier(*node, std::make_unique<KyMobrixHairFollowModifier>(), generatorFailure);
        // Bindings are dropped only after the follow modifier has gone in, so a failed append
        // leaves the hair bound to its rig. Hair that already follows is not detached again.
        if (!error && stack.skin)
            detachFromRig(*node, *stack.skin);
    }
    if (!error && !stack.hasGenerator)
        error = appendModifier(*node, std::make_unique<KyMobrixHairGenerationModifier>(false), generatorFailure);
    if (!error && !stack.hasRenderGenerator)
        error = appendModifier(*node, std::make_unique<KyMobrixHairGenerationModifier>(true), renderGeneratorFailure);
    if (!error && !stack.hasTessellation)
        error = appendModifier(*node, std::make_unique<KyLineTessellationModifier>(), tessellationFailure);
    return error;
}
