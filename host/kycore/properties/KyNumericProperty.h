#pragma once

#include "kycore/base/KyRefCountedItem.h"
#include "kycore/properties/KyProperty.h"

#include <QMetaEnum>
#include <QPointer>

#include <map>
#include <optional>

class QScriptable;
class KyTexture;
class KyTextureModifier;

/// A number that may be keyed over time, driven by controllers and varied over a surface by a map.
///
/// Its own value comes from the keys (linear between them), else from the value that was set, else from the default,
/// and is held within a clamped range. The followed property's value is added, and the controllers apply in order.
class KyNumericProperty : public KyProperty
{
    Q_OBJECT

public:
    using Keys = std::map<KyTime, double>;

    ~KyNumericProperty() override;

    /// The time at which every property is read unless another is given. The scene moves it.
    static KyTime getCurrentTime();
    static void setCurrentTime(KyTime time);

    void copyFrom(const KyProperty* source) override;
    void setAttributes(const KyPropertyAttributes& attributes) override;

    const Keys& getKeys() const { return m_keys; }
    /// The value that was set on a property without keys.
    std::optional<double> getStaticValue() const { return m_staticValue; }

    /// Takes the controller; -1 appends. Refuses one that would make the property depend on itself, and the caller
    /// then still owns it. Records no undo.
    KyError insertController(KyController* controller, int index = -1);
    /// Deletes the controller.
    KyError removeController(KyController* controller);
    /// Whether this is the other property or reads it, however indirectly.
    bool dependsOn(const KyNumericProperty* other) const;

    KyTextureModifier* getTextureModifier() const;
    void setTextureModifier(KyTextureModifier* modifier);

    /// The value to set when a slot of `receiver` that sets this property runs, `given` unless a script called it.
    /// Then it is the number that the script gave, as its author means it: clamped where the property is clamped, and
    /// truncated toward zero for a whole number. A value that is not a finite number, a number beyond what an
    /// unclamped property holds, and one that names no item of an enumeration raise a script error that names the
    /// setting, its range and the value, and give nothing, so that the setting stays as it was. A slot that takes a
    /// C++ enumeration gives it as `values`, whose values count as items too.
    std::optional<double> takeScriptValue(const QScriptable& receiver, double given,
                                          const QMetaEnum& values = QMetaEnum()) const;

public slots:
    double getDoubleValue() const { return getDoubleValue(getCurrentTime()); }
    double getDoubleValue(KyTime time) const;
    /// On a keyed property this sets a key at the current time. A value that is not finite is ignored.
    void setDoubleValue(double value);
    /// Sets a key, or just the value when the property cannot animate.
    void setDoubleValue(KyTime time, double value);
    int getNumKeys() const { return static_cast<int>(m_keys.size()); }
    void deleteAllKeys() override;

    double getDefaultValue() const { return getAttributes().defaultValue; }
    void setDefaultValue(double value);

    double getMin() const { return getAttributes().min; }
    double getMax() const { return getAttributes().max; }
    void setMin(double min) { setMinMax(min, getMax()); }
    void setMax(double max) { setMinMax(getMin(), max); }
    void setMinMax(double min, double max);
    /// The range bounds the value only while it is clamped.
    bool isClamped() const { return getAttributes().clamped; }
    void setIsClamped(bool clamped);

    bool getDisplayAsPercent() const { return getAttributes().displayAsPercent; }
    void setDisplayAsPercent(bool percent) { attributes().displayAsPercent = percent; }
    float getSensitivity() const { return getAttributes().sensitivity; }
    void setSensitivity(float sensitivity) { attributes().sensitivity = sensitivity; }

    bool isMappable() const { return getAttributes().mappable; }
    void setIsMappable(bool mappable) { attributes().mappable = mappable; }
    bool mustHaveMap() const { return getAttributes().mustHaveMap; }
    void setMustHaveMap(bool must) { attributes().mustHaveMap = must; }
    int getTextureModifierFlags() const { return getAttributes().textureModifierFlags; }
    void setTextureModifierFlags(int flags) { attributes().textureModifierFlags = flags; }
    KyTexture* getMapValue() const;
    /// Null clears the map.
    void setMap(KyTexture* texture);
    void setMapFile(const QString& path);

    int getNumControllers() const { return m_controllers.size(); }
    KyController* getController(int index) const { return m_controllers.value(index); }
    /// Drives this property by another through a KyERCLink of that type.
    KyError linkTo(KyNumericProperty* source, int type, double scalar);

    bool canAutoFollow() const { return getAttributes().canAutoFollow; }
    void setCanAutoFollow(bool follow) { attributes().canAutoFollow = follow; }
    KyNumericProperty* getFollowProperty() const { return m_followed; }
    /// Refuses a property that depends on this one; null ends the following.
    KyError setFollowProperty(KyNumericProperty* property);

protected:
    KyNumericProperty(const QString& name, bool animatable, bool userProperty, double defaultValue);

    /// The nearest value that the class can hold.
    virtual double quantize(double value) const = 0;
    void makeValueDefault() override;
    void copyValueFrom(const KyProperty* source) override;

private:
    double bounded(double value) const;
    double ownValue(KyTime time) const;
    /// Runs a change and signals it if the value at the current time or the keys differ afterwards.
    template <class Change>
    void change(const Change& apply);

    Keys m_keys;
    std::optional<double> m_staticValue;
    QList<KyController*> m_controllers;
    QPointer<KyNumericProperty> m_followed;
    QMetaObject::Connection m_followConnection;
    QPointer<KyTexture> m_map;
    KyTSharedPointer<KyTextureModifier> m_textureModifier;
};
