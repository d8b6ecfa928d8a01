/*
 * Builds a class factory for each of the plugin's types and makes it known under a fixed id. Every
 * registration goes through one factory builder, which keeps ownership in the plugin; from there a
 * factory is either handed to addClassFactory at once or put on the deferred list. Types that read
 * and write scene elements also tie a string key to a pair of meta objects. The templates are
 * instantiated here for each listed type, which is why the headers of all those types are
 * included.
 */
#include "plugin/KyMobrixPlugin.h"

#include "engine/ClearActions.h"
#include "engine/KyMobrixCreateRootAlignedHairMorphAction.h"
#include "engine/KyMobrixEngine.h"
#include "engine/KyMobrixSurfaceAdjusterAction.h"
#include "engine/KySelectMobrixStartingCollisionVerticesAction.h"
#include "engine/ModifierActions.h"
#include "hairconvert/KyMobrixConvertFilamorHairAction.h"
#include "hairconvert/KyMobrixConvertToFilamorHairAction.h"
#include "hairfollow/KyExtraMobrixHairFollowModifierIO.h"
#include "hairfollow/KyMobrixHairFollowModifier.h"
#include "hairfollow/KySinkRootsAndAlignFirstSegmentAction.h"
#include "hairfollow/KySinkRootsAndAlignFirstSegmentUtil.h"
#include "hairgen/KyExtraMobrixHairGenerationModifierIO.h"
#include "hairgen/KyMobrixHairGenerationModifier.h"
#include "hairgen/KySimplifyGuideCurvesAction.h"
#include "kycore/script/KyTClassFactory.h"
#include "model/KyExtraMobrixModifierIO.h"
#include "model/KyExtraMobrixSettingsProviderIO.h"
#include "model/KyMobrixModifier.h"
#include "model/KyMobrixModifierWeightNode.h"
#include "model/KyMobrixSettingsProvider.h"
#include "model/KyMobrixWindNode.h"
#include "model/NewNodeActions.h"
#include "model/NodeIO.h"

// The factory kind is chosen at compile time: a T that is or derives from KyRefCountedItem gets
// the ref-counted factory, any other T the plain one. The base must therefore be visible in T's
// full definition, as a forward declaration is not enough.
template <class T>
KyClassFactory* KyMobrixPlugin::createFactory(const char* id)
{
    using Factory =
        std::conditional_t<std::is_base_of_v<KyRefCountedItem, T>, KyTRefCountedClassFactory<T>, KyTClassFactory<T>>;
    // The plugin owns the factory and callers only borrow the raw pointer. It stays valid while
    // m_ownedFactories grows, since only the unique_ptr can move, not the factory it points to.
    // Removing the entry would leave the pointer dangling.
    return m_ownedFactories.emplace_back(std::make_unique<Factory>(KyGuid::fromString(id))).get();
}

// Builds and owns the factory right away but only queues it; addClassFactory is not called here.
template <class T>
void KyMobrixPlugin::defer(const char* id)
{
    m_deferredClassFactories.push_back(createFactory<T>(id));
}

template <class T>
void KyMobrixPlugin::add(const char* id)
{
    addClassFactory(createFactory<T>(id));
}

// The key is bound to the meta objects of both types, so IO and Element must each have a
// staticMetaObject. Only IO gets a factory from this call; Element needs an add of its own.
template <class IO, class Element>
void KyMobrixPlugin::addIO(const char* id, const char* key)
{
    add<IO>(id);
    addIOClassRegistration(key, &IO::staticMetaObject, &Element::staticMetaObject);
}

// Fills m_deferredClassFactories only. A second call would append a second set of factories with
// the same ids.
void KyMobrixPlugin::registerDeferredClasses()
{
    defer<KyAddMobrixModifierHairAction>("C00804C5-C603-4B76-B097-CE2DEF301D71");
    defer<KySinkRootsAndAlignFirstSegmentUtil>("310A0546-311B-45F4-AA82-B4C4C73AEDFD");
    defer<KySinkRootsAndAlignFirstSegmentAction>("D40CED8C-A871-4657-ADB0-98F4518DC001");
    defer<KyMobrixCreateRootAlignedHairMorphAction>("A75241A5-9063-4F05-8F40-D12ECCAC0FA3");
    defer<KySimplifyGuideCurvesAction>("2CA81498-D4E1-45AC-994F-3A6340871822");
    defer<KyMobrixConvertFilamorHairAction>("98FAF55A-0213-481E-84E2-D09E015F2976");
    defer<KyMobrixConvertToFilamorHairAction>("13881EDF-5DD4-4DCB-A184-DAD60A3633CF");
}

