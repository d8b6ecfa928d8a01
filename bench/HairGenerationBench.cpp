/*
 * Times how render hair is made on a scalp, first when it has to be generated again and then when
 * only the scalp's pose changes. A shared scene holds the scalp with its bending morph and, as a
 * child, the guides with the hair modifiers. A benchmark changes one input and then asks for the
 * hair's geometry, which is where the work is done. Both run in two generation modes, and the pose
 * benchmark also counts how often the generators started over.
 */
#include "engine/KyMobrixEngine.h"
#include "hairgen/HairGenerationState.h"
#include "hairgen/KyMobrixHairGenerationModifier.h"
#include "hairgen/SurfacePoints.h"
#include "kycore/properties/KyFloatProperty.h"
#include "kycore/properties/KyTexture.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyMorph.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"
#include "model/KyMobrixSettingsProvider.h"
#include "support/Meshes.h"

#include <benchmark/benchmark.h>
#include <QImage>
#include <QTemporaryDir>

namespace {

using Provider = KyMobrixSettingsProvider;

constexpr int renderHairs = 100000;
constexpr int simulatedHairs = 5000;
constexpr int guideCount = 1000;
constexpr float scalpSide = 25;

/// Bent guides, 20 cm long, spread evenly over the scalp.
KyFacetMeshPtr guideMesh()
{
    std::vector<std::vector<KyVec3>> lines(guideCount);
    for (int guide = 0; guide < guideCount; ++guide) {
        // The fractional part of multiples of 0.618034 scatters x without clusters (0, 0.618,
        // 0.236 and so on), while z rises evenly from -0.4995 to 0.4995. Both are scaled by the
        // scalp's side below.
        const KyVec3 root(std::fmod(float(guide) * 0.618034f, 1.0f) - 0.5f, 0,
                          (float(guide) + 0.5f) / guideCount - 0.5f);
        // Eleven points on an arc of 1 radian with a radius of 20, so the guide is 20 long. The
        // first point adds nothing to the root.
        for (int point = 0; point <= 10; ++point) {
            const float angle = float(point) / 10;
            lines[guide].push_back(root * scalpSide + KyVec3(1 - std::cos(angle), std::sin(angle), 0) * 20);
        }
    }
    return Meshes::polylines(lines);
}

/// The area of the facets on which Target Surfaces hair grows, in square centimetres.
double coveredArea(const KyFacetMesh& surface)
{
    // growOnSurface() divides by this sum, so the surface must have at least one facet with an
    // area.
    double area = 0;
    for (int triangle = 0; triangle < surface.getNumFacets(); ++triangle)
        area += hairgen::triangleArea(hairgen::cornerPositions(surface, KyTriBaryPnt::onFacet(triangle, 0, 1, 0)));
    return area;
}

/// A scalp with 5,000 hairs before the simulation and 100,000 for the render. Its pose is a morph that bends it.
class Groom
{
public:
    explicit Groom(qint64 mode)
    {
        m_scalp->addNodeChild(m_hair);
        addBend();
        KyMobrixEngine::addHairModifiers(m_hair);
        KyMobrixEngine::addModifier(m_hair, KyMobrixModifier::DynamicSurface);
        generator("Mobrix Render Hair Generator").setPreviewRenderHairs(true);
        m_hair->getObject()->getCachedGeom(); // Binds the guides, which the covered area needs.

        const KyShape& shape = *m_hair->getObject()->getCurrentShape();
        auto& settings = *static_cast<Provider*>(shape.findSimulationSettingsProvider(Meshes::defaultMaterial));
        settings.setHairGenerationMode(Provider::HairGenerationMode(mode));
        // The guide counts as one of its hairs: 5,000 / 1,000 - 1 = 4 more make 5 for each guide.
        settings.setPreSimHairsPerGuide(simulatedHairs / guideCount - 1);
        // Likewise 100,000 / 5,000 - 1 = 19 more for each simulated hair.
        settings.setPreRenderHairsPerGuide(renderHairs / simulatedHairs - 1);
        // Fills in the density settings in either mode, next to the counts per guide above.
        growOnSurface(settings);
    }

    // Calls the handler of a settings change directly, which makes the generator start over
    // although no setting differs. The new hair is made in evaluate().
    void regenerate() const { generator("Mobrix Hair Generator").handleHairGrowthGroupIDChanged(); }
    // Cycles through 0.1 to 0.9 and 0, so each pose differs from the one before.
    void pose() const { m_bend->getValueChannel()->setValue(float(++m_frame % 10) / 10); }

    void evaluate(benchmark::State& state) const
    {
        const auto* mesh = static_cast<const KyFacetMesh*>(m_hair->getObject()->getCachedGeom());
        // Written on every pass, so the counters show the state after the last one.
        state.counters["hairs"] = mesh->getNumPolylines();
        state.counters["points"] = mesh->getNumPolylinePoints();
    }

