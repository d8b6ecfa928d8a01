// The engine's slots that put simulation modifiers and settings providers on a node and take them off again.

#include "common/Log.h"
#include "engine/KyMobrixEngine.h"
#include "engine/NodeChecks.h"
#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/properties/KyIntProperty.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"
#include "kycore/script/KyScriptArguments.h"
#include "model/KyMobrixSettingsProvider.h"
#include "simobjects/HairShape.h"

#include <QMetaEnum>

namespace {

// Goes before the material group's name, so the group "Scalp" gets a provider named
// "KY__SPS_Scalp".
constexpr char providerNamePrefix[] = "KY__SPS_";

/// Simulated surfaces start above colliders, which stay on layer 0.
constexpr int simulatedCollisionLayer = 1;

bool hasMaterialGroups(const KyFacetMesh& mesh)
{
    return mesh.getNumMaterialGroups() > 0;
}

// Polylines alone are enough, so a mesh of strands without facets passes; bare vertices do not.
// The material groups are required because settings providers are attached per group.
bool canBeSimulated(const KyFacetMesh& mesh)
{
    return mesh.getNumVertices() > 0 && hasMaterialGroups(mesh) &&
           (mesh.getNumFacets() > 0 || mesh.getNumPolylines() > 0);
}

// Searches from the highest index down, so of several simulation modifiers the last in the stack
// is found; null when there is none.
KyMobrixModifier* findLastSimulationModifier(const KyObject& object)
{
    for (int index = object.getNumModifiers() - 1; index >= 0; --index) {
        if (auto* modifier = qobject_cast<KyMobrixModifier*>(object.getModifier(index)))
            return modifier;
    }
    return nullptr;
}

/// Empty for a role that the modifier has.
QString unknownRoleText(KyMobrixModifier::SimulationObjectType role)
{
    // A C++ enum can carry a number that none of its enumerators has, so the role is looked up in
    // the meta-enum. The text for an unknown role is built from the same table and follows the
    // enum when roles are added.
    const QMetaEnum roles = QMetaEnum::fromType<KyMobrixModifier::SimulationObjectType>();
    if (roles.valueToKey(role))
        return {};
    QStringList known;
    for (int i = 0; i < roles.keyCount(); ++i)
        known += QString("%1 (%2)").arg(QString::number(roles.value(i)), roles.key(i));
    return QString("addModifier takes a role of %1, not %2.").arg(known.join(", "), QString::number(role));
}

/// The type becomes the default too, so that resetting the property does not change the object's role.
void setObjectType(KyMobrixModifier& modifier, KyMobrixModifier::SimulationObjectType type)
{
    modifier.getSimulationObjectTypeControl()->setDefaultValue(type);
    modifier.setSimulationObjectType(type);
}

/// Smoothing would move the vertices away from where the simulation puts them.
void turnOffSmoothing(const KyObject& object)
{
    for (KyModifier* modifier : object.getModifierList()) {
        if (!modifier->inherits("KyMeshSmoothModifier"))
            continue;
        KyBoolProperty* enabled = nullptr;
        // The getter is called by name, so this code needs no declaration of the smoothing
        // modifier's class. If the call fails, the pointer stays null and nothing is switched off.
        // The search ends at the first such modifier.
        QMetaObject::invokeMethod(modifier, "getEnableSmoothingProperty", Qt::DirectConnection,
                                  Q_RETURN_ARG(KyBoolProperty*, enabled));
        if (enabled)
            enabled->setBoolValue(false);
        return;
    }
}

} // namespace

bool KyMobrixEngine::isValidSimFacetMesh(KyFacetMesh* fmesh)
{
    return fmesh && canBeSimulated(*fmesh);
}

KyMobrixModifier* KyMobrixEngine::findMobrixModifierOnNode(KyNode* node)
{
    return KyMobrixModifier::findOn(node);
}

KyMobrixModifier* KyMobrixEngine::findMobrixModifierOnObject(KyObject* obj)
{
    return KyMobrixModifier::findOn(obj);
}

