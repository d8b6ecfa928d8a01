#pragma once

#include "kycore/scene/KyMeshSmoothModifier.h"
#include "model/KyMobrixSettingsProvider.h"

// Subclasses with meta objects of their own, for the checks that must tell a class from those derived from it.

class DerivedSettingsProvider : public KyMobrixSettingsProvider
{
    Q_OBJECT
};

class DerivedMeshSmoothModifier : public KyMeshSmoothModifier
{
    Q_OBJECT
};
