/*
 * Drives one hair builder per target surface, from its making to the styled points of its hairs.
 * `setup` creates the surface and its `Growth`, `generate` places roots and grows a curve at each,
 * and `restyleCurves` reshapes those same curves for a pose, growing clump levels when they are
 * first needed. The builder's map slots are raw pointers into the map samplers' arrays, so code
 * that empties these arrays has to assign the slots again before the builder runs. Hairs, roots
 * and strands are matched by index throughout.
 */
#include "hairgen/KyMobrixTgtSurfaceSystemGenerator.h"

#include "common/ParallelFor.h"
#include "hairbuilder/CoreHairBuilder.h"
#include "hairfollow/KyTriCorrespondence.h"
#include "hairgen/GeneratorParameters.h"
#include "hairgen/RootLocations.h"
#include "hairgen/SurfaceGroups.h"
#include "hairgen/SurfacePoints.h"
#include "hairgen/VertexOwnership.h"

#include <cmath>
#include <numeric>

using namespace hairgen;
using Generator = KyMobrixTgtSurfaceSystemGenerator;

namespace {

using Builder = CoreHairBuilder;

/// The builder has one root set and one curve set.
constexpr std::size_t onlySet = 0;
// Builder slot s takes mapped value `firstBuilderValue + s`, so the builder's values must stand
// last in the enumeration and in slot order. The assertion checks only their number.
constexpr int firstBuilderValue = int(MappedValue::AutoPartingAngle);
static_assert(mappedValueCount - firstBuilderValue == HB::MapSlotCount);

/// What the builder calls its two clump levels.
struct ClumpLevelMembers {
    float HBParameters::*clumpiness;
    HBRootSet Builder::*roots;
    HBCurveSet Builder::*curves;
    HBKdTree Builder::*tree;
    HBMapValueSlots Builder::*mapSlots;
    // The function types are taken from level 1, so the table compiles only while level 2 has the
    // same signatures.
    decltype(&Builder::sampleClumpRoots1) sampleRoots;
    decltype(&Builder::buildClumpCurves1) buildCurves;
    decltype(&Builder::applyClumping1) apply;
    KyMobrixMapSampler::Points sampledPoints;
};
// Indexed by level, 0 or 1, like `Growth::clumps`. A row must name members of a single level, or
// one level's centres would be combined with the other's curves.
constexpr ClumpLevelMembers clumpLevels[] = {
    {&HBParameters::clumpiness1, &Builder::clumpRoots1, &Builder::clumpCurves1, &Builder::clumpTree1,
     &Builder::clumpMapSlots1, &Builder::sampleClumpRoots1, &Builder::buildClumpCurves1, &Builder::applyClumping1,
     KyMobrixMapSampler::Clump1Centres},
    {&HBParameters::clumpiness2, &Builder::clumpRoots2, &Builder::clumpCurves2, &Builder::clumpTree2,
     &Builder::clumpMapSlots2, &Builder::sampleClumpRoots2, &Builder::buildClumpCurves2, &Builder::applyClumping2,
     KyMobrixMapSampler::Clump2Centres}};

/// Makes the roots grow from their locations on the posed surface.
void moveRoots(HBRootSet& roots, const KyTriBaryPnt* locations, const HairPose& pose)
{
    const KyPnt3* normals = pose.surface.getNormalsPtr();
    parallelFor(roots.count(), HB::defaultGrain, [&](std::size_t i) {
        const KyTriBaryPnt& location = locations[i];
        const KyVec3 normal = mixCorners(cornerValues(pose.surface, normals, location), location.b0, location.b1);
        roots.moveRoot(i, pose.toLocal.multVec(positionAt(pose.surface, location)),
                       pose.toLocal.multDir(normal).normalized());
    });
}

} // namespace

/// All that belongs to one target surface, and goes with it.
struct Generator::Growth {
    struct ClumpLevel {
        // True from the start and again after a reset, which is what makes `updateClumpLevels`
        // grow the level.
        bool isDirty = true;
        QVector<KyTriBaryPnt> roots; ///< The centres on the growth mesh.
        // The same centres carried to the evaluated mesh, whose triangles a pose's surface is
        // addressed by.
        QVector<KyTriBaryPnt> evaluatedRoots;
        std::vector<HBAssociations> associations{1};
    };

