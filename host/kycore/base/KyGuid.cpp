/*
 * Hashes the collected bytes with MD5, whose 16 bytes fill a UUID exactly.
 */
#include "kycore/base/KyGuid.h"

#include <QCryptographicHash>

KyGuid KyDigest::toGuid() const
{
    return KyGuid(QUuid::fromRfc4122(QCryptographicHash::hash(m_data, QCryptographicHash::Md5)));
}
