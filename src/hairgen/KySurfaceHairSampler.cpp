/*
 * Scatters hair roots over the chosen facets of a mesh, by area or by area weighted with a density
 * image. `prepare` splits facets into triangles, measures them, drops those without usable area
 * and sums the rest; `rootCount` turns that sum into a number of roots. `generateRoots` then draws
 * a triangle for each root and lets each triangle place its share. Changing the mesh, groups or
 * image does not measure anew by itself, so `prepare` has to follow the setters.
 */
#include "hairgen/KySurfaceHairSampler.h"

#include "common/ParallelFor.h"
#include "hairgen/DensityWeighting.h"
#include "hairgen/Pcg32.h"
#include "hairgen/SurfaceGroups.h"
#include "hairgen/SurfacePoints.h"

#include <QImage>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <tuple>

using namespace hairgen;

namespace KyMobrixSimulation {

struct SamplerData {
    struct FaceAreaData {
        float area = 0;          ///< Weighted by the density image, if there is one.
        // The second half of facet 7 has code 15; code / 2 gives the facet back.
        int code = 0;            ///< Facet * 2 + half.
        std::uint32_t level = 0; ///< 0: gets no roots; 1: gets them evenly; more: by that many density cells.

        bool operator<(const FaceAreaData& other) const
        {
            return std::tie(level, code) < std::tie(other.level, other.code);
        }
    };

    bool m_prepared = false;
    QImage m_densityImage;
    // Turns null by itself when the mesh is deleted, so it is tested again before roots are
    // placed.
    QPointer<KyFacetMesh> m_mesh;
    QStringList m_groupNames;
    std::vector<FaceAreaData> m_faceAreas; ///< The triangles that get roots, sorted.
    std::vector<float> m_cumulativeAreas;
};

} // namespace KyMobrixSimulation

namespace {

using KyMobrixSimulation::SamplerData;
using FaceAreaData = SamplerData::FaceAreaData;

/// The least area that gets roots, and the distance in pixels within which points coincide.
constexpr float tolerance = 1e-4f;
constexpr float leastDensity = 1e-5f;
// The first float too large for an int. The next float below it is 2147483520, which still
// converts.
constexpr float rootCountLimit = 0x1p31f;
constexpr int grainSize = 100;

std::vector<int> selectFacets(const KyFacetMesh& mesh, const QStringList& groupNames)
{
    // Without names the list has a place for each facet, which `iota` numbers; with names it
    // starts empty and `iota` does nothing. Unknown names are skipped, so the result can be empty.
    std::vector<int> facets(groupNames.isEmpty() ? mesh.getNumFacets() : 0);
    std::iota(facets.begin(), facets.end(), 0);
    for (const QString& name : groupNames) {
        if (const KyFaceGroup* group = mesh.findMaterialGroup(name))
            facets.insert(facets.end(), group->begin(), group->end());
    }
    return facets;
}

/// How many triangles make a task: with an image, those that cover some ten thousand texels.
int triangleGrainSize(const QImage& image, std::size_t triangleCount)
{
    constexpr qint64 texelsPerTask = 10000;
    // An image of 1000 x 1000 over 200 triangles gives 5000 texels each, so 2 triangles make a
    // task. A null image gives 0 and the fixed grain size. `triangleCount` must not be 0.
    const qint64 texelsPerTriangle = qint64(image.width()) * image.height() / qint64(triangleCount);
    return texelsPerTriangle == 0 ? grainSize : int(std::max<qint64>(texelsPerTask / texelsPerTriangle, 1));
}

FaceAreaData measureTriangle(const KyFacetMesh& mesh, int triangle, const QImage& image)
{
    FaceAreaData record{triangleArea(cornerPositions(mesh, {triangle})), triangle, 1};
    if (!image.isNull()) {
        const TriangleDensity density = measureTriangleDensity(mesh, triangle, image, tolerance);
        record.area = density.weightedArea;
        // At least 2, so that an uneven triangle with few cells is not taken for an even one.
        record.level = density.isUniform ? 1 : std::max(density.cellCount, 2u);
    }
    // A default record has level 0, which marks it for removal. Infinite and NaN areas end there
    // too.
    return std::isfinite(record.area) && record.area >= tolerance ? record : FaceAreaData();
}

std::vector<FaceAreaData> measureTriangles(const KyFacetMesh& mesh, const std::vector<int>& facets, const QImage& image)
{
    // Two places for each facet, so that tasks write without sharing. The second place of a facet
    // with one triangle keeps level 0 and is erased below.
    std::vector<FaceAreaData> records(2 * facets.size());
    parallelFor(records.size(), triangleGrainSize(image, records.size()), [&](std::size_t i) {
        const int facet = facets[i / 2];
        const int half = int(i % 2);
        if (half < mesh.getFacetsPtr()[facet].triangleCount())
            records[i] = measureTriangle(mesh, 2 * facet + half, image);
    });
    const auto getsNoRoots = [](const FaceAreaData& record) { return record.level == 0; };
    records.erase(std::remove_if(records.begin(), records.end(), getsNoRoots), records.end());
    std::stable_sort(records.begin(), records.end());
    return records;
}

/// Draws a triangle for each root, and returns where each triangle's roots start, followed by the total.
std::vector<int> assignRootsToTriangles(const std::vector<float>& cumulativeAreas, int rootCount, const Pcg32& sequence)
{
    std::vector<std::atomic<int>> counts(cumulativeAreas.size());
    parallelForRanges(rootCount, grainSize, [&](int begin, int end) {
        // Each task moves its own copy of the sequence to its first root, so a root's draw does
        // not depend on how the range is split.
        Pcg32 random = sequence;
        random.advance(begin);
        for (int root = begin; root < end; ++root) {
            const auto target = float(random.nextUniform() * cumulativeAreas.back());
            // With cumulative areas 2, 5 and 6, a target of 4.2 finds triangle 1. The search
            // leaves out the last entry, so a target beyond the total through rounding still falls
            // to the last triangle.
            const auto found = std::lower_bound(cumulativeAreas.begin(), cumulativeAreas.end() - 1, target);
            counts[found - cumulativeAreas.begin()].fetch_add(1, std::memory_order_relaxed);
        }
    });
    // Counts of 1, 0 and 2 become starts of 0, 1, 1 and 3; the extra entry lets a share be read as
    // the difference of two neighbours.
    std::vector<int> starts{0};
    for (const std::atomic<int>& count : counts)
        starts.push_back(starts.back() + count);
    return starts;
}

} // namespace

