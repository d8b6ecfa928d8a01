#pragma once

#include "kycore/base/KyBase.h"

#include <QVariantMap>

/// Values by name.
class KySettings
{
public:
    bool getBoolValue(const QString& key, bool fallback = false) const { return values.value(key, fallback).toBool(); }
    void setBoolValue(const QString& key, bool value) { values.insert(key, value); }
    QString getStringValue(const QString& key, const QString& fallback = {}) const
    {
        return values.value(key, fallback).toString();
    }
    void setStringValue(const QString& key, const QString& value) { values.insert(key, value); }

    QVariantMap values;
};

/// Named settings that ride on an element.
class KySimpleElementData : public KyBase
{
    Q_OBJECT

public:
    /// Only a persistent item is saved with the scene.
    KySimpleElementData(const QString& name, bool persistent);

    KySettings* getSettings() { return &m_settings; }
    const KySettings* getSettings() const { return &m_settings; }
    bool isPersistent() const { return m_persistent; }

private:
    KySettings m_settings;
    bool m_persistent;
};
