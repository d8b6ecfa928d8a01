/*
 * Drives a set of properties from one shared transition value. Each added property gets a child
 * controller, which stands for one entry of m_components; setTransition changes the factor and
 * signals, and the children pass that signal on.
 */
#include "model/KyFromMemorizedController.h"

#include "kycore/properties/KyFloatProperty.h"

#include <cmath>

KyFromMemorizedController::KyFromMemorizedController() = default;

KyFromMemorizedController::~KyFromMemorizedController()
{
    // The pointer is null when a child has already been deleted, and a child without an owner has
    // nothing to be removed from.
    for (const Component& component : m_components) {
        if (component.controller && component.controller->getOwner())
            component.controller->getOwner()->removeController(component.controller);
    }
}

double KyFromMemorizedController::getValue(int component) const
{
    // The index is not checked and must be below getNumControls(). With base 10, delta 5 and a
    // transition of 0.5 the result is 12.5.
    const Component& one = m_components[size_t(component)];
    return one.base + one.delta * m_transition;
}

QString KyFromMemorizedController::description() const
{
    return tr("From Memorized Controller");
}

int KyFromMemorizedController::getNumControls() const
{
    return int(m_components.size());
}

void KyFromMemorizedController::setTransition(double t)
{
    if (t == m_transition)
        return;
    m_transition = t;
    emit currentValueChanged();
}

void KyFromMemorizedController::addControl(KyNumericProperty* property, double delta, double base)
{
    // The count before the push is the index of the new entry, so the child is made first.
    auto* child = new KyChildComponentController(this, getNumControls());
    connect(this, &KyMultiController::currentValueChanged, child, &KyComponentController::currentValueChanged);
    // Stored before the insertion, so that a value asked for during it finds its entry.
    m_components.push_back({child, base, delta});
    property->insertController(child, -1);
}

void KyFromMemorizedController::addControlIfChanged(KyFloatProperty* property, KyTime time)
{
    constexpr float smallestChange = 1e-5f;
    const float base = float(property->getDefaultValue());
    const float delta = float(property->getValue(time)) - base;
    if (std::abs(delta) > smallestChange)
        addControl(property, delta, base);
}

KyChildComponentController::KyChildComponentController(KyFromMemorizedController* parent, int component)
    : KyComponentController(parent, component)
{
    setName("Override Control");
}

KyFromMemorizedController* KyChildComponentController::getParentController() const
{
    return static_cast<KyFromMemorizedController*>(getMultiController());
}
