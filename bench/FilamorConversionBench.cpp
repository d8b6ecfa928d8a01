/*
 * Times the action that converts a hair node into Mobrix hair, with zero, one or two maps on the
 * source. The set-up grows guides on a grid scalp and registers a temporary folder as a mapped
 * directory. Each pass then selects the hair node, supplies the dialog's answers, invokes the
 * action and, with the clock stopped, removes the node that it made.
 */
#include "filamor/IKyFilamorHairNode.h"
#include "hairbuilder/CoreHairBuilder.h"
#include "hairconvert/KyMobrixConvertFilamorHairAction.h"
#include "kycore/scene/KyApp.h"
#include "kycore/scene/KyContentMgr.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyScene.h"
#include "kycore/script/KyClassFactory.h"
#include "kycore/script/KyHost.h"
#include "kycore/ui/KyDialogResponder.h"
#include "support/Meshes.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

/// Filamor hair of 5-point guides at the vertices of a 40 by 40 grid, with `maps` density maps.
void convertFromFilamor(benchmark::State& state)
{
    kyScene->clear();
    QTemporaryDir content;
    kyApp->getContentMgr()->addMappedDirectory(KyContentMgr::NativeDirectories, content.path());
    KyNode* scalp = KyFacetShape::createMeshNode("Scalp", Meshes::gridSheet(40, 40, 100, 100));
    kyScene->addNode(scalp);
    QObject* made = kyApp->findClassFactory("KyFilamorHairNode")->createInstance();
    auto* filamor = qobject_cast<IKyFilamorHairNode*>(made);
    kyScene->addNode(filamor->getNode());
    QMetaObject::invokeMethod(made, "growOn", Q_ARG(KyNode*, scalp), Q_ARG(double, 4), Q_ARG(int, 5));
    HBParameters& parameters = *filamor->getHairBuilder()->parameters;
    for (int map = 0; map < state.range(0); ++map) {
        const std::string key = "map" + std::to_string(map);
        parameters.maps[key].push_back(std::make_unique<HBMapImage>(HB::mapSize));
        // Compressed here, ahead of the timed loop, so this cost stays out of the result.
        parameters.maps[key][0]->compressZlib();
        parameters.mapKeysByLabel["Map " + std::to_string(map)] = key;
    }
    parameters.hairsDensityMap = parameters.maps.empty() ? "" : "map0";
    // With two maps, map0 goes to the density and map1 to the clumpiness, so a parameter refers to
    // each of them.
    if (state.range(0) > 1)
        parameters.clumpiness1Map = "map1";

    KyMobrixConvertFilamorHairAction action;
    for (auto _ : state) {
        kyScene->setPrimarySelection(filamor->getNode());
        // The answers have to be in place before the action is invoked, as the benchmark has no
        // other chance to fill in the dialog.
        kyHost->getDialogs().answer("Accept", {{"ConvertFilamorHairMappedDirectoryCEdit", content.path()},
                                               {"ConvertFilamorHairImageMenuIdLEdit", "B"}});
        QMetaObject::invokeMethod(&action, "executeAction");
        state.PauseTiming();
        // The removal doubles as the check that the conversion made its node. It also clears the
        // label for the next pass.
        if (kyScene->removeNode(kyScene->findNodeByLabel("Mobrix Hair")) != KY_NO_ERROR)
            state.SkipWithError("The conversion made no hair");
        state.ResumeTiming();
    }
    // The mapped folder is deleted when this function returns, so its registration has to go
    // first.
    kyApp->getContentMgr()->clearMappedDirectories(KyContentMgr::NativeDirectories);
    kyScene->clear();
}

} // namespace

BENCHMARK(convertFromFilamor)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
