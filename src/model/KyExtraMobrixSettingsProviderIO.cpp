/*
 * Recreates settings providers for the host and adds no data of its own to the file. The write
 * methods and applyRead only return a status, and the reader takes in a boolean "is_hair" without
 * keeping its value.
 */
#include "model/KyExtraMobrixSettingsProviderIO.h"

#include "model/KyMobrixSettingsProvider.h"

namespace {

class KyAssetMobrixSettingsProvider : public KyAssetJsonObject
{
public:
    using KyAssetJsonObject::addMember;
    using KyAssetJsonObject::KyAssetJsonObject;

    bool addMember(const QString& name, bool) override { return name == "is_hair"; }
    QString expectedMember(const QString& name) const override
    {
        // Has to name the same member as addMember above; for other names the text is empty.
        return name == "is_hair" ? "true or false" : QString();
    }
};

} // namespace

KyError KyExtraMobrixSettingsProviderIO::writeDefinition(QObject* element, IKyJsonIO*) const
{
    return qobject_cast<KyMobrixSettingsProvider*>(element) ? KY_NO_ERROR : KY_ILLEGAL_ARGUMENT_ERROR;
}

KyError KyExtraMobrixSettingsProviderIO::writeInstance(QObject*, IKyJsonIO*) const
{
    return KY_NO_ERROR;
}

KyAssetJsonObject* KyExtraMobrixSettingsProviderIO::createReader(KyAssetJsonItem* parent)
{
    return new KyAssetMobrixSettingsProvider(parent->getFile());
}

KyError KyExtraMobrixSettingsProviderIO::applyRead(QObject*)
{
    return KY_NO_ERROR;
}

bool KyExtraMobrixSettingsProviderIO::isForeignElement(QObject* element) const
{
    // Compares the exact class, so an object of a derived class counts as foreign, as does null;
    // qobject_cast would let the derived one pass.
    return !element || element->metaObject() != &KyMobrixSettingsProvider::staticMetaObject;
}

KySimulationSettingsProviderPtr KyExtraMobrixSettingsProviderIO::createProvider(const QString& name)
{
    const KySimulationSettingsProviderPtr provider = new KyMobrixSettingsProvider;
    provider->setName(name);
    return provider;
}
