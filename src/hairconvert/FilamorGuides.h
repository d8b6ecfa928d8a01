#pragma once

#include "kycore/geometry/KyFacetMesh.h"

#include <vector>

class HBParameters;

/// Which of a Filamor node's guides become polylines: of the guides that grow from one source vertex only the first
/// counts, and a guide whose indices lead out of range, which come from another plug-in, is left out.
struct GuideChoice {
    std::vector<bool> guides;
    std::vector<bool> usedMeshes;
    int guideCount = 0;
    int pointCount = 0;
};

GuideChoice chooseGuides(const HBParameters& parameters);

/// One polyline a chosen guide, in one material group a surface, with every UV at (0, 0). Coordinates are rounded to
/// 7 significant digits, as a stored guide mesh keeps them; a guide of one point gets a second just above its root.
KyFacetMeshPtr buildGuideMesh(const HBParameters& parameters, const GuideChoice& choice);
