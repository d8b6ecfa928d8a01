#pragma once

#include "kycore/base/KyBase.h"
#include "kycore/io/KyIORegistry.h"

#include <vector>

class KyClassFactory;

/// The version of this host's interface, which a plug-in reports back from `getSDKVersion`.
constexpr KyVersion KY_SDK_VERSION{4, 22, 0, 0};

/// Marks the two entry points of a plug-in library: `KyVersion getSDKVersion()` and `KyPlugin* getPluginDefinition()`.
#define KY_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

/// What a plug-in library adds to the host. It lives as long as the process, as do its factories.
class KyPlugin : public KyBase
{
    Q_OBJECT

public:
    KyPlugin(const QString& name, QString author, QString description, unsigned short majorNumber,
             unsigned short minorNumber, unsigned short revision, unsigned short build);

    /// Does not take ownership.
    void addClassFactory(KyClassFactory* factory) { m_factories.push_back(factory); }
    void addIOClassRegistration(const QString& key, const QMetaObject* ioClass, const QMetaObject* elementClass);

    const std::vector<KyClassFactory*>& getClassFactories() const { return m_factories; }
    const std::vector<KyIOClassRegistration>& getIOClassRegistrations() const { return m_ioClasses; }
    KyVersion getVersion() const { return m_version; }

    /// Called once the host knows the plug-in's classes, and before the host goes away.
    virtual void startup() {}
    virtual void shutdown() {}

public slots:
    QString getAuthor() const { return m_author; }
    QString getDescription() const { return m_description; }

signals:
    /// The host is about to take the factories: the last moment to add one.
    void classesLoading();

protected:
    void setDescription(const QString& description) { m_description = description; }

private:
    QString m_author;
    QString m_description;
    KyVersion m_version;
    std::vector<KyClassFactory*> m_factories;
    std::vector<KyIOClassRegistration> m_ioClasses;
};
