/*
 * Keeps one process-wide atomic flag, so neither function needs a lock.
 */
#include "kycore/base/KyThreading.h"

#include <atomic>

namespace {
std::atomic<bool> multiThreading{true};
}

bool kyIsMultiThreadingEnabled()
{
    return multiThreading;
}

void kySetMultiThreadingEnabled(bool enabled)
{
    multiThreading = enabled;
}
