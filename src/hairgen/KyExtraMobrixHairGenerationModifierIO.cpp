/*
 * Writes and reads the one flag that a hair generation modifier needs to be created again. On
 * reading, createReader hands out a JSON reader that stores the flag in this object, and
 * createInstance then constructs the modifier from it. The flag has to be known by then, because a
 * modifier cannot change it after construction.
 */
#include "hairgen/KyExtraMobrixHairGenerationModifierIO.h"

#include "hairgen/KyMobrixHairGenerationModifier.h"
#include "kycore/io/IKyJsonIO.h"
#include "kycore/io/KyAssetJsonItem.h"
#include "kycore/scene/KyObject.h"
#include "model/ModifierInstance.h"

namespace {

constexpr char generatesForRenderKey[] = "generates_for_render";

class KyAssetExtraMobrixHairGenerationModifierIO : public KyAssetJsonObject
{
public:
    // Keeps a reference to the caller's flag, so the reader must not be used after the object that
    // owns the flag is gone.
    KyAssetExtraMobrixHairGenerationModifierIO(KyAssetFile& file, bool& generatesForRender)
        : KyAssetJsonObject(file), m_generatesForRender(generatesForRender)
    {}

    using KyAssetJsonObject::addMember;
    bool addMember(const QString& name, bool value) override
    {
        // Members of another name go to the base class, which decides what becomes of them.
        if (name != generatesForRenderKey)
            return KyAssetJsonObject::addMember(name, value);
        m_generatesForRender = value;
        return true;
    }
    QString expectedMember(const QString& name) const override
    {
        return name == generatesForRenderKey ? "true or false" : QString();
    }

private:
    bool& m_generatesForRender;
};

} // namespace

KyError KyExtraMobrixHairGenerationModifierIO::writeDefinition(QObject* element, IKyJsonIO* io) const
{
    const auto* modifier = qobject_cast<const KyMobrixHairGenerationModifier*>(element);
    if (!modifier)
        return KY_ILLEGAL_ARGUMENT_ERROR;
    io->addMember(generatesForRenderKey, modifier->getGeneratesForRender());
    return KY_NO_ERROR;
}

KyError KyExtraMobrixHairGenerationModifierIO::writeInstance(QObject*, IKyJsonIO*) const
{
    return KY_NO_ERROR;
}

KyAssetJsonObject* KyExtraMobrixHairGenerationModifierIO::createReader(KyAssetJsonItem* parent)
{
    return new KyAssetExtraMobrixHairGenerationModifierIO(parent->getFile(), m_generatesForRender);
}

KyError KyExtraMobrixHairGenerationModifierIO::applyRead(QObject* element)
{
    // There is nothing left to set on an existing modifier, so this just checks its type.
    return qobject_cast<KyMobrixHairGenerationModifier*>(element) ? KY_NO_ERROR : KY_ILLEGAL_ARGUMENT_ERROR;
}

KyModifier* KyExtraMobrixHairGenerationModifierIO::createInstance(const QString& name, KyObject* object)
{
    return addReadModifier(std::make_unique<KyMobrixHairGenerationModifier>(m_generatesForRender), name, object);
}
