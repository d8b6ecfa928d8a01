/*
 * Lets the host write a follow modifier and create it again: writing only checks the type or
 * reports success, the reader is a null object that takes nothing in, and createInstance hands a
 * default-constructed modifier to the host under its name.
 */
#include "hairfollow/KyExtraMobrixHairFollowModifierIO.h"

#include "hairfollow/KyMobrixHairFollowModifier.h"
#include "kycore/scene/KyObject.h"
#include "model/ModifierInstance.h"

namespace {

KyError checkClass(QObject* element)
{
    // A null element fails the cast as well and is reported as an illegal argument.
    return qobject_cast<KyMobrixHairFollowModifier*>(element) ? KY_NO_ERROR : KY_ILLEGAL_ARGUMENT_ERROR;
}

} // namespace

KyError KyExtraMobrixHairFollowModifierIO::writeDefinition(QObject* element, IKyJsonIO*) const
{
    return checkClass(element);
}

KyError KyExtraMobrixHairFollowModifierIO::writeInstance(QObject*, IKyJsonIO*) const
{
    return KY_NO_ERROR;
}

KyAssetJsonObject* KyExtraMobrixHairFollowModifierIO::createReader(KyAssetJsonItem* parent)
{
    return new KyAssetJsonNullObject(parent->getFile());
}

KyError KyExtraMobrixHairFollowModifierIO::applyRead(QObject* element)
{
    return checkClass(element);
}

KyModifier* KyExtraMobrixHairFollowModifierIO::createInstance(const QString& name, KyObject* object)
{
    return addReadModifier(std::make_unique<KyMobrixHairFollowModifier>(), name, object);
}
