#pragma once

#include "kycore/io/KyAssetJsonItem.h"

class QIODevice;

/// Streams the JSON object in `source` into `root`, and returns whether all of it was read.
/// The cause of a failure is left in the root's file. While it reads, the file tells where (KyAssetFile::where).
bool kyReadJson(QIODevice& source, KyAssetJsonObject& root);
