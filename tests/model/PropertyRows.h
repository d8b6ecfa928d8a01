#pragma once

#include "kycore/properties/KyIntProperty.h"
#include "kycore/properties/KyNumericProperty.h"
#include "kycore/properties/KyProperty.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <optional>
#include <utility>

/// One row of a settings table, as the element's builder is to make it.
struct PropertyRow {
    QString name;
    QString label;
    const char* className;
    double defaultValue = 0;
    /// None where the builder sets no range, so that the host's own one applies.
    std::optional<std::pair<double, double>> range;
    bool clamped = false;
    bool percent = false;
    bool mappable = false;
    bool mustHaveMap = false;
    int textureModifierFlags = 0;
    bool hidden = false;
    QStringList items;
    QString path;
};

/// Compares every attribute of the property with the row; the definition must hold the same attributes.
inline void expectRow(const KyProperty* property, const PropertyRow& row)
{
    SCOPED_TRACE(row.name.toStdString());
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->getName(), row.name);
    EXPECT_EQ(property->getLabel(), row.label);
    EXPECT_STREQ(property->metaObject()->className(), row.className);
    EXPECT_EQ(property->getPath(), row.path);
    EXPECT_EQ(property->isHidden(), row.hidden);
    EXPECT_FALSE(property->canAnimate());
    EXPECT_FALSE(property->isUserProperty());
    const KyPropertyAttributes& definition = property->getDefinition();
    EXPECT_EQ(definition.label, property->getAttributes().label);
    EXPECT_EQ(definition.hidden, row.hidden);

    const auto* number = qobject_cast<const KyNumericProperty*>(property);
    if (!number) {
        EXPECT_STREQ(row.className, "KyStringProperty");
        return;
    }
    EXPECT_EQ(number->getDefaultValue(), row.defaultValue);
    const KyPropertyAttributes hostOwn;
    const auto [min, max] = row.range.value_or(std::pair(hostOwn.min, hostOwn.max));
    EXPECT_FLOAT_EQ(number->getMin(), min);
    EXPECT_FLOAT_EQ(number->getMax(), max);
    EXPECT_EQ(number->isClamped(), row.clamped);
    EXPECT_EQ(number->getDisplayAsPercent(), row.percent);
    EXPECT_EQ(number->getSensitivity(), hostOwn.sensitivity) << "no row sets a sensitivity other than the host's own";
    EXPECT_EQ(number->isMappable(), row.mappable);
    EXPECT_EQ(number->mustHaveMap(), row.mustHaveMap);
    EXPECT_EQ(number->getTextureModifierFlags(), row.textureModifierFlags);
    EXPECT_FLOAT_EQ(definition.min, min);
    EXPECT_FLOAT_EQ(definition.max, max);
    EXPECT_EQ(definition.clamped, row.clamped);
    EXPECT_EQ(definition.mappable, row.mappable);
    EXPECT_EQ(definition.textureModifierFlags, row.textureModifierFlags);

    const auto* choice = qobject_cast<const KyEnumProperty*>(property);
    EXPECT_EQ(choice != nullptr, !row.items.isEmpty());
    if (!choice)
        return;
    QStringList items;
    for (int item = 0; item < choice->getNumItems(); ++item) {
        items.append(choice->getItem(item));
        EXPECT_EQ(choice->getItemValue(item), item);
    }
    EXPECT_EQ(items, row.items);
}

/// A row as the tables write it: the host class by its short name ("Float", "Int", "Bool", "Enum", "String", "Int2"),
/// an equals sign for a label that is the name, a range as "min to max" or a dash, and the attributes as a
/// comma-separated list of "clamped", "not clamped", "percent", "mappable", "must have map", "sensitivity 1",
/// "flags 23" and "hidden". Float defaults are single precision.
inline PropertyRow tableRow(const QString& name, const QString& label, const QString& type, double defaultValue,
                            const QString& range, const QString& attributes, const QString& path,
                            const QStringList& items = {})
{
    PropertyRow row;
    row.name = name;
    row.label = label == "=" ? name : label;
    static const std::pair<const char*, const char*> classes[] = {
        {"Float", "KyFloatProperty"}, {"Int", "KyIntProperty"},       {"Bool", "KyBoolProperty"},
        {"Enum", "KyEnumProperty"},   {"String", "KyStringProperty"}, {"Int2", "KyInt2Property"},
    };
    row.className = nullptr;
    for (const auto& [shortName, className] : classes) {
        if (type == shortName)
            row.className = className;
    }
    EXPECT_NE(row.className, nullptr) << type.toStdString();
    row.defaultValue = type == "Float" ? double(float(defaultValue)) : defaultValue;
    if (range != "-") {
        const QStringList ends = range.split(" to ");
        EXPECT_EQ(ends.size(), 2) << range.toStdString();
        row.range = std::pair(ends.value(0).toDouble(), ends.value(1).toDouble());
    }
    for (const QString& attribute : attributes.split(", ", Qt::SkipEmptyParts)) {
        if (attribute == "clamped")
            row.clamped = true;
        else if (attribute == "percent")
            row.percent = true;
        else if (attribute == "mappable")
            row.mappable = true;
        else if (attribute == "must have map")
            row.mustHaveMap = true;
        else if (attribute == "flags 23")
            row.textureModifierFlags = 23;
        else if (attribute == "hidden")
            row.hidden = true;
        else
            EXPECT_TRUE(attribute == "not clamped" || attribute == "sensitivity 1") << attribute.toStdString();
    }
    row.items = items;
    row.path = path;
    return row;
}
