#pragma once

#include "kycore/base/KyBase.h"

#include <QPointer>

class KyNumericProperty;

/// Changes what the numeric property that owns it reads.
class KyController : public KyBase
{
    Q_OBJECT

public:
    virtual double apply(double value, KyTime time) const = 0;

public slots:
    KyNumericProperty* getOwner() const { return m_owner; }
    /// The property that the controller reads, if any.
    virtual KyNumericProperty* getSource() const { return nullptr; }

signals:
    void currentValueChanged();

private:
    friend class KyNumericProperty;
    KyNumericProperty* m_owner = nullptr;
};

/// Combines its owner's value with that of another property. Without its source it changes nothing.
class KyERCLink : public KyController
{
    Q_OBJECT

public:
    enum Type {
        DeltaAdd = 0, ///< value + source * scalar
        Multiply = 3, ///< value * source
        Subtract = 4, ///< value - source
    };
    Q_ENUM(Type)

    KyERCLink(Type type, KyNumericProperty* source, double scalar = 1);
    ~KyERCLink() override;

    double apply(double value, KyTime time) const override;

public slots:
    KyNumericProperty* getSource() const override;
    int getType() const { return m_type; }
    double getScalar() const { return m_scalar; }

private:
    Type m_type;
    QPointer<KyNumericProperty> m_source;
    double m_scalar;
};

/// Supplies values to many properties at once, each through a KyComponentController.
class KyMultiController : public KyBase
{
    Q_OBJECT

public:
    virtual double getValue(int component) const = 0;
    virtual int getNValues() const { return 0; }
    virtual QString description() const = 0;

signals:
    void currentValueChanged();
};

/// Replaces its owner's value by one component of a multi-controller, for as long as that exists. It is not saved.
class KyComponentController : public KyController
{
    Q_OBJECT

public:
    KyComponentController(KyMultiController* multi, int component);

    double apply(double value, KyTime time) const override;
    KyMultiController* getMultiController() const { return m_multi; }

private:
    QPointer<KyMultiController> m_multi;
    int m_component;
};
