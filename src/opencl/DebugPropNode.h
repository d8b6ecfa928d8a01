#pragma once

#include "kycore/geometry/KyFacetMesh.h"

#include <QColor>

class KyNode;

/// Adds a finished mesh to the scene as a prop of one colour, below `parent` unless that is null. The scene owns it.
KyNode* createDebugPropNode(const KyFacetMeshPtr& mesh, const QString& name, const QColor& color,
                            KyNode* parent = nullptr);