    Growth(KyFacetMesh* mesh, KyFacetMeshPtr surface) : growthMesh(mesh), targetSurface(std::move(surface))
    {
        auto builderMesh = std::make_shared<HBMesh>();
        convertFacetMesh(targetSurface, builderMesh.get());
        parameters.setMeshes({builderMesh});
        parameters.meshEnabled[0] = true;
        parameters.prepareMaps();
        // Root sets, map slots, curve sets and curve extras are parallel lists; each holds the one
        // entry that `onlySet` addresses.
        parameters.rootSets.push_back(std::make_unique<HBRootSet>());
        parameters.mapValueSlots.resize(1);
        builder.noColours = true;
        builder.memoryLimiting = false;
    }

    const HBMesh& mesh() const { return *parameters.meshes.front(); }
    HBRootSet& rootSet() const { return *parameters.rootSets[onlySet]; }
    const HBCurveSet& curves() const { return *curveSets[onlySet]; }

    KyFacetMeshPtr growthMesh;
    KyFacetMeshPtr targetSurface;
    std::vector<quint8> cornerOwnership; ///< Empty unless hairs grow at the vertices.
    HBParameters parameters;
    Builder builder{&parameters}; ///< After the parameters, which it needs until it is destroyed.
    GeneratorParameters settings{parameters};
    // Optional because it is made last in `setup`, from parameters that already hold the record's
    // values. Other methods dereference it unchecked, which holds as long as `setup` never leaves
    // a `Growth` without it.
    std::optional<StyleCurves> styleCurves;
    HBCurveSetList curveSets{1};
    std::vector<HBFractions> curveExtras{1};
    std::array<ClumpLevel, 2> clumps;
};

// These four are defined here because destroying the `unique_ptr` needs the complete `Growth`,
// which the header only declares.
Generator::KyMobrixTgtSurfaceSystemGenerator() = default;
Generator::KyMobrixTgtSurfaceSystemGenerator(Generator&&) noexcept = default;
Generator& Generator::operator=(Generator&&) noexcept = default;
KyMobrixTgtSurfaceSystemGenerator::~KyMobrixTgtSurfaceSystemGenerator() = default;

void Generator::setup(const std::vector<Settings>& records, std::size_t index, const GuideCurves& restGuides,
                      const GuideRoots& guideRoots, const KyTriCorrespondence& correspondence)
{
    const Settings& record = records[index];
    m_name = record.groupName;
    m_surfaceGroups =
        resolveSurfaceGroups(record.surfaceGrowthGroups, correspondence.targetShape, correspondence.graftShape);
    // The old builder's slots point into the samplers' arrays, so it goes before these are
    // emptied.
    m_growth.reset();
    m_roots.clear();
    for (KyMobrixMapSampler& sampler : m_mapSamplers)
        sampler.clearValues();
    if (record.passThrough)
        return;

    KyFacetMesh* growthMesh = record.growthMesh.get();
    const TargetSurface surface = buildTargetSurfaceMesh(
        *growthMesh, guideRoots, {m_surfaceGroups, record.hairGrowthGroupId, record.vertexStyleCurveTolerance});
    if (!surface.mesh)
        return;
    m_growth = std::make_unique<Growth>(growthMesh, surface.mesh);
    if (record.hairsAtStyleCurves)
        m_growth->cornerOwnership = computeVertexOwnership(*surface.mesh, *growthMesh, m_surfaceGroups, records, index);
    // Needs `m_growth`, and must precede the style curves, which are made from the parameters it
    // fills. With no roots or centres yet, the map slots become null here.
    refreshValues(record);
    m_growth->styleCurves.emplace(m_growth->parameters, surface, restGuides);
}

double Generator::generate(const Settings& record, qint64 pointBudget)
{
    if (!m_growth)
        return 0;
    Growth& growth = *m_growth;
    if (!growth.parameters.hairsDensityMap.empty()) {
        const std::vector<float>& areas = growth.mesh().triangleAreas;
        const double rootCount = std::floor(record.hairsDensity * std::accumulate(areas.begin(), areas.end(), 0.0));
        if (!(rootCount < double(pointBudget)))
            return rootCount;
    }
    distributeRoots(record.preRender);
    // The negated comparison makes a NaN count return here too. With a budget of 1000, a least
    // count of 1000 returns and 999 goes on to grow the hairs.
    if (const double points = std::floor(leastPointCount()); !(points < double(pointBudget)))
        return points;

    m_roots = locateOnGrowthMesh(growth.rootSet(), *growth.targetSurface, *growth.growthMesh);
    assignMapValues(KyMobrixMapSampler::Roots, m_roots, growth.parameters.mapValueSlots[onlySet]);
    growth.builder.generateCurves(onlySet, nullptr, growth.parameters.guides, growth.curveSets, growth.curveExtras);
    // Hair i belongs to root i. When the counts differ that pairing is lost, so the roots are
    // dropped and the generator reports none.
    if (growth.curves().strandCount() != growth.rootSet().count())
        m_roots.clear();
    return double(growth.curves().vertices.size());
}

