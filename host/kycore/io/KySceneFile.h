#pragma once

#include <QString>

// Scene files, whose form docs/scene-files.md describes. Both functions throw KyIOError.

constexpr const char* KY_SCENE_FILE_FORMAT = "lumora/scene";
/// Goes up whenever an older host would misread a file.
constexpr int KY_SCENE_FILE_VERSION = 1;

/// Saves `kyScene` and the settings of the simulation engines. A failure leaves an existing file as it was.
void kySaveScene(const QString& path);

/// Replaces them by what the file holds. A failure leaves them as they were.
void kyLoadScene(const QString& path);
