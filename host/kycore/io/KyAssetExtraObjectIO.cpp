/*
 * Defaults for IO classes that need no work after loading and leave no element out.
 */
#include "kycore/io/KyAssetExtraObjectIO.h"

KyError KyAssetExtraObjectIO::resolveInstance(QObject*)
{
    return KY_NO_ERROR;
}

KyError KyAssetExtraObjectIO::finalizeInstance(QObject*)
{
    return KY_NO_ERROR;
}

bool KyAssetExtraObjectIO::shouldWrite(QObject*) const
{
    return true;
}
