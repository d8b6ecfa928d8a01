/*
 * Passes the name to KyBase and keeps the persistent flag.
 */
#include "kycore/properties/KySimpleElementData.h"

KySimpleElementData::KySimpleElementData(const QString& name, bool persistent) : KyBase(name), m_persistent(persistent)
{}
