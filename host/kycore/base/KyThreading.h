#pragma once

/// The application's switch for parallel loops, on at first. Safe to call from any thread.
bool kyIsMultiThreadingEnabled();
void kySetMultiThreadingEnabled(bool enabled);
