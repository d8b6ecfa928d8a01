/*
 * Keeps a QSettings open in one group, so getters and setters take keys relative to it and getters
 * fall back when a key is missing.
 */
#pragma once

#include <QSettings>

/// One group of the user's settings, which outlive the process.
class KyAppSettings
{
public:
    explicit KyAppSettings(const QString& group);

    QString getStringValue(const QString& key, const QString& fallback = {}) const;
    int getIntValue(const QString& key, int fallback = 0) const;
    bool getBoolValue(const QString& key, bool fallback = false) const;

    void setStringValue(const QString& key, const QString& value) { m_settings.setValue(key, value); }
    void setIntValue(const QString& key, int value) { m_settings.setValue(key, value); }
    void setBoolValue(const QString& key, bool value) { m_settings.setValue(key, value); }
    // Afterwards the getters return their fallback for this key again.
    void removeValue(const QString& key) { m_settings.remove(key); }

private:
    QSettings m_settings;
};