// The keys are stored in scene files: never change one.
void KyMobrixPlugin::registerClasses()
{
    add<KyMobrixSettingsProvider>("2CF9B40D-8FDA-4379-8508-FDB575D3EE5B");
    add<KyMobrixEngine>("D0AB339A-7FA6-4DA3-A13B-2183A0A1F540");
    // This call does two things: it adds a factory for the IO type under the id, then binds the
    // key to that type and KyMobrixSettingsProvider. The other addIO calls below likewise come
    // after the add of their element.
    addIO<KyExtraMobrixSettingsProviderIO, KyMobrixSettingsProvider>("B6B09497-6412-4BDB-909D-7B4C0F18472F",
                                                                     "lumora/simulation_settings/dynamic_simulation");
    add<KyMobrixModifier>("33D32F47-2D6C-4C5A-B554-B2841450030D");
    addIO<KyExtraMobrixModifierIO, KyMobrixModifier>("E1081DE8-E809-4898-81E0-E1D93A2463A3",
                                                     "lumora/modifier/dynamic_simulation");
    add<KyMobrixHairGenerationModifier>("E1911B6F-2382-47D5-A282-75EDA39454E9");
    addIO<KyExtraMobrixHairGenerationModifierIO, KyMobrixHairGenerationModifier>(
        "AAC651AA-1526-4BBE-9ED5-9E9BE8062BBE", "lumora/modifier/dynamic_generate_hair");
    add<KyMobrixHairFollowModifier>("BEE6DF8D-46D5-4A0F-9920-97F9C505D215");
    addIO<KyExtraMobrixHairFollowModifierIO, KyMobrixHairFollowModifier>("1F3C51DE-C2B7-4B70-8A91-4C22CE3AF6F2",
                                                                         "lumora/modifier/dynamic_hair_follow");
    add<KyNewMobrixWindNodeAction>("4722B8D6-BEF1-473C-8116-6AD9B536018E");
    add<KyMobrixWindNode>("5653DF13-3717-46D9-9AB8-9A9BA69730F6");
    addIO<KyMobrixWindNodeIO, KyMobrixWindNode>("723055FB-8AE4-4E65-9BFE-FADC0C1CE3CA",
                                                "lumora/node/dynamic_simulation_wind_node");
    add<KyNewMobrixModifierWeightNodeAction>("1B2A2F47-EF56-44DD-B517-9FB095BE87DE");
    add<KyMobrixModifierWeightNode>("4346A776-0964-476C-8BA5-26A96A764DBB");
    addIO<KyExtraMobrixModifierWeightNodeIO, KyMobrixModifierWeightNode>("5F0C949B-E48C-4DA5-A35E-A1FE36CA0C47",
                                                                         "lumora/node/dynamic_simulation_weight_node");
    // The actions from here on are added by id alone, with no key bound to them.
    add<KyAddMobrixModifierStaticSurfaceAction>("830E0089-D8B2-4CBA-A8BD-379E7059A496");
    add<KyAddMobrixModifierDynamicSurfaceAction>("4474F724-3F7D-4511-8BA4-27A3AB00AE38");
    add<KyAddMobrixModifierDynamicSurfaceAddOnAction>("3FB36226-7E73-4D9B-A54A-9E3F07580202");
    add<KyRemoveMobrixModifierAction>("10A7ABFB-0041-4B04-9202-C8D2A82BD623");
    add<KyClearMobrixSimAllAction>("9155F8CA-B0AB-499E-8127-16F78A01A9E4");
    add<KyClearMobrixSimNonFrozenAllAction>("9FFA684B-361B-435C-B62C-9CA4E071D18D");
    add<KyClearMobrixSimOnSelectedAction>("AFF6E757-22A2-45D9-8989-ED69E0DE1149");
    add<KyClearMobrixSimOnNonFrozenSelectedAction>("45B9BAB2-6D12-4043-9FAB-52E31C278B45");
    add<KyMobrixSurfaceAdjusterAction>("696F8375-1BCD-4F9E-910B-B6718DC25933");
    add<KySelectMobrixStartingCollisionVerticesAction>("84572082-6C40-4D82-B199-EE5C80085F30");
}
