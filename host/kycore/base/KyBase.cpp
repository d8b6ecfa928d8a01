/*
 * Keeps the name in QObject's objectName and answers class questions from the meta-object, so they
 * refer to the object's actual class.
 */
#include "kycore/base/KyBase.h"

KyBase::KyBase(const QString& name)
{
    if (!name.isEmpty())
        setObjectName(name);
}

void KyBase::setName(const QString& name)
{
    setObjectName(name);
}

QString KyBase::className() const
{
    return metaObject()->className();
}

bool KyBase::inherits(const QString& className) const
{
    return QObject::inherits(className.toLatin1().constData());
}
