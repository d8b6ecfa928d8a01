#pragma once

#include <QString>

// Scene files, whose form docs/scene-files.md describes. Both functions throw KyIOError.

/// Saves `kyScene` and the settings of the simulation engines. A failure leaves an existing file as it was.
void kySaveScene(const QString& path);

/// Replaces them by what the file holds. A failure leaves them as they were.
void kyLoadScene(const QString& path);
