#pragma once

#include <QString>

/// Writes "file(line): message" to Qt's warning channel. Safe to call from any thread.
void logMessage(const char* file, unsigned int line, const QString& message);

#define KY_LOG(message) logMessage(__FILE__, __LINE__, message)
