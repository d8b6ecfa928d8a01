/*
 * Computes what a numeric property reads from another property or from a shared supplier of
 * values. A link enters itself in its source's list and passes the source's change signal on as
 * its own.
 */
#include "kycore/properties/KyController.h"

#include "kycore/properties/KyNumericProperty.h"

KyERCLink::KyERCLink(Type type, KyNumericProperty* source, double scalar)
    : m_type(type), m_source(source), m_scalar(scalar)
{
    if (!source)
        return;
    source->m_slaveControllers.append(this);
    connect(source, &KyProperty::currentValueChanged, this, &KyController::currentValueChanged);
}

KyERCLink::~KyERCLink()
{
    // `m_source` turns null if the source is destroyed first, so its list is touched only while it
    // exists.
    if (m_source)
        m_source->m_slaveControllers.removeOne(this);
}

KyNumericProperty* KyERCLink::getSource() const
{
    return m_source;
}

double KyERCLink::apply(double value, KyTime time) const
{
    if (!m_source)
        return value;
    const double source = m_source->getDoubleValue(time);
    switch (m_type) {
    // With value 2, source 3 and scalar 0.5 this gives 3.5, `Multiply` 6 and `Subtract` -1; only
    // this case uses the scalar.
    case DeltaAdd: return value + source * m_scalar;
    case Multiply: return value * source;
    case Subtract: return value - source;
    }
    return value;
}

KyComponentController::KyComponentController(KyMultiController* multi, int component)
    : m_multi(multi), m_component(component)
{}

double KyComponentController::apply(double value, KyTime) const
{
    return m_multi ? m_multi->getValue(m_component) : value;
}
