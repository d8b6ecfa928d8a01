#pragma once

#include "model/KyMobrixAction.h"

class KyMobrixHairGenerationModifier;

/// Replaces the guides of the selected hair by one guide at each vertex of the surface that it grows on.
class KySimplifyGuideCurvesAction : public KyMobrixAction
{
    Q_OBJECT
    Q_PROPERTY(QStringList defaultMenus READ getDefaultMenuPaths)

public:
    KySimplifyGuideCurvesAction();

public slots:
    void executeAction() override;
    void warnSelection();

private:
    bool canSimplify(const KyNode& node, const KyMobrixHairGenerationModifier* generator);
};
