/*
 * Defines the abstract base's destructor, which adds no cleanup of its own.
 */
#include "model/KyMobrixHairGeneratorBase.h"

KyMobrixHairGeneratorBase::~KyMobrixHairGeneratorBase() = default;
