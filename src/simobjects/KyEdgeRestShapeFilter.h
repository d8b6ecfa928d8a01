#pragma once

#include "kycore/scene/KyBuildGeometryFilter.h"
#include "simobjects/PoseOverrides.h"

#include <QHash>
#include <QVector>

class KyObject;
class KyVertexMesh;

namespace KyMobrixSimulation {

/// Builds a node's shape without its pose: only shape morphs and shape deformers apply, and the bones stand at zero
/// for as long as the filter lives. Use it for one build, then hand the result to `applyRestShape`.
///
/// Users steer the result with two kinds of morph: "SimulationBase_<node>" is turned fully on, and
/// "SimulationShape_<morph>" stands in for the morph it names.
class KyEdgeRestShapeFilter : public KyAbstractBuildGeometryFilter
{
public:
    /// A skin binding counts only if it was made for `vertexCount` vertices. `followParentFigures` also unposes the
    /// figure that carries the node, as hair needs.
    KyEdgeRestShapeFilter(KyNode& node, const KyObject& object, int vertexCount, bool followParentFigures);

    bool isFiltered(KyModifier* modifier) override;
    bool finalizesGeometry() const override { return false; }
    bool buildsInWorldSpace() const override { return false; }

    /// Applies the stand-in morphs, the skin and the hair modifiers to the built mesh, and takes it to world space.
    void applyRestShape(KyVertexMesh& mesh) const;

private:
    struct ShapeReplacement {
        const KyMorph* morph;
        float value;
    };

    const KyMorph* findSimulationShapeMorphs(const KyObject& object, const QString& baseName);
    bool holdBack(KyModifier* modifier);
    bool takesPart(const KyMorph& morph);

    KyNode& m_node;
    int m_vertexCount;
    PoseOverrides m_overrides;
    QHash<QString, const KyMorph*> m_shapeMorphs; ///< by the name of the morph each stands in for

    // Met during the build and kept for `applyRestShape`
    QVector<ShapeReplacement> m_shapeReplacements;
    KyModifier* m_skinBinding = nullptr;
    KyModifier* m_hairFollow = nullptr;
    KyModifier* m_hairGeneration = nullptr;
};

} // namespace KyMobrixSimulation
