#pragma once

#include <QGenericArgument>

class KyNode;

/// Calls a slot of the simulation engine by name, since the engine is built on top of the folders that ask for it:
/// `slot(node)`, or `slot(node, extra)`. True when the engine is there and the slot returns 0.
bool callMobrixEngine(const char* slot, KyNode* node, QGenericArgument extra = {});
