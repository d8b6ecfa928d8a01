/*
 * Holds a plug-in's identity and the input and output classes it offers, for the host to collect.
 */
#include "kycore/script/KyPlugin.h"

KyPlugin::KyPlugin(const QString& name, QString author, QString description, unsigned short majorNumber,
                   unsigned short minorNumber, unsigned short revision, unsigned short build)
    : KyBase(name), m_author(std::move(author)),
      m_description(std::move(description)), m_version{majorNumber, minorNumber, revision, build}
{}

void KyPlugin::addIOClassRegistration(const QString& key, const QMetaObject* ioClass, const QMetaObject* elementClass)
{
    // KyHost reads this list while it loads the plug-in, so registrations must be added before
    // then.
    m_ioClasses.push_back({key, ioClass, elementClass});
}
