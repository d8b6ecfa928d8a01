/*
 * Times how long styled hair takes to follow its guides, for a given number of threads and points
 * a hair. The constructor does the whole job once: it builds the scalp, the map and the guides,
 * scatters the roots, makes the hairs and both levels of clump curves, then applies clumping and
 * tweaks. Each run() moves the guides and takes the hairs through the later stages again. It works
 * on the curves, fractions and associations that the constructor left in the members, so the two
 * have to stay in step.
 */
#include "hairbuilder/CoreHairBuilder.h"
#include "support/Meshes.h"

#include <benchmark/benchmark.h>

#pragma push_macro("emit")
#undef emit
#include <tbb/global_control.h>
#pragma pop_macro("emit")

#include <cstring>

namespace {

constexpr float scalpSide = 25;
constexpr std::size_t hairCount = 100000;
constexpr float guideLength = 29;
constexpr int guidePoints = 30;

/// 100,000 hairs on an irregular scalp, styled by bent guides, with both clump levels, scraggle, frizz and random
/// rotation: what a scene evaluates again whenever the guides or the scalp move.
class Restyle
{
public:
    /// Hairs get `points` points: the guides' length is cut into `points - 1` steps.
    explicit Restyle(int points)
    {
        auto mesh = std::make_shared<HBMesh>();
        convertFacetMesh(Meshes::irregularSheet(20, 20, scalpSide, scalpSide).get(), mesh.get());
        mesh->name = "Scalp";
        m_parameters.setMeshes({mesh});
        m_parameters.meshEnabled[0] = true;
        m_parameters.prepareMaps();
        // Needs setMeshes to have run, since the map is bound to the first mesh.
        addWhiteMap("white");

        HBParameters& p = m_parameters;
        p.rootSets.push_back(std::make_unique<HBRootSet>());
        p.mapValueSlots.resize(1);
        p.interpolationMode = HB::LatticeSmooth;
        // 30 points give steps of 29 / 29 = 1, and 15 points give 29 / 14, about 2.07. `points`
        // must be at least 2, or this divides by zero.
        p.interpolationSegmentLength = guideLength / float(points - 1);
        // 100,000 hairs on 25 x 25 = 625 square units make a density of 160. The count that really
        // comes out is in report().
        p.hairsDensity = float(hairCount) / (scalpSide * scalpSide);
        p.hairsDensityMap = "white";
        p.clumpiness1 = 0.7f;
        // Over 625 square units this asks for about 312 clump centres, and the second level's
        // density of 5 for about 3,125.
        p.clumping1CurvesDensity = 0.5f;
        p.clumping1CurvesDensityMap = "white";
        p.clumpiness2 = 0.7f;
        p.clumping2CurvesDensity = 5;
        p.clumping2CurvesDensityMap = "white";
        p.scraggle1Mode = HB::ScraggleBeforeFrizz;
        p.scraggliness1 = 0.3f;
        p.scraggle1FreqDepth = 2;
        p.scraggle2Mode = HB::ScraggleClumpCurves1;
        p.scraggliness2 = 0.5f;
        p.frizzBaseAmount = 0.05f;
        p.frizzTipAmount = 0.2f;
        p.randomPitchAngle = 5;
        p.randomYawAngle = 5;

        p.initGuides(p.guides);
        for (const HBVertex& vertex : mesh->vertices) {
            for (int k = 0; k < guidePoints; ++k) {
                // The angle runs from 0 to 1 radian on a circle whose radius is the guide length,
                // so the arc is exactly that long. The first point is the root itself, and the
                // last lies about 13.3 along x and 24.4 along y from it.
                const float angle = float(k) / float(guidePoints - 1);
                p.guides.guides.vertices.push_back(vertex.position +
                                                   V3f(1 - std::cos(angle), std::sin(angle), 0) * guideLength);
            }
            // All guides share one vertex list, so each has to be closed before the next one's
            // points are added.
            p.guides.guides.finishStrand();
        }
        p.guides.guides.updateLengths();
        // run() offsets the guides from this stored shape, so it can be taken only once all guides
        // are complete.
        p.guides.storeRestShape();

        m_builder.noColours = true;
        m_builder.memoryLimiting = false;
        p.distributeRoots("white", p.hairsDensity, HB::seedOffset, nullptr, false, *p.rootSets[0]);
        m_builder.generateCurves(0, nullptr, p.guides, m_curves, m_fractions);
        m_builder.buildClumpCurves1(nullptr, false, false);
        m_builder.buildClumpCurves2(nullptr, false, false);
        m_builder.applyClumping1(nullptr, 0, m_curves, &m_associations1, false, true);
        m_builder.applyClumping2(nullptr, 0, m_curves, &m_associations2, false, true);
        m_builder.tweakCurves(nullptr, 0, m_curves);
    }

