#pragma once

#include "kycore/io/KyAssetExtraObjectIO.h"

/// Which IO class saves and loads the elements of one class, and the key that names their type in scene files.
struct KyIOClassRegistration {
    QString key;
    const QMetaObject* ioClass;
    const QMetaObject* elementClass;
};

using KyAssetExtraObjectIOPtr = KyTSharedPointer<KyAssetExtraObjectIO>;

/// The IO classes of the plug-ins. Their objects are made by the application's class factories.
namespace KyIORegistry {

/// Replaces an earlier registration of the same key.
void add(const KyIOClassRegistration& registration);

/// The key of the element's class or of its nearest registered base class; empty when there is none.
QString findKey(const QObject& element);

/// A new IO object; null for an unknown key.
KyAssetExtraObjectIOPtr createIO(const QString& key);

} // namespace KyIORegistry
