#pragma once

#include "kycore/properties/KyNumericProperty.h"

#include <QStringList>

/// Holds an int. The enum, bool and pair properties below count as this class too.
class KyIntProperty : public KyNumericProperty
{
    Q_OBJECT

public:
    KyIntProperty(const QString& name, bool animatable, bool userProperty, int defaultValue = 0);

    KyProperty* duplicate() const override;

public slots:
    int getValue() const { return static_cast<int>(getDoubleValue()); }
    int getValue(KyTime time) const { return static_cast<int>(getDoubleValue(time)); }
    void setValue(int value);
    void setValue(KyTime time, int value);

protected:
    double quantize(double value) const override;
};

class KyBoolProperty : public KyIntProperty
{
    Q_OBJECT

public:
    KyBoolProperty(const QString& name, bool animatable, bool userProperty, bool defaultValue = false);

    KyProperty* duplicate() const override;

public slots:
    bool getBoolValue() const { return getValue() != 0; }
    void setBoolValue(bool value) { setValue(value ? 1 : 0); }
};

/// An int with texts for some of its values. It stores any int, also one without an item.
class KyEnumProperty : public KyIntProperty
{
    Q_OBJECT

public:
    KyEnumProperty(const QString& name, bool animatable, bool userProperty);

    KyProperty* duplicate() const override;
    void copyFrom(const KyProperty* source) override;
    const QList<int>& getItemValues() const { return m_itemValues; }

public slots:
    /// Returns the item's index.
    int addItem(const QString& text, int value);
    int getNumItems() const { return m_itemTexts.size(); }
    QString getItem(int index) const { return m_itemTexts.value(index); }
    int getItemValue(int index) const { return m_itemValues.value(index); }
    /// Empty when the value has no item.
    QString getStringValue() const { return getItem(m_itemValues.indexOf(getValue())); }

private:
    QStringList m_itemTexts;
    QList<int> m_itemValues;
};

/// A pair of ints, which cannot be keyed. Read as a number it gives the first.
class KyInt2Property : public KyIntProperty
{
    Q_OBJECT

public:
    KyInt2Property(const QString& name, bool animatable, bool userProperty, const KyInt2& defaultValue = {});

    KyProperty* duplicate() const override;

public slots:
    KyInt2 getInt2Value() const { return {getValue(), m_second}; }
    void setInt2Value(const KyInt2& value);
    KyInt2 getDefaultInt2Value() const { return {static_cast<int>(getDefaultValue()), m_defaultSecond}; }
    void deleteAllKeys() override;

protected:
    void makeValueDefault() override;
    void copyValueFrom(const KyProperty* source) override;

private:
    /// Runs a change of both numbers as one: one undo item, one signal.
    template <class Change>
    void changePair(const Change& apply);

    int m_second;
    int m_defaultSecond;
};
