#pragma once

#include "kycore/scene/KyModifier.h"

/// A hair generation modifier as the settings providers of its shape see it. They look for one in each of the two hair
/// sections of the modifier stack (SceneConstants.h) and connect their change signals to it.
class KyMobrixHairGeneratorBase : public KyMeshModifier
{
    Q_OBJECT

public:
    ~KyMobrixHairGeneratorBase() override;

    virtual void handleHairGenerationSettingsChanged() = 0;
    virtual void handleHairGrowthGroupIDChanged() = 0;

protected:
    using KyMeshModifier::KyMeshModifier;
};
