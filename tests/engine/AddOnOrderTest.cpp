#include "engine/SimulationContext.h"
#include "kycore/scene/KyNode.h"
#include "model/KyMobrixModifier.h"
#include "support/ScriptTest.h"
#include "support/SolverDevice.h"

using namespace KyMobrixSimulation;
using testing::ElementsAre;

namespace {

/// Scripts get a volume `cube` with a volume add-on `inner`, and a `sheet` with a volume add-on `pad`.
class AddOnOrder : public ScriptTest
{
protected:
    AddOnOrder()
    {
        run(R"(var cube = Scene.createMesh("cube", Meshes.box({size: [10, 10, 10], divisions: 2}));
               var inner = Scene.createMesh("inner", Meshes.box({size: [10, 10, 10], divisions: 2}));
               var sheet = Scene.createMesh("sheet", Meshes.sheet({width: 40, depth: 40, columns: 4, rows: 4,
                                                                   center: [100, 0, 0]}));
               var pad = Scene.createMesh("pad", Meshes.sheet({width: 20, depth: 20, columns: 2, rows: 2,
                                                                 center: [100, 0, 0]}));
               cube.addNodeChild(inner, false);
               sheet.addNodeChild(pad, false);)");
    }

    /// The labels of the run's records in solver order, each marked "+" when attached to a parent record.
    QStringList recordsOf(const std::vector<std::pair<QString, int>>& nodes)
    {
        QList<KyNode*> list;
        QVariantList settings;
        for (const auto& [label, type] : nodes) {
            list += object<KyNode>(label);
            settings += QVariantMap{{"objType", type}, {"isSim", true}};
        }
        SimulationContext context(solverDevice().factory, SimulationSettings());
        EXPECT_EQ(context.initObjects(list, settings), KY_NO_ERROR);
        QStringList records;
        for (const KyDynamicsSimulationNode& record : context.nodes)
            records += record.label + (record.isAddOn ? "+" : "");
        return records;
    }
};

} // namespace

TEST_F(AddOnOrder, AVolumeAddOnOfAVolumeStandsAloneAfterTheBaseObjects)
{
    constexpr int surface = KyMobrixModifier::DynamicSurface;
    constexpr int volume = KyMobrixModifier::Volume;
    constexpr int volumeAddOn = KyMobrixModifier::VolumeAddOn;
    // Whatever the input order: first the objects that are no add-ons, then each add-on behind its own.
    EXPECT_THAT(recordsOf({{"inner", volumeAddOn}, {"cube", volume}, {"pad", volumeAddOn}, {"sheet", surface}}),
                ElementsAre("cube", "sheet", "pad+", "inner"));
    EXPECT_THAT(recordsOf({{"sheet", surface}, {"pad", volumeAddOn}, {"cube", volume}, {"inner", volumeAddOn}}),
                ElementsAre("sheet", "pad+", "cube", "inner"));
}
