#pragma once

#include "kycore/base/KyJobGuard.h"
#include "kycore/base/KyTypes.h"

#include <QObject>
#include <QScriptable>

/// Root of every named, scriptable class. A slot can see the script values it was called with, through QScriptable.
class KyBase : public KyJobGuarded<QObject>, public QScriptable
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
