#pragma once

#include <QList>

class KyNode;

enum class FrozenModifiers { Clear, Skip };

/// Drops the simulated frames of each node's simulation modifier, and returns how many modifiers that were.
/// Null nodes are passed over.
int clearNodes(const QList<KyNode*>& nodes, FrozenModifiers frozen);

/// Tells the user, if prompts are allowed, that a command found nothing to clear.
/// `text` is "No objects to clear %1 simulation data from." as the caller's class translates it.
void warnNothingToClear(const QString& title, const QString& text);
