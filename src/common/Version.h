/*
 * Gives the plugin's version as one compile-time constant for its includers.
 */
#pragma once

#include "kycore/base/KyTypes.h"

inline constexpr KyVersion pluginVersion{1, 8, 0, 1};