// Gives the node's object a simulation modifier of the wanted role, then a settings provider for
// each material group that lacks one. A repeated call changes the role of the modifier already
// there and does not stack a second one.
KyError KyMobrixEngine::addModifier(KyNode* node, KyMobrixModifier::SimulationObjectType objType)
{
    if (const QString fault = unknownRoleText(objType); !fault.isEmpty()) {
        KY_LOG(fault);
        // Without an engine, the log and the returned error alone carry the fault.
        if (const KyMobrixEngine* engine = findMobrixEngine())
            kyScriptThrow(*engine, fault);
        return KY_ILLEGAL_ARGUMENT_ERROR;
    }
    const KyFacetShape* shape =
        checkedShape(node, "Null ponter handed to KyMobrixEngine::addModifier().", canBeSimulated);
    if (!shape)
        return KY_ILLEGAL_ARGUMENT_ERROR;

    if (KyMobrixModifier* existing = findLastSimulationModifier(*node->getObject())) {
        setObjectType(*existing, objType);
    } else {
        auto modifier = std::make_unique<KyMobrixModifier>();
        // The vertex count and the role are set before the modifier is moved into appendModifier,
        // because the local pointer cannot be relied on afterwards.
        modifier->setTargetVertexCount(shape->getFacetMesh()->getNumVertices());
        setObjectType(*modifier, objType);
        // A failed append returns here, before smoothing is changed or a provider is added.
        if (const KyError error =
                appendModifier(*node, std::move(modifier), "Could not add a Mobrix modifier to node (%1)."))
            return error;
        turnOffSmoothing(*node->getObject());
    }
    // Runs for an existing modifier as well, so material groups that have gained no provider yet
    // get one on a repeated call.
    return addSettingsProviders(node, true);
}

// Fills gaps only: a group that has a provider of whatever class keeps it, with its settings. This
// makes repeated calls harmless to values the user has changed.
KyError KyMobrixEngine::addSettingsProviders(KyNode* node, bool isSimItem)
{
    KyFacetShape* shape =
        checkedShape(node, "Null ponter handed to KyMobrixEngine::addSettingsProviders()", canBeSimulated);
    if (!shape)
        return KY_ILLEGAL_ARGUMENT_ERROR;

    for (const QString& group : shape->getFacetMesh()->getMaterialGroupNames()) {
        if (shape->findSimulationSettingsProvider(group))
            continue;
        const KyTSharedPointer<KyMobrixSettingsProvider> provider = new KyMobrixSettingsProvider;
        // When the flag is false, the provider keeps the values it was constructed with. Otherwise
        // it moves to layer 1 and is configured for the shape before the shape receives it.
        if (isSimItem) {
            provider->setCollisionLayer(simulatedCollisionLayer);
            KyMobrixSimulation::configureSettingsProviderForShape(provider, shape);
        }
        provider->setName(providerNamePrefix + group);
        shape->insertSimulationSettingsProvider(group, provider);
    }
    return KY_NO_ERROR;
}

// Leaves the settings providers on the shape; removeSettingsProviders takes those off in a
// separate call.
KyError KyMobrixEngine::removeModifier(KyNode* node)
{
    KyObject* object = checkedObject(node, "Null ponter handed to KyMobrixEngine::removeModifier().");
    if (!object)
        return KY_ILLEGAL_ARGUMENT_ERROR;

    KyMobrixModifier* modifier = KyMobrixModifier::findOn(object);
    // A usable node without the modifier is a failed operation, not an illegal argument, so
    // callers can tell this case from a bad node.
    if (!modifier) {
        KY_LOG(QString("Could not find a Mobrix modifier on node (%1).").arg(node->getLabel()));
        return KY_OPERATION_FAILED_ERROR;
    }
    if (object->removeModifier(modifier) != KY_NO_ERROR) {
        KY_LOG(QString("Could not remove the Mobrix modifier from node (%1).").arg(node->getLabel()));
        return KY_OPERATION_FAILED_ERROR;
    }
    return KY_NO_ERROR;
}

KyError KyMobrixEngine::removeSettingsProviders(KyNode* node)
{
    // Asks for material groups only, not for vertices and facets as when adding, so a mesh that
    // has lost its geometry can still have its providers removed.
    KyFacetShape* shape =
        checkedShape(node, "Null ponter handed to KyMobrixEngine::removeSettingsProviders().", hasMaterialGroups);
    if (!shape)
        return KY_ILLEGAL_ARGUMENT_ERROR;

    for (const QString& group : shape->getFacetMesh()->getMaterialGroupNames()) {
        // The cast gives null both for a group without a provider and for a provider of another
        // class, so only this simulation's providers are removed.
        if (qobject_cast<KyMobrixSettingsProvider*>(shape->findSimulationSettingsProvider(group)))
            shape->removeSimulationSettingsProvider(group);
    }
    return KY_NO_ERROR;
}