    /// Sways the guides a little, as an animation does, and brings all hair after them.
    void run()
    {
        ++m_frame;
        HBCurveSet& guides = m_parameters.guides.guides;
        // The offset is added to the rest position, not to the current one, so it doesn't build up
        // over the frames. It cycles through 0.01 to 0.06 and then 0, which makes every frame
        // differ from the one before.
        for (std::size_t v = 0; v < guides.vertices.size(); ++v)
            guides.vertices[v].x = m_parameters.guides.restVertices[v].x + 0.01f * float(m_frame % 7);
        guides.updateLengths();
        // The roots aren't distributed again: the hairs keep those from the constructor, and only
        // their shape follows the guides.
        m_builder.interpolateCurves(0, nullptr, m_curves, m_fractions, m_parameters.guides);
        m_builder.buildClumpCurves1(nullptr, true, true);
        m_builder.applyClumping1(nullptr, 0, m_curves, &m_associations1, true, true);
        m_builder.buildClumpCurves2(nullptr, true, true);
        m_builder.applyClumping2(nullptr, 0, m_curves, &m_associations2, true, true);
        m_builder.tweakCurves(nullptr, 0, m_curves);
    }

    // Gives the counts that were really reached, as the densities only aim at them. The centres
    // are those of both clump levels together.
    void report(benchmark::State& state) const
    {
        state.counters["hairs"] = double(m_curves[0]->strandCount());
        state.counters["points"] = double(m_curves[0]->vertices.size());
        state.counters["centres"] = double(m_builder.clumpRoots1.count() + m_builder.clumpRoots2.count());
    }

private:
    void addWhiteMap(const std::string& key)
    {
        auto image = std::make_unique<HBMapImage>(HB::mapSize);
        // memset takes a number of bytes, so passing the element count relies on one-byte
        // elements.
        std::memset(image->pixels.data(), 255, image->pixels.size());
        image->bindMesh(*m_parameters.meshes[0]);
        image->updateFaceMask(m_parameters.findTexelMap(0), *m_parameters.meshes[0]);
        m_parameters.maps[key].push_back(std::move(image));
    }

    HBParameters m_parameters;
    // Holds a pointer to the parameters, which are declared before it and so outlive it.
    CoreHairBuilder m_builder{&m_parameters};
    // One element here and in the lists below, for the single root set.
    HBCurveSetList m_curves{1};
    std::vector<HBFractions> m_fractions{1};
    std::vector<HBAssociations> m_associations1{1};
    std::vector<HBAssociations> m_associations2{1};
    int m_frame = 0;
};

/// Arguments: threads, points a hair.
void restyleHair(benchmark::State& state)
{
    // The limit holds for as long as this object lives. Being declared before the hair, it covers
    // the set-up as well as the timed runs.
    const tbb::global_control threads(tbb::global_control::max_allowed_parallelism, std::size_t(state.range(0)));
    Restyle restyle(int(state.range(1)));
    for (auto _ : state)
        restyle.run();
    restyle.report(state);
}

} // namespace

BENCHMARK(restyleHair)
    ->ArgNames({"threads", "points"})
    ->Args({1, 30})
    ->Args({8, 30})
    ->Args({8, 15})
    ->Args({8, 60})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