    /// How often either generator has made hair.
    qint64 generations() const
    {
        // The sum rises by 2 when both generators start over. Only differences between two calls
        // mean anything.
        return generator("Mobrix Hair Generator").generationState().correspondence.revision +
               generator("Mobrix Render Hair Generator").generationState().correspondence.revision;
    }

private:
    KyMobrixHairGenerationModifier& generator(const QString& name) const
    {
        // The result is used without a test, so the name must be that of a modifier already on the
        // hair.
        return *static_cast<KyMobrixHairGenerationModifier*>(m_hair->getObject()->findModifier(name));
    }

    /// Lifts the scalp's middle by up to 10 cm, which turns every root triangle by its own angle.
    void addBend()
    {
        const KyFacetMesh& scalp = *KyFacetShape::getFacetMeshForNode(m_scalp.get());
        for (int vertex = 0; vertex < scalp.getNumVertices(); ++vertex) {
            // Scales x and z to the range from -1 to 1. The lift below is then 10 in the middle,
            // 7.5 halfway to one edge (x = 0.5, z = 0) and 0 at the edges.
            const KyVec3 point = scalp.getVertex(vertex) / (scalpSide / 2);
            m_bend->addDelta(vertex, {0, 10 * (1 - point.x * point.x) * (1 - point.z * point.z), 0});
        }
        m_scalp->getObject()->addModifier(m_bend);
    }

    /// With both clump levels, scraggle and frizz, at densities that give the hair counts on the covered facets.
    void growOnSurface(Provider& settings) const
    {
        QImage image(1024, 1024, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The texture is made from a file, so the image has to be written out first.
        image.save(m_folder.filePath("white.png"));
        KyTexture* white = KyTexture::fromFile(m_folder.filePath("white.png"));
        const float area = float(
            coveredArea(*generator("Mobrix Hair Generator").buildGuideTriangulatedSurface(Meshes::defaultMaterial)));

        settings.setPreSimHairsDensity(simulatedHairs / area);
        settings.setPreSimHairsDensityMap(white);
        settings.setPreSimHairsAtStyleCurves(false);
        // The simulated hairs are part of the total, so only the remaining 95,000 are asked for.
        // On 625 square centimetres that would be 152, on top of 8 for the simulated ones.
        settings.setAdditionalPreRenderHairsDensity((renderHairs - simulatedHairs) / area);
        settings.setAdditionalPreRenderHairsDensityMap(white);
        settings.setPreRenderClumping1CurvesDensity(0.5f);
        settings.setPreRenderClumping1CurvesDensityMap(white);
        settings.setPreRenderClumpiness1(0.7f);
        settings.setPreRenderClumping2CurvesDensity(5);
        settings.setPreRenderClumping2CurvesDensityMap(white);
        settings.setPreRenderClumpiness2(0.7f);
        settings.setPreRenderScraggle1Mode(Provider::ScraggleClumpCurves1);
        settings.setPreRenderScraggliness1(0.5f);
        settings.setPreRenderFrizzTipAmount(0.2f);
    }

    // Declared first, so the folder exists before the nodes are made and is deleted after the
    // scalp is destroyed.
    QTemporaryDir m_folder;
    // Owns the scalp. The hair and the morph are made by their initializers and attached to it in
    // the constructor.
    std::unique_ptr<KyNode> m_scalp{
        KyFacetShape::createMeshNode("scalp", Meshes::irregularSheet(20, 20, scalpSide, scalpSide))};
    KyNode* m_hair = KyFacetShape::createMeshNode("hair", guideMesh());
    KyMorph* m_bend = new KyMorph;
    mutable int m_frame = 0;
};

void generateRenderHair(benchmark::State& state)
{
    const Groom groom(state.range(0));
    for (auto _ : state) {
        groom.regenerate();
        groom.evaluate(state);
    }
}

void poseRenderHair(benchmark::State& state)
{
    const Groom groom(state.range(0));
    // Generates the hair once, so that the count taken next leaves out the first generation.
    groom.evaluate(state);
    const qint64 generations = groom.generations();
    for (auto _ : state) {
        groom.pose();
        groom.evaluate(state);
    }
    // 0 means that the hair followed every pose without being generated again.
    state.counters["regenerations"] = double(groom.generations() - generations);
}

// The mode travels as the benchmark's integer argument, and the scene's constructor casts it back.
void inBothModes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("targetSurfaces")->Arg(Provider::RootRadius)->Arg(Provider::TargetSurfaces);
    benchmark->UseRealTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(generateRenderHair)->Apply(inBothModes);
BENCHMARK(poseRenderHair)->Apply(inBothModes);
