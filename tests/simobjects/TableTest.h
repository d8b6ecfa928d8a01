#pragma once

#include "kycore/properties/KyFloatProperty.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyScene.h"
#include "model/KyMobrixHairGeneratorBase.h"
#include "model/KyMobrixSettingsProvider.h"
#include "model/SceneConstants.h"
#include "support/Meshes.h"
#include "support/SceneTest.h"
#include "support/SolverVectors.h"
#include "support/TableScene.h"

/// Marks a mesh as hair and leaves it as it is.
class IdleGenerator : public KyMobrixHairGeneratorBase
{
public:
    IdleGenerator() { setPreferredModifierStackSectionID(KyMobrixConstants::preSimHairSection); }

    KyError apply(KyVertexMesh&, KyNode&) override { return KY_NO_ERROR; }
    void handleHairGenerationSettingsChanged() override {}
    void handleHairGrowthGroupIDChanged() override {}
};

class TableTest : public SceneTest, protected TableScene
{
protected:
    ~TableTest() override { records.clear(); }

    /// An upright square of side 10 that faces +Z, with its lower left corner at (x, 0, z). Corners 2 and 3 are on top.
    static KyFacetMeshPtr square(float x = 0, float z = 0)
    {
        return Meshes::polygons({{x, 0, z}, {x + 10, 0, z}, {x + 10, 10, z}, {x, 10, z}}, {{0, 1, 2, 3}});
    }

    /// A row of such squares, each in the material and face group of its name. Column c has the vertices 2c, 2c + 1.
    static KyFacetMeshPtr strip(const QStringList& names)
    {
        KyFacetMeshPtr mesh(new KyFacetMesh);
        for (int column = 0; column <= names.size(); ++column) {
            mesh->addVertex(10.0f * static_cast<float>(column), 0, 0);
            mesh->addVertex(10.0f * static_cast<float>(column), 10, 0);
        }
        for (int i = 0; i < names.size(); ++i) {
            const int corners[] = {2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1};
            mesh->activateMaterial(names[i]);
            mesh->activateFaceGroup(names[i]);
            mesh->addFacet(corners);
        }
        mesh->finishEdit();
        return mesh;
    }

    template <class Item>
    static std::vector<Item> rowOf(const KyMobrixSimulation::KyDynamicsOffsetIndexList<Item>& list, int row)
    {
        return {list[row].begin(), list[row].end()};
    }
};

/// Matches a float within a millionth of `value`'s size.
inline testing::Matcher<float> about(double value)
{
    return testing::FloatNear(static_cast<float>(value), static_cast<float>(std::fabs(value) * 1e-6));
}
