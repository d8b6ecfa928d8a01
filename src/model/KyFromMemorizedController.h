#pragma once

#include "kycore/base/KyTypes.h"
#include "kycore/properties/KyController.h"

#include <QPointer>

#include <vector>

class KyChildComponentController;
class KyFloatProperty;
class KyNumericProperty;

/// Overrides any number of properties with `base + delta * t`, for one transition value t. A run uses it to move bones
/// from their memorized pose (t = 0) into the pose at its start (t = 1). Destroying it releases the properties.
class KyFromMemorizedController : public KyMultiController
{
    Q_OBJECT

public:
    KyFromMemorizedController();
    ~KyFromMemorizedController() override;

    double getValue(int component) const override;
    QString description() const override;

    int getNumControls() const;

    /// Not clamped to 0..1.
    void setTransition(double t);

    void addControl(KyNumericProperty* property, double delta, double base);
    /// Leads the property from its default to its value at `time`, unless the two are all but equal.
    void addControlIfChanged(KyFloatProperty* property, KyTime time);

private:
    struct Component {
        QPointer<KyChildComponentController> controller; ///< Owned by the property it drives.
        double base;
        double delta;
    };

    double m_transition = 0.0;
    std::vector<Component> m_components;
};

/// Applies one component of a KyFromMemorizedController to the property that owns it.
class KyChildComponentController : public KyComponentController
{
    Q_OBJECT

public:
    KyChildComponentController(KyFromMemorizedController* parent, int component);

    /// Null once that controller is gone.
    KyFromMemorizedController* getParentController() const;
};
