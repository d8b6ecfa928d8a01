/*
 * Times saving and loading a scene, and writing and reading an OBJ file, with the same large mesh.
 * The fixture writes both files during set-up, so the reading benchmarks have their input, and the
 * writing ones replace an existing file.
 */
#include "kycore/io/KyObjFile.h"
#include "kycore/io/KySceneFile.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyScene.h"
#include "support/Meshes.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

/// A scene with one mesh of 250,000 vertices and twice as many triangles, and that scene and mesh as files.
class MeshFile : public benchmark::Fixture
{
protected:
    void SetUp(benchmark::State&) override
    {
        // The folder comes first, because both path methods read it.
        m_folder = std::make_unique<QTemporaryDir>();
        // 499 quads each way give 500 x 500 = 250,000 vertices and 2 x 499 x 499 = 498,002
        // triangles.
        m_mesh = Meshes::irregularSheet(499, 499, 100, 100);
        kyScene->addNode(KyFacetShape::createMeshNode("sheet", m_mesh));
        kySaveScene(scenePath());
        kyWriteObj(objPath(), *m_mesh);
    }

    void TearDown(benchmark::State&) override
    {
        kyScene->clear();
        m_mesh.reset();
        // Destroying the QTemporaryDir deletes the folder with both files.
        m_folder.reset();
    }

    QString scenePath() const { return m_folder->filePath("sheet.kyf"); }
    QString objPath() const { return m_folder->filePath("sheet.obj"); }

    std::unique_ptr<QTemporaryDir> m_folder;
    KyFacetMeshPtr m_mesh;
};

BENCHMARK_DEFINE_F(MeshFile, SaveScene)(benchmark::State& state)
{
    for (auto _ : state)
        kySaveScene(scenePath());
}

BENCHMARK_DEFINE_F(MeshFile, LoadScene)(benchmark::State& state)
{
    // The scene isn't cleared between passes, so whatever the load does with the existing content
    // is part of the time.
    for (auto _ : state)
        kyLoadScene(scenePath());
}

BENCHMARK_DEFINE_F(MeshFile, ExportObj)(benchmark::State& state)
{
    for (auto _ : state)
        kyWriteObj(objPath(), *m_mesh);
}

BENCHMARK_DEFINE_F(MeshFile, ImportObj)(benchmark::State& state)
{
    // The result is a temporary, so releasing it counts in the time too.
    for (auto _ : state)
        benchmark::DoNotOptimize(kyReadObj(objPath()));
}

BENCHMARK_REGISTER_F(MeshFile, SaveScene)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(MeshFile, LoadScene)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(MeshFile, ExportObj)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(MeshFile, ImportObj)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
