#pragma once

#include "common/Log.h"

/// The source that every log line of the hair simulation names, whichever of its files writes it.
inline constexpr char hairLogSource[] = "kydynamicsstrandmgr";

#define KY_HAIR_LOG(message) logMessage(hairLogSource, __LINE__, message)