void Generator::distributeRoots(bool cornersUseMap)
{
    HBParameters& parameters = m_growth->parameters;
    const std::vector<quint8>& corners = m_growth->cornerOwnership;
    // The seed is made unsigned before the additions, so a negative one wraps around: -1 counts as
    // 4294967295. The group index separates groups that share a hair seed.
    const std::uint32_t seed = std::uint32_t(parameters.hairSeed) + HB::seedOffset + parameters.groupIndex;
    parameters.distributeRoots(parameters.hairsDensityMap, parameters.hairsDensity, seed,
                               corners.empty() ? nullptr : corners.data(), cornersUseMap, m_growth->rootSet());
}

/// The points that the distributed roots need at least: with every hair cut as short as the settings can cut it.
double Generator::leastPointCount() const
{
    const HBParameters& parameters = m_growth->parameters;
    // Avoids a division by zero; a result of 0 stays below any positive budget.
    if (parameters.interpolationSegmentLength <= 0)
        return 0;
    double length = 0;
    for (const BaryCoord& root : m_growth->rootSet().baryCoords) {
        const auto guideLength = [&](int corner) {
            // One style curve stands at each vertex of the target surface, so a vertex index is
            // also a strand index.
            return parameters.guides.guides.strandLengths[m_growth->mesh().triangleVertex(root.triangle, corner)];
        };
        const float uncut = mixCorners<float>({guideLength(0), guideLength(1), guideLength(2)}, root.b0, root.b1);
        // Clamped for each hair, so that one cut to nothing does not take length from the others.
        length += std::max(uncut - parameters.randomLengthAmount - parameters.reduceLengthAmount, 0.0f);
    }
    // One root with a blended guide length of 12, random and reduce amounts of 2 and 1, and
    // segments of 0.5 needs 1 + 9 / 0.5 = 19 points. The sum stays a double because it may exceed
    // any integer.
    return double(m_growth->rootSet().count()) + length / parameters.interpolationSegmentLength;
}

void Generator::refreshValues(const Settings& record)
{
    if (!m_growth)
        return;
    // A changed map empties its arrays and leaves the builder's slots dangling. All slots are
    // therefore assigned again below, for the roots and for both clump levels.
    for (int value = 0; value < mappedValueCount; ++value)
        m_mapSamplers[value].refresh(record.maps[value]);
    assignMapValues(KyMobrixMapSampler::Roots, m_roots, m_growth->parameters.mapValueSlots[onlySet]);

    const std::array<bool, 2> centresChanged = m_growth->settings.prepare(record);
    for (const int level : {0, 1}) {
        // An emptied level has no centres, so its slots turn null in the next step and are filled
        // when `growClumpLevel` runs.
        if (centresChanged[level])
            resetClumpLevel(level);
        assignMapValuesToClumpRoots(level);
    }
}

/// The slots point into the samplers, so this is due after anything that changes their values.
void Generator::assignMapValues(KyMobrixMapSampler::Points points, const QVector<KyTriBaryPnt>& locations,
                                HBMapValueSlots& mapSlots)
{
    for (int slot = 0; slot < HB::MapSlotCount; ++slot)
        mapSlots[slot] = m_mapSamplers[firstBuilderValue + slot].sampleValues(points, locations, *m_growth->growthMesh);
}

void Generator::assignMapValuesToClumpRoots(int level)
{
    const ClumpLevelMembers& members = clumpLevels[level];
    assignMapValues(members.sampledPoints, m_growth->clumps[level].roots, m_growth->builder.*members.mapSlots);
}

/// A record without clump density has no clumpiness either.
bool Generator::isClumpLevelActive(int level) const
{
    return m_growth->parameters.*clumpLevels[level].clumpiness > settingTolerance;
}

void Generator::resetClumpLevel(int level)
{
    const ClumpLevelMembers& members = clumpLevels[level];
    Builder& builder = m_growth->builder;
    builder.*members.tree = {};
    builder.*members.roots = {};
    builder.*members.curves = {};
    // The associations link the two levels, so a reset of either one drops them; they are made
    // again once a level has been grown.
    builder.levelAssociations.clear();
    m_growth->clumps[level] = {};
    // The slots of this level dangle from here on, until the caller assigns them.
    for (KyMobrixMapSampler& sampler : m_mapSamplers)
        sampler.clearValues(members.sampledPoints);
}

