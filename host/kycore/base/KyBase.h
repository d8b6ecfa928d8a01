#pragma once

#include "kycore/base/KyJobGuard.h"
#include "kycore/base/KyTypes.h"

#include <QObject>

/// Root of every named, scriptable class.
class KyBase : public KyJobGuarded<QObject>
{
    Q_OBJECT

public:
    explicit KyBase(const QString& name = {});

public slots:
    QString getName() const { return objectName(); }
    virtual void setName(const QString& name);
    QString className() const;
    bool inherits(const QString& className) const;
};
