#pragma once

#include "kycore/base/KyRefCountedItem.h"
#include "kycore/base/KyTypes.h"
#include "kycore/io/IKyJsonIO.h"
#include "kycore/io/KyAssetJsonItem.h"

#include <QObject>

class KyModifier;
class KyNode;
class KyObject;
class KySimulationSettingsProvider;

/// Saves and loads what an element of a plug-in class holds besides its properties. Each element gets an IO object of
/// its own, and any result but 0 fails the save or the load.
///
/// Saving writes two blocks, the definition and the instance. Loading asks for a reader for each, in that order; then
/// has the element made, sets its properties and calls `applyRead`. Once the whole scene stands, `resolveInstance` and
/// `finalizeInstance` follow.
class KyAssetExtraObjectIO : public QObject, public KyRefCountedItem
{
    Q_OBJECT

public:
    /// Both write members into an object that is already open.
    virtual KyError writeDefinition(QObject* element, IKyJsonIO* io) const = 0;
    virtual KyError writeInstance(QObject* element, IKyJsonIO* io) const = 0;

    /// Null skips the block.
    virtual KyAssetJsonObject* createReader(KyAssetJsonItem* parent) = 0;
    virtual KyError applyRead(QObject* element) = 0;

    virtual KyError resolveInstance(QObject* element);
    virtual KyError finalizeInstance(QObject* element);
    /// False leaves the element out of the file.
    virtual bool shouldWrite(QObject* element) const;
};

class KyExtraModifierIO : public KyAssetExtraObjectIO
{
    Q_OBJECT

public:
    /// Makes the modifier and adds it to the object's stack; null when that fails.
    virtual KyModifier* createInstance(const QString& name, KyObject* object) = 0;
};

class KyExtraNodeIO : public KyAssetExtraObjectIO
{
    Q_OBJECT

public:
    /// Makes a node that is not yet in the scene; the caller owns it.
    virtual KyNode* createInstance() = 0;
};

class KyExtraSimulationSettingsProviderIO : public KyAssetExtraObjectIO
{
    Q_OBJECT

public:
    /// True for an element that `createProvider` could not bring back.
    virtual bool isForeignElement(QObject* element) const = 0;
    virtual KyTSharedPointer<KySimulationSettingsProvider> createProvider(const QString& name) = 0;
};
