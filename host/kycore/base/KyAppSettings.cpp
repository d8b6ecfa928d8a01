/*
 * Reads the user's settings from an INI file, inside the one group that the constructor opens and
 * leaves open.
 */
#include "kycore/base/KyAppSettings.h"

KyAppSettings::KyAppSettings(const QString& group)
    : m_settings(QSettings::IniFormat, QSettings::UserScope, "kyhost", "kyhost")
{
    m_settings.beginGroup(group);
}

QString KyAppSettings::getStringValue(const QString& key, const QString& fallback) const
{
    return m_settings.value(key, fallback).toString();
}

int KyAppSettings::getIntValue(const QString& key, int fallback) const
{
    // A missing key or text that is no number gives the fallback, while a stored 0 is returned as
    // 0.
    bool isNumber = false;
    const int value = m_settings.value(key).toInt(&isNumber);
    return isNumber ? value : fallback;
}

bool KyAppSettings::getBoolValue(const QString& key, bool fallback) const
{
    return m_settings.value(key, fallback).toBool();
}
