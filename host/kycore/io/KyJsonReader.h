#pragma once

#include "kycore/io/KyAssetJsonItem.h"

class QIODevice;

/// Streams the JSON object in `source` into `root`, and returns whether all of it was read.
/// The cause of a failure is left in the root's file. Null values are ignored.
bool kyReadJson(QIODevice& source, KyAssetJsonObject& root);
