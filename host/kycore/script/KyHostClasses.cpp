/*
 * Decides which host classes scripts can construct and which types may pass between scripts and
 * slots. The first function returns factories, which KyHost owns and registers by class name. The
 * second works on one script engine and registers value conversions, class pointers, shared
 * pointers and lists. Most factories come from one template that takes an optional name, and
 * classes whose constructor needs other arguments have a factory of their own.
 */
#include "kycore/script/KyHostClasses.h"

#include "kycore/base/KyUndoStack.h"
#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/io/KyMeshBuilder.h"
#include "kycore/properties/KyController.h"
#include "kycore/properties/KyFloatProperty.h"
#include "kycore/properties/KyIntProperty.h"
#include "kycore/properties/KyPresentation.h"
#include "kycore/properties/KyStringProperty.h"
#include "kycore/properties/KyTexture.h"
#include "kycore/scene/KyContentMgr.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyFigure.h"
#include "kycore/scene/KyGraftingFigureShape.h"
#include "kycore/scene/KyLineTessellationModifier.h"
#include "kycore/scene/KyMeshSmoothModifier.h"
#include "kycore/scene/KyMorph.h"
#include "kycore/scene/KyNodeWeightHandler.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyRenderMgr.h"
#include "kycore/scene/KySelectionMap.h"
#include "kycore/scene/KySimulationEngine.h"
#include "kycore/scene/KySimulationMgr.h"
#include "kycore/scene/KySkinBinding.h"
#include "kycore/scene/KyViewportMgr.h"
#include "kycore/script/KyScriptValues.h"
#include "kycore/script/KyTClassFactory.h"
#include "kycore/ui/KyOptionsFrame.h"

namespace {

using Factories = std::vector<std::unique_ptr<KyClassFactory>>;

/// `new T(name)`; the name is optional.
template <class T>
class NamedFactory : public KyTClassFactory<T>
{
public:
    NamedFactory() : KyTClassFactory<T>(KyGuid()) {}

    using KyTClassFactory<T>::createInstance;
    // Overriding this overload alone would hide the one without arguments, which the
    // using-declaration keeps visible.
    QObject* createInstance(QScriptContext* context) const override
    {
        auto* object = new T;
        // A missing argument reads as undefined, whose string is "undefined". The count is
        // therefore checked first, and without an argument the object keeps the name its
        // constructor gave it.
        if (context->argumentCount() > 0)
            object->setName(context->argument(0).toString());
        return object;
    }
};

/// `new KyWeightMap(count)`.
class WeightMapFactory : public KyTRefCountedClassFactory<KyWeightMap>
{
public:
    WeightMapFactory() : KyTRefCountedClassFactory(KyGuid()) {}

    using KyTRefCountedClassFactory::createInstance;
    QObject* createInstance(QScriptContext* context) const override
    {
        // Calling without an argument makes an empty map. The number stays a double until its
        // range is known, because converting an oversized double to int is undefined.
        const double count = context->argumentCount() > 0 ? context->argument(0).toNumber() : 0;
        // NaN fails both comparisons, so text that is no number ends in the range error. A count
        // of 2.7 passes and is cut to 2, while -0.5 is refused.
        if (count >= 0 && count <= KY_MAX_VERTEX_COUNT)
            return new KyWeightMap(int(count));
        // The error is left pending in the script context. The null result then goes through
        // wrapNewInstance like any other, so that step has to cope with null.
        context->throwError(QScriptContext::RangeError, "KyWeightMap: the number of weights is out of range");
        return nullptr;
    }
};

/// `new KyFloatProperty(name)`: a user's own dial, which can be keyed.
class FloatPropertyFactory : public KyTCustomClassFactory<KyFloatProperty>
{
public:
    FloatPropertyFactory() : KyTCustomClassFactory(KyGuid()) {}

    QObject* createInstance() const override { return new KyFloatProperty({}, true, true); }
    QObject* createInstance(QScriptContext* context) const override
    {
        return new KyFloatProperty(context->argument(0).toString(), true, true);
    }
};

// The comma fold runs from left to right, so the factories are appended in the order in which the
// classes are listed.
template <class... T>
void addNamedFactories(Factories& factories)
{
    (factories.push_back(std::make_unique<NamedFactory<T>>()), ...);
}

// Expands to one registration for each listed class, all on the same engine.
template <class... T>
void registerClasses(QScriptEngine* engine)
{
    (kyRegisterScriptClass<T>(engine), ...);
}

// Registers the pointer conversion for the engine and then the alias as a second name for the same
// type. Slots declared with KyWeightMapPtr, for example, are found by that spelling and not by
// KyTSharedPointer<KyWeightMap>.
template <class T>
void registerSharedPointer(QScriptEngine* engine, const char* alias)
{
    kyRegisterScriptPointer<T, KyTSharedPointer<T>>(engine);
    qRegisterMetaType<KyTSharedPointer<T>>(alias);
}

} // namespace

Factories kyCreateHostFactories()
{
    Factories factories;
    // KyHost registers the factories in the order of this vector. A class added to one of these
    // lists needs a default constructor and a setName function, since NamedFactory uses both.
    addNamedFactories<KyNode, KyCamera, KyGroupNode, KyBone, KySkeleton, KyFigure>(factories);
    addNamedFactories<KyObject, KyFacetShape, KyGraftingFigureShape, KyDefaultMaterial, KySimulationSettingsProvider>(
        factories);
    addNamedFactories<KyMorph, KyDFormModifier, KySkinBinding, KyMeshSmoothModifier, KyLineTessellationModifier>(
        factories);
    addNamedFactories<KyLayeredTexture>(factories);
    // This class takes a count where the named factories take a name, so the template does not fit
    // it.
    factories.push_back(std::make_unique<WeightMapFactory>());
    factories.push_back(std::make_unique<FloatPropertyFactory>());
    return factories;
}

void kyRegisterHostTypes(QScriptEngine* engine)
{
    kyRegisterScriptValues(engine);

    // These classes get pointer conversions only. Scripts can receive and pass on such objects,
    // but this call publishes no constructor for them.
    registerClasses<KyElement, KyProperty, KyNumericProperty, KyIntProperty, KyBoolProperty, KyEnumProperty,
                    KyInt2Property, KyStringProperty, KyController, KyERCLink, KyPresentation, KyTexture>(engine);
    registerClasses<KyShape, KyMaterial, KyModifier, KySelectionMap, KyVertexMesh, KyFacetMesh>(engine);
    registerClasses<KyNodeWeightHandler, KyWeightGroup, KyWeightMapContext>(engine);
    registerClasses<KyContentMgr>(engine);
    registerClasses<KySimulationMgr, KySimulationEngine, KyRenderMgr, KyViewportMgr, KyUndoStack, KyOptionsFrame>(
        engine);

    // A slot's types are looked up as its declaration spells them.
    qRegisterMetaType<KyElementList>("KyElementList");
    qRegisterMetaType<KyElementList>("KyElementList&"); // The slot fills a copy of the script's array.
    qRegisterMetaType<KyPropertyList>("KyPropertyList");
    registerSharedPointer<KyWeightMap>(engine, "KyWeightMapPtr");
    registerSharedPointer<KySimulationSettingsProvider>(engine, "KySimulationSettingsProviderPtr");
    // Turns the list into a script array and back, element by element. The elements use the
    // conversion registered for KyWeightMapPtr above.
    qScriptRegisterSequenceMetaType<KyWeightMapList>(engine);
    qRegisterMetaType<KyWeightMapList>("KyWeightMapList");
}
