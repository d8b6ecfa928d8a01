/*
 * Declares a numeric property that is read and set in doubles but keeps to what a float can hold.
 */
#pragma once

#include "kycore/properties/KyNumericProperty.h"

/// Holds single precision.
class KyFloatProperty : public KyNumericProperty
{
    Q_OBJECT

public:
    KyFloatProperty(const QString& name, bool animatable, bool userProperty, float defaultValue = 0);

    KyProperty* duplicate() const override;

public slots:
    double getValue() const { return getDoubleValue(); }
    double getValue(KyTime time) const { return getDoubleValue(time); }
    void setValue(double value);
    void setValue(KyTime time, double value);

protected:
    // Gives the float nearest to the value, so 0.1 becomes about 0.1000000015.
    double quantize(double value) const override;
};
