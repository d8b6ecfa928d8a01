#pragma once

#include "kycore/base/KyTypes.h"

#include <QStringList>

#include <optional>
#include <vector>

class KyElement;
class KyElementDuplicateContext;
class KyProperty;

/// One row of a table of properties: all that is needed to make one.
///
///     PropertySpec::real("Friction", 0.4f).clamped(0.001f, 0.999f).in("Simulation/Surface")
class PropertySpec
{
public:
    static PropertySpec boolean(const QString& name, bool defaultValue);
    static PropertySpec integer(const QString& name, int defaultValue);
    static PropertySpec integerPair(const QString& name, KyInt2 defaultValue);
    static PropertySpec real(const QString& name, float defaultValue);
    /// The items stand for 0, 1, 2 and so on.
    static PropertySpec choice(const QString& name, std::vector<const char*> items, int defaultValue = 0);
    static PropertySpec text(const QString& name);

    /// The group path.
    PropertySpec& in(const QString& path);
    /// A label other than the name. The arguments fill its "%1" and "%2" after translation.
    PropertySpec& labelled(const char* label, const QStringList& arguments = {});
    /// The span of the slider; other values can still be typed in.
    PropertySpec& range(float min, float max);
    PropertySpec& clamped(float min, float max);
    PropertySpec& sensitivity(float step);
    PropertySpec& percent() { return set(m_percent); }
    PropertySpec& hidden() { return set(m_hidden); }
    PropertySpec& animatable() { return set(m_animatable); }
    PropertySpec& mappable() { return set(m_mappable); }
    PropertySpec& mustHaveMap() { return set(m_mustHaveMap).mappable(); }
    PropertySpec& textureControls() { return set(m_textureControls); }

    /// Adds the property to `owner`, whose class translates the texts. Its attributes become its definition.
    KyProperty* create(KyElement& owner) const;

    /// For a constructor that also serves duplication: copies `source` when there is one, and creates otherwise.
    KyProperty* createOrCopy(KyElement& owner, const KyProperty* source, KyElementDuplicateContext* context) const;

private:
    enum class Type { Bool, Int, Int2, Float, Enum, String };

    struct Range {
        float min;
        float max;
        bool isClamped;
    };

    PropertySpec(Type type, const QString& name, double defaultValue);

    PropertySpec& set(bool& flag);
    KyProperty* construct(const KyElement& owner) const;
    template <class Property, class Value>
    Property* constructNumber() const;

    Type m_type;
    QString m_name;
    QString m_path;
    QByteArray m_label;
    QStringList m_labelArguments;
    double m_default;
    KyInt2 m_defaultPair;
    std::vector<const char*> m_items;
    std::optional<Range> m_range;
    std::optional<float> m_sensitivity;
    bool m_percent = false;
    bool m_hidden = false;
    bool m_animatable = false;
    bool m_mappable = false;
    bool m_mustHaveMap = false;
    bool m_textureControls = false;
};

/// Gives `owner` a duplicate of another element's property, as private as that one and in the same group, and tells the
/// context, if there is one, of the pair.
KyProperty* duplicateProperty(KyElement& owner, const KyProperty& source, KyElementDuplicateContext* context);

/// Makes the properties of a table, in its order: as copies of `sources`, which the same table made, when that is
/// given.
std::vector<KyProperty*> createProperties(KyElement& owner, const std::vector<PropertySpec>& table,
                                          const std::vector<KyProperty*>* sources, KyElementDuplicateContext* context);
