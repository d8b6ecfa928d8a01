#pragma once

#include "kycore/scene/KySimulationSettingsProvider.h"
#include "model/SurfaceSettingList.h"

#include <QStringList>

#include <array>
#include <memory>
#include <utility>

class KyBoolProperty;
class KyEnumProperty;
class KyFloatProperty;
class KyIntProperty;
class KyMobrixHairGeneratorBase;
class KyMobrixModifier;
class KyNumericProperty;
class KyObject;
class KyProperty;
class KyStringProperty;
class KyTexture;
class KyTextureModifier;
struct KyMobrixSettingsProviderData;

// clang-format off
#define KY_DECLARE_VALUE_SLOTS(Stem, Value, Kind)                   \
    Ky##Kind##Property* get##Stem##Control() const;                 \
    Value get##Stem() const;                                        \
    void set##Stem(Value value);
#define KY_DECLARE_MAP_SLOTS(Stem, Value, Kind)                     \
    KY_DECLARE_VALUE_SLOTS(Stem, Value, Kind)                       \
    KyTexture* get##Stem##Map() const;                              \
    void set##Stem##Map(KyTexture* map);
// "Modifer" is how scripts spell it.
#define KY_DECLARE_TEXTURE_SLOTS(Stem, Value, Kind)                 \
    KY_DECLARE_MAP_SLOTS(Stem, Value, Kind)                         \
    KyTextureModifier* get##Stem##TextureModifer() const;           \
    void set##Stem##TextureModifer(KyTextureModifier* modifier);    \
    int get##Stem##TextureModiferFlags() const;
#define KY_DECLARE_HAIR_SLOTS(Set, Name, Value, Kind, Slots) KY_DECLARE_##Slots##_SLOTS(Set##Name, Value, Kind)
// clang-format on

/// The simulation and hair generation settings of one surface (material group) of a shape.
///
/// Every setting of SurfaceSettingList.h has the slots `get<Stem>Control`, `get<Stem>` and `set<Stem>`, as in
/// `getFriction` or `setPreSimHairSeed`; limits, undo and change signals are the property's. The provider also follows
/// the modifiers of its node, to show only the settings that apply and to tell the hair generators of changes.
class KyMobrixSettingsProvider : public KySimulationSettingsProvider
{
    Q_OBJECT

public:
    enum HairGenerationMode : int { RootRadius, TargetSurfaces };
    Q_ENUM(HairGenerationMode)

    enum HairInterpolationMode : int { LatticeLinear, LatticeSmooth };
    Q_ENUM(HairInterpolationMode)

    enum HairScraggleMode : int {
        ScraggleNone,
        ScraggleClumpCurves1,
        ScraggleClumpCurves2,
        ScraggleBeforeClump1,
        ScraggleBeforeClump2,
        ScraggleBeforeFrizz
    };
    Q_ENUM(HairScraggleMode)

    /// What a surface of a volume object is. Scripts pass it as a plain number.
    enum SimulationType : int { Surface, DynamicVolume, StaticVolume };

    KyMobrixSettingsProvider();
    ~KyMobrixSettingsProvider() override;

    /// The property of a setting, for code that treats many settings, or both hair sets, alike. Never null.
    KyProperty* getControl(BaseSetting setting) const;
    KyNumericProperty* getControl(HairSettingSet set, HairSetting setting) const;

    /// The stiffnesses whose lower bound a hair surface lowers to 0, since a strand may do without those constraints.
    std::array<KyFloatProperty*, 3> getHairWidenedStiffnesses() const;
    /// Those of `getHairWidenedStiffnesses` may be read down to 0.
    std::pair<double, double> widestReadRange(const KyProperty& property) const override;

public slots:
    // clang-format off
    KY_BASE_SETTINGS(KY_DECLARE_VALUE_SLOTS)
    KY_HAIR_SETTINGS(KY_DECLARE_HAIR_SLOTS, PreSim, PreSim)
    KY_HAIR_SETTINGS(KY_DECLARE_HAIR_SLOTS, PreRender, AdditionalPreRender)

    /// The growth groups split at every comma; the parts are not trimmed, and empty ones stay.
    QStringList getSurfaceGrowthGroupsList() const;
    void setSurfaceGrowthGroupsList(const QStringList& groups);
    // clang-format on

signals:
    void hairGrowthGroupIDChanged();
    void hairGenerationValuesChanged();
    void renderHairGenerationValuesChanged();

protected:
    KyMobrixSettingsProvider(const KySimulationSettingsProvider* source, KyElementDuplicateContext* context);

protected slots:
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;
    void mergeElement(const KyElement* mergeElem, KyElementDuplicateContext* context) override;

private slots:
    void updatePropertyVisibility();
    void findMobrixModifier();
    void handleModifierRemoved();
    void handleHairGeneratorModifierRemoved();
    void handleRenderHairGeneratorModifierRemoved();
    void handlePropertyChangesOtherPropertyVisibility();

private:
    void createBaseProperties(const KyMobrixSettingsProvider* source, KyElementDuplicateContext* context);
    void connectProperty(KyProperty* property, unsigned effects);
    void followModifiersOf(const KyObject& object);
    void followModifier(KyMobrixModifier* modifier);
    void followHairGenerator(HairSettingSet set, KyMobrixHairGeneratorBase* generator);
    void followModifierStack(KyObject* object);
    void forgetModifiers();

    std::unique_ptr<KyMobrixSettingsProviderData> m_data;
};

#undef KY_DECLARE_VALUE_SLOTS
#undef KY_DECLARE_MAP_SLOTS
#undef KY_DECLARE_TEXTURE_SLOTS
#undef KY_DECLARE_HAIR_SLOTS
