/*
 * Times a modifier that attaches hair to a surface, once for the binding and once for the
 * following. Both benchmarks build the same furry ball, whose hair node is a child of the surface
 * node, and ask for the hair's geometry to make the modifiers work. One resets the correspondence
 * before each evaluation, while the other keeps it and changes the morph instead.
 */
#include "hairfollow/KyMobrixHairFollowModifier.h"
#include "kycore/properties/KyFloatProperty.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyMorph.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"
#include "support/Meshes.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

/// 50,000 hairs of 16 points on a morphing ball of 100,000 facets.
struct FurBall {
    FurBall()
    {
        constexpr float radius = 50;
        std::mt19937 random(1);
        std::normal_distribution<float> normal;
        std::vector<std::vector<KyVec3>> lines(50000);
        for (std::vector<KyVec3>& line : lines) {
            // Normalizing three normally distributed numbers gives directions that are spread
            // evenly over the sphere.
            const KyVec3 outwards = KyVec3{normal(random), normal(random), normal(random)}.normalized();
            // Half of the roots are sunk, and half float, which makes the segment search take both of its paths.
            const float rootHeight = random() % 2 == 0 ? -0.1f : 0.1f;
            // The points are one unit apart: a sunk hair runs from 49.9 to 64.9 from the centre, a
            // floating one from 50.1 to 65.1.
            for (int point = 0; point < 16; ++point)
                line.emplace_back(outwards * (radius + rootHeight + float(point)));
        }
        surface.reset(KyFacetShape::createMeshNode("ball", Meshes::ball(radius, {}, 448)));
        surface->getObject()->addModifier(deformer);
        hair = KyFacetShape::createMeshNode("fur", Meshes::polylines(lines));
        hair->getObject()->addModifier(follow);
        surface->addNodeChild(hair);
    }

    void evaluate() const { benchmark::DoNotOptimize(hair->getObject()->getCachedGeom()); }

    // Owns the ball. The hair and the modifiers are plain pointers, kept for access after they
    // have been handed to the nodes.
    std::unique_ptr<KyNode> surface;
    KyNode* hair;
    KyDFormModifier* deformer = new KyDFormModifier;
    KyMobrixHairFollowModifier* follow = new KyMobrixHairFollowModifier;
};

void bindHair(benchmark::State& state)
{
    const FurBall scene;
    scene.follow->getHairMeshAssociationControl()->setValue(int(state.range(0)));
    for (auto _ : state) {
        // Drops the binding of the pass before, so that the evaluation has to find it anew.
        scene.follow->resetTriCorrespondence();
        scene.evaluate();
    }
}

void followHair(benchmark::State& state)
{
    const FurBall scene;
    static_cast<KyFacetShape*>(scene.surface->getObject()->getCurrentShape())->setSubDDrawLevel(int(state.range(0)));
    // Binds the hair at the chosen level before the clock starts, and before the revision is read.
    scene.evaluate();
    const qint64 revision = scene.follow->correspondence().revision;
    int frame = 0;
    for (auto _ : state) {
        // Cycles through 0.01 to 0.09 and 0, so the value changes on every pass.
        scene.deformer->getValueChannel()->setValue(float(++frame % 10) / 100);
        scene.evaluate();
    }
    // Stays at 0 if no pose made the modifier bind the hair again.
    state.counters["rebinds"] = double(scene.follow->correspondence().revision - revision);
}

} // namespace

BENCHMARK(bindHair)->ArgName("association")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(followHair)->ArgName("level")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