/// Grows the levels that have come into use or changed. They grow from the style curves at rest, so that clumps are
/// the same whatever the pose was when their settings were made.
void Generator::updateClumpLevels(const KyTriCorrespondence& correspondence)
{
    for (const int level : {0, 1}) {
        if (isClumpLevelActive(level) && m_growth->clumps[level].isDirty) {
            // Overwrites the posed style curves, which is why `restyleCurves` poses them only
            // after this method has run.
            m_growth->parameters.guides.restoreRestShape();
            growClumpLevel(level, correspondence);
            m_growth->builder.associateClumpLevels();
        }
    }
}

// The builder functions work on the builder's own members, so the order matters: sampling fills
// the centres, these are located on the growth mesh, their map values are read there, and only
// then are the clump curves built and the hair roots associated with the centres.
void Generator::growClumpLevel(int level, const KyTriCorrespondence& correspondence)
{
    const ClumpLevelMembers& members = clumpLevels[level];
    Growth& growth = *m_growth;
    Growth::ClumpLevel& clumps = growth.clumps[level];
    (growth.builder.*members.sampleRoots)();

    const HBRootSet& centres = growth.builder.*members.roots;
    clumps.roots = locateOnGrowthMesh(centres, *growth.targetSurface, *growth.growthMesh);
    clumps.evaluatedRoots = carryToEvaluatedMesh(clumps.roots, correspondence);
    // The slots were null while the level had no centres; they have to be filled before the curves
    // are built.
    assignMapValuesToClumpRoots(level);
    (growth.builder.*members.buildCurves)(nullptr, true, false);
    ClumpCurveMod::associateClumps(growth.builder.*members.tree, centres.positions, growth.rootSet().positions,
                                   clumps.associations[onlySet]);
    clumps.isDirty = false;
}

// `locations` needs one entry for each root and `points` room for every vertex of the curves.
void Generator::restyleCurves(const HairPose& pose, const GuideCurves& guides,
                              const KyTriCorrespondence& correspondence, const KyTriBaryPnt* locations, KyVec3* points)
{
    Growth& growth = *m_growth;
    updateClumpLevels(correspondence);
    moveRoots(growth.rootSet(), locations, pose);
    growth.styleCurves->update(guides, pose);
    // Blends the style curves at the roots, so both must already be in the new pose.
    growth.builder.interpolateCurves(onlySet, nullptr, growth.curveSets, growth.curveExtras, growth.parameters.guides);
    // At rest the blended curves are written without clumps and tweaks.
    if (!pose.isRest)
        clumpAndTweak(pose);
    std::copy(growth.curves().vertices.begin(), growth.curves().vertices.end(), points);
}

void Generator::clumpAndTweak(const HairPose& pose)
{
    Growth& growth = *m_growth;
    // The second level works on curves that the first has already changed, so the order affects
    // the result.
    for (const int level : {0, 1}) {
        if (!isClumpLevelActive(level))
            continue;
        // A level without centres is applied too: the scraggle that is placed before it runs as part of it.
        const ClumpLevelMembers& members = clumpLevels[level];
        Growth::ClumpLevel& clumps = growth.clumps[level];
        // The centres follow the pose as the hair roots do, and the clump curves are rebuilt from
        // them before they are applied. For a level without centres the loop inside does nothing.
        moveRoots(growth.builder.*members.roots, clumps.evaluatedRoots.constData(), pose);
        (growth.builder.*members.buildCurves)(nullptr, true, true);
        (growth.builder.*members.apply)(nullptr, onlySet, growth.curveSets, &clumps.associations, true, true);
    }
    growth.builder.tweakCurves(nullptr, onlySet, growth.curveSets);
}

const StyleCurves* Generator::styleCurves() const
{
    return m_growth ? &*m_growth->styleCurves : nullptr;
}

int Generator::pointCount(int hair) const
{
    return int(m_growth->curves().vertexCount(hair));
}

// With b0 = 0.2 and b1 = 0.5 the third weight is 0.3, so the guide at corner 1 decides. Needs a
// `Growth` and a hair index below the root count.
quint16 Generator::faceGroup(int hair) const
{
    const BaryCoord& root = m_growth->rootSet().baryCoords[hair];
    const std::size_t curve = m_growth->mesh().triangleVertex(root.triangle, heaviestCorner(root.b0, root.b1));
    return m_growth->styleCurves->faceGroup(curve);
}

// Not const, because the first call after a change fills the sampler's cache. The pointer lasts
// only as long as that cache.
const float* Generator::scaleMapValues()
{
    KyMobrixMapSampler& sampler = m_mapSamplers[int(MappedValue::GeneratedHairScale)];
    return m_growth ? sampler.sampleValues(KyMobrixMapSampler::Roots, m_roots, *m_growth->growthMesh) : nullptr;
}
