/*
 * Declares a text property that is never animatable and keeps a default beside its value.
 */
#pragma once

#include "kycore/properties/KyProperty.h"

/// Holds a text, empty at first.
class KyStringProperty : public KyProperty
{
    Q_OBJECT

public:
    KyStringProperty(const QString& name, bool userProperty);

    KyProperty* duplicate() const override;

public slots:
    QString getValue() const { return m_value; }
    void setValue(const QString& value);
    QString getDefaultValue() const { return m_defaultValue; }
    // With no keys to delete, this returns to the default, and does so through setValue(), so it
    // records undo and signals only if the text differs.
    void deleteAllKeys() override { setValue(m_defaultValue); }

protected:
    void makeValueDefault() override { m_defaultValue = m_value; }
    void copyValueFrom(const KyProperty* source) override;

private:
    QString m_value;
    QString m_defaultValue;
};
