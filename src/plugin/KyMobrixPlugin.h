#pragma once

#include "kycore/script/KyClassFactory.h"
#include "kycore/script/KyPlugin.h"

#include <memory>
#include <vector>

/// The plug-in as the host sees it. The hair tools join its classes only when the host asks for them.
class KyMobrixPlugin : public KyPlugin
{
    Q_OBJECT

public:
    KyMobrixPlugin();

    /// Makes the plug-in answer `classesLoading`. Further calls do nothing.
    void connectClassesLoading();

private slots:
    void handleClassesLoading();

private:
    /// The tables of ClassRegistration.cpp.
    void registerDeferredClasses();
    void registerClasses();

    template <class T>
    KyClassFactory* createFactory(const char* id);
    template <class T>
    void defer(const char* id);
    template <class T>
    void add(const char* id);
    template <class IO, class Element>
    void addIO(const char* id, const char* key);

    std::vector<std::unique_ptr<KyClassFactory>> m_ownedFactories;
    std::vector<KyClassFactory*> m_deferredClassFactories;
    bool m_classesHandled = false;
    bool m_classesLoadingConnected = false;
};

KY_PLUGIN_EXPORT KyVersion getSDKVersion();
KY_PLUGIN_EXPORT KyPlugin* getPluginDefinition();
