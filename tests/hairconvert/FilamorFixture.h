#pragma once

#include "filamor/IKyFilamorHairNode.h"
#include "hairbuilder/CoreHairBuilder.h"
#include "kycore/scene/KyNode.h"
#include "support/ScriptTest.h"

/// A Filamor node grown on the surface "Scalp" of `scalp`: four vertices at (0, 0, 0), (10, 0, 0), (10, 0, 10) and
/// (0, 0, 10) with normals +y, and a guide of 3, 1, 0 and 2 points at them in turn. Scripts find `scalp`, `filamor`,
/// and `textures`, the mapped content folder. `answerOptions` fills the From-Filamor dialog with V, P, I and "X".
class FilamorFixture : public ScriptTest
{
protected:
    explicit FilamorFixture(bool fitToFigure = false);

    IKyFilamorHairNode* filamor() { return qobject_cast<IKyFilamorHairNode*>(object<QObject>("filamor")); }
    HBParameters& parameters() { return *filamor()->getHairBuilder()->parameters; }
    /// Replaces the guides: strand g gets the points, which are offsets from its root.
    void setGuides(const std::vector<std::vector<V3f>>& offsets);
    /// Gives the parameter set a density map whose image of mesh 0 holds the pixel at its first byte.
    void addDensityMap(const std::string& label, const std::array<std::uint8_t, 4>& firstPixel);

    void answerOptions(const QVariantMap& changes = {}, const QString& button = "Accept");
    /// Runs the From-Filamor conversion and returns the new hair, or null.
    KyNode* convertFromFilamor(int phase = 1);
    QString textureFolder() const { return tempPath("content/Runtime/Textures/V/P/I"); }
};
