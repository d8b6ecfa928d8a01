#pragma once

#include "kycore/base/KyRefCountedItem.h"
#include "kycore/properties/KyElement.h"

/// Base of the elements that hold an engine's settings for one surface of a shape. It may live outside any shape.
class KySimulationSettingsProvider : public KyElement, public KyRefCountedItem
{
    Q_OBJECT

public:
    KySimulationSettingsProvider();
    KySimulationSettingsProvider(const KySimulationSettingsProvider* source, KyElementDuplicateContext* context);

public slots:
    KyShape* getShape() const;

signals:
    /// Sent again, with the same shape twice, whenever that shape arrives on a node.
    void shapeChanged(KyShape* oldShape, KyShape* newShape);
    void settingsChanged();

protected slots:
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;
};

using KySimulationSettingsProviderPtr = KyTSharedPointer<KySimulationSettingsProvider>;