KySurfaceHairSampler::KySurfaceHairSampler() : m_data(std::make_shared<SamplerData>()) {}

void KySurfaceHairSampler::setDensityImage(const QImage& image)
{
    const bool isReadable = image.format() == QImage::Format_ARGB32_Premultiplied;
    m_data->m_densityImage = isReadable ? image : image.convertToFormat(QImage::Format_ARGB32);
}

void KySurfaceHairSampler::setMesh(KyFacetMesh* mesh)
{
    m_data->m_mesh = mesh;
}

void KySurfaceHairSampler::setSurfaceNames(const QStringList& names, KyShape* shape, KyShape* assemblyShape)
{
    m_data->m_groupNames = resolveSurfaceGroups(names, shape, assemblyShape);
}

KyError KySurfaceHairSampler::prepare()
{
    SamplerData& data = *m_data;
    data.m_faceAreas.clear();
    data.m_cumulativeAreas.clear();
    data.m_prepared = true;

    if (!data.m_mesh || !hasUVs(*data.m_mesh))
        return KY_ILLEGAL_ARGUMENT_ERROR;
    const std::vector<int> facets = selectFacets(*data.m_mesh, data.m_groupNames);
    if (facets.empty())
        return KY_ILLEGAL_ARGUMENT_ERROR;

    data.m_faceAreas = measureTriangles(*data.m_mesh, facets, data.m_densityImage);
    float total = 0;
    // The running total makes the last entry the whole area, which `rootCount` and the drawing of
    // triangles rely on.
    for (const FaceAreaData& record : data.m_faceAreas)
        data.m_cumulativeAreas.push_back(total += record.area);
    data.m_prepared = !data.m_faceAreas.empty();
    return data.m_prepared ? KY_NO_ERROR : KY_OPERATION_FAILED_ERROR;
}

int KySurfaceHairSampler::rootCount(float density)
{
    if (density <= leastDensity)
        return 0;
    if (!m_data->m_prepared)
        prepare();
    if (m_data->m_faceAreas.empty())
        return 0;
    // Adding a half rounds to the nearest count: density 2 on an area of 3.3 gives 7.1, so 7
    // roots. A count too large for an int, or NaN, gives -1, which `generateRoots` reports as a
    // failure.
    const float count = density * m_data->m_cumulativeAreas.back() + 0.5f;
    return count < rootCountLimit ? int(count) : -1;
}

KyError KySurfaceHairSampler::generateRoots(float density, std::uint64_t seed, std::uint64_t stream,
                                            std::vector<KyTriBaryPnt>& roots)
{
    roots.clear();
    const int count = rootCount(density);
    if (count < 1)
        return count == 0 ? KY_NO_ERROR : KY_OPERATION_FAILED_ERROR;
    const SamplerData& data = *m_data;
    const KyFacetMesh* mesh = data.m_mesh;
    if (!mesh)
        return KY_ILLEGAL_ARGUMENT_ERROR;

    const std::vector<int> starts = assignRootsToTriangles(data.m_cumulativeAreas, count, Pcg32(seed, stream));
    roots.resize(count);
    const std::size_t triangleCount = data.m_faceAreas.size();
    parallelFor(triangleCount, triangleGrainSize(data.m_densityImage, triangleCount), [&](std::size_t i) {
        const FaceAreaData& record = data.m_faceAreas[i];
        // The starts give each triangle a range of its own in `roots`, so the tasks write without
        // locks.
        KyTriBaryPnt* first = roots.data() + starts[i];
        const int share = starts[i + 1] - starts[i];
        if (record.level == 1)
            placeUniformRoots(record.code, seed, first, share);
        else if (share > 0)
            placeWeightedRoots(*mesh, record.code, data.m_densityImage, tolerance, seed, first, share);
    });
    return KY_NO_ERROR;
}
