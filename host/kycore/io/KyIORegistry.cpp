/*
 * Keeps the registrations by key, with one lookup from an element to its key and another from a
 * key to a new IO object.
 */
#include "kycore/io/KyIORegistry.h"

#include "kycore/script/KyClassFactory.h"

#include <map>

namespace {

std::map<QString, KyIOClassRegistration> registrations;

} // namespace

void KyIORegistry::add(const KyIOClassRegistration& registration)
{
    registrations[registration.key] = registration;
}

QString KyIORegistry::findKey(const QObject& element)
{
    // Classes form the outer loop, so the nearest one wins whatever its key; key order decides
    // only between registrations of the same class.
    for (const QMetaObject* type = element.metaObject(); type; type = type->superClass())
        for (const auto& [key, registration] : registrations)
            if (registration.elementClass == type)
                return key;
    return {};
}

KyAssetExtraObjectIOPtr KyIORegistry::createIO(const QString& key)
{
    const auto found = registrations.find(key);
    if (found == registrations.end())
        return nullptr;
    return kyCreateInstance<KyAssetExtraObjectIO>(found->second.ioClass->className());
}
